/*
 * Moves pixels between PNG files and tightly packed RGBA memory through libpng's simplified
 * interface, with one guarded state struct per call.
 */
#include "PngFile.hpp"

#include <png.h>

#include <cstring>

namespace assets {

namespace {

// libpng's simplified interface keeps its state in a struct that must be released on every
// path, also when reading stops half-way.
struct ImageGuard {
    png_image image;
    ImageGuard()
    {
        // The null state pointer this leaves makes the destructor's free a no-op if nothing was
        // opened.
        std::memset(&image, 0, sizeof image);
        image.version = PNG_IMAGE_VERSION;
    }
    ~ImageGuard() { png_image_free(&image); }
    ImageGuard(const ImageGuard&) = delete;
    ImageGuard& operator=(const ImageGuard&) = delete;
};

} // namespace

std::optional<RgbaImage> PngFile::read(const std::string& path, std::string& error)
{
    ImageGuard guard;
    if (!png_image_begin_read_from_file(&guard.image, path.c_str())) {
        error = guard.image.message;
        return std::nullopt;
    }
    // Must follow the header read, which fills in the file's own format, and precede the size
    // calculation, which depends on it: 3x2 pixels at 4 bytes give 24.
    guard.image.format = PNG_FORMAT_RGBA;
    RgbaImage result;
    result.width = int(guard.image.width);
    result.height = int(guard.image.height);
    result.pixels.resize(PNG_IMAGE_SIZE(guard.image));
    // Stride 0 means rows without padding; no background colour is needed because alpha is kept.
    if (!png_image_finish_read(&guard.image, nullptr, result.pixels.data(), 0, nullptr)) {
        error = guard.image.message;
        return std::nullopt;
    }
    return result;
}

bool PngFile::write(const std::string& path, const RgbaImage& image, std::string& error)
{
    ImageGuard guard;
    guard.image.width = png_uint_32(image.width);
    guard.image.height = png_uint_32(image.height);
    guard.image.format = PNG_FORMAT_RGBA;
    // The caller must supply width * height * 4 bytes, since libpng gets no buffer length.
    if (!png_image_write_to_file(&guard.image, path.c_str(), 0, image.pixels.data(), 0, nullptr)) {
        error = guard.image.message;
        return false;
    }
    return true;
}

} // namespace assets
