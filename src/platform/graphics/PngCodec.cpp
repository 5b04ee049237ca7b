// PNG through libpng. libpng reports errors by longjmp, so every function that can receive
// one keeps its changing state outside its own stack frame (in a struct passed by reference)
// and owns nothing that needs a destructor between setjmp and the return.

#include "platform/graphics/Codecs.hpp"

#include <png.h>

#include <cstring>

namespace graphics {

namespace {

[[noreturn]] void onError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}
void onWarning(png_structp, png_const_charp)
{
}

struct ReadState {
    std::span<const std::uint8_t> bytes;
    std::size_t offset = 0;
    int width = 0;
    int height = 0;
    int bitDepth = 8;
    std::vector<std::uint32_t> pixels;
    std::vector<png_bytep> rows;
};

void readBytes(png_structp png, png_bytep out, png_size_t length)
{
    auto* state = static_cast<ReadState*>(png_get_io_ptr(png));
    if (length > state->bytes.size() - state->offset)
        png_error(png, "truncated");
    std::memcpy(out, state->bytes.data() + state->offset, length);
    state->offset += length;
}

// Each colour channel times alpha over 255, rounded to nearest.
std::uint32_t premultiply(std::uint32_t p)
{
    std::uint32_t a = p >> 24;
    if (a == 0xFF)
        return p;
    if (a == 0)
        return 0;
    auto channel = [a](std::uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) | channel(p & 0xFF);
}

// The inverse of premultiply, rounded, so that premultiplied words survive the round trip.
std::uint32_t unpremultiply(std::uint32_t p)
{
    std::uint32_t a = p >> 24;
    if (a == 0xFF)
        return p;
    if (a == 0)
        return 0;
    auto channel = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
    return (a << 24) | (channel((p >> 16) & 0xFF) << 16) | (channel((p >> 8) & 0xFF) << 8) | channel(p & 0xFF);
}

bool readPNG(png_structp png, png_infop info, ReadState& state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &state, readBytes);
    png_read_info(png, info);

    png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
    if (width == 0 || height == 0 || std::uint64_t(width) * height > maximumDecodedPixels)
        return false;
    int colorType = png_get_color_type(png, info);
    state.bitDepth = png_get_bit_depth(png, info);

    // Expand everything to 8-bit B, G, R, A in memory, which reads as the word 0xAARRGGBB.
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && state.bitDepth < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (state.bitDepth == 16)
        png_set_strip_16(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    if (png_get_rowbytes(png, info) != std::size_t(width) * 4)
        return false;

    state.width = static_cast<int>(width);
    state.height = static_cast<int>(height);
    state.pixels.resize(std::size_t(width) * height);
    state.rows.resize(height);
    for (png_uint_32 y = 0; y < height; ++y)
        state.rows[y] = reinterpret_cast<png_bytep>(state.pixels.data() + std::size_t(y) * width);
    png_read_image(png, state.rows.data());
    // Reading the end too makes a file cut short after its pixel data count as unreadable.
    png_read_end(png, nullptr);
    return true;
}

struct WriteState {
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint32_t> row;
};

void writeBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* state = static_cast<WriteState*>(png_get_io_ptr(png));
    state->bytes.insert(state->bytes.end(), data, data + length);
}

void flushBytes(png_structp)
{
}

bool writePNG(png_structp png, png_infop info, const Image& image, WriteState& state)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, &state, writeBytes, flushBytes);
    bool opaque = image.isOpaque();
    int width = image.pixelWidth(), height = image.pixelHeight();
    png_set_IHDR(png, info, width, height, 8, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // Speed over size: the fastest zlib level and no row filter, so libpng tries none. On a
    // coloured 2048 x 2048 picture this encodes in about a quarter of the CPU time of the
    // default settings; filtering the rows made both encoding and decoding slower here.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_write_info(png, info);
    png_set_bgr(png);
    if (opaque)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // drops the alpha byte of every word
    state.row.resize(width);
    for (int y = 0; y < height; ++y) {
        const std::uint32_t* source = image.data() + std::size_t(y) * width;
        if (!opaque) {
            for (int x = 0; x < width; ++x)
                state.row[x] = unpremultiply(source[x]);
            source = state.row.data();
        }
        png_write_row(png, reinterpret_cast<png_const_bytep>(source));
    }
    png_write_end(png, nullptr);
    return true;
}

} // namespace

ImagePtr decodePNG(std::span<const std::uint8_t> bytes, double scale)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png)
        return nullptr;
    png_infop info = png_create_info_struct(png);
    ReadState state;
    state.bytes = bytes;
    bool ok = info && readPNG(png, info, state);
    png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
    if (!ok)
        return nullptr;
    for (auto& p : state.pixels)
        p = premultiply(p);
    return Image::make(state.width, state.height, std::move(state.pixels), scale, state.bitDepth == 16 ? 16 : 8);
}

std::optional<std::vector<std::uint8_t>> encodePNG(const Image& image)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, onError, onWarning);
    if (!png)
        return std::nullopt;
    png_infop info = png_create_info_struct(png);
    WriteState state;
    bool ok = info && writePNG(png, info, image, state);
    png_destroy_write_struct(&png, info ? &info : nullptr);
    if (!ok)
        return std::nullopt;
    return std::move(state.bytes);
}

} // namespace graphics
