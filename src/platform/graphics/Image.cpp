/*
 * Creates images from pixels, encoded bytes, files or bundle names, and reports failure as a null
 * result. A named image goes through fromFile, which caps the bytes read and takes the scale from
 * the file name, then through fromData, which picks the decoder by content. locateNamed does the
 * same lookup but stops at the PNG header, and ImageFile::decode finishes the work later, on
 * whichever thread calls it.
 */
#include "platform/graphics/Image.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/graphics/Codecs.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace graphics {

Image::Image(int width, int height, std::vector<std::uint32_t> pixels, double scale, int bitsPerComponent)
    : width_(width), height_(height), scale_(scale), bitsPerComponent_(bitsPerComponent), pixels_(std::move(pixels))
{
}

ImagePtr Image::make(int width, int height, std::vector<std::uint32_t> pixels, double scale, int bitsPerComponent)
{
    // Must come before the size comparison, whose casts would turn a negative side into a huge
    // unsigned number.
    if (width <= 0 || height <= 0)
        return nullptr;
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) != pixels.size())
        return nullptr;
    // A scale that is not a positive number would make every size in points meaningless.
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    return std::make_shared<const Image>(width, height, std::move(pixels), scale, bitsPerComponent);
}

bool Image::isOpaque() const
{
    // Images are shared between threads, so call_once lets one thread scan the pixels while others
    // wait for the result.
    std::call_once(opaqueOnce_, [this] {
        opaque_ = std::all_of(pixels_.begin(), pixels_.end(), [](std::uint32_t p) { return (p >> 24) == 0xFF; });
    });
    return opaque_;
}

double Image::scaleForFileName(const std::string& path)
{
    // Only the last path component counts, and only an "@<digits>x" right before the extension.
    std::size_t slash = path.find_last_of('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    std::size_t dot = name.find_last_of('.');
    std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
    std::size_t at = stem.find_last_of('@');
    // Finding an '@' proves that the stem is not empty, so back() is valid.
    if (at == std::string::npos || stem.back() != 'x')
        return 1;
    // For "icon@2x" the '@' is at 4 and the length is 7, so 7 - 4 - 2 = 1 character is taken: "2".
    // "icon@x" leaves no digits and gives 1.
    std::string digits = stem.substr(at + 1, stem.size() - at - 2);
    // Three digits hold the value to 999, so the sum below cannot overflow.
    if (digits.empty() || digits.size() > 3)
        return 1;
    int value = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return 1;
        value = value * 10 + (c - '0');
    }
    // "@0x" falls back to 1, because sizes in points divide by the scale.
    return value > 0 ? value : 1;
}

ImagePtr Image::fromData(std::span<const std::uint8_t> bytes, double scale, std::uint64_t maxPixels, int fitWidth,
                         int fitHeight)
{
    // With a limit set, bytes whose size cannot be read are refused as well, not just those that
    // declare too much.
    if (maxPixels != 0) {
        auto size = imagePixelSize(bytes);
        if (!size || std::uint64_t(size->first) * std::uint64_t(size->second) > maxPixels)
            return nullptr;
    }
    switch (detectImageFormat(bytes)) {
    case ImageFormat::PNG:
        return decodePNG(bytes, scale);
    case ImageFormat::JPEG:
        return decodeJPEG(bytes, scale, fitWidth, fitHeight);
    case ImageFormat::Unknown:
        break;
    }
    return nullptr;
}

ImagePtr Image::fromFile(const std::string& path, std::uint64_t maxPixels, int fitWidth, int fitHeight)
{
    // Bounds the file read, not the picture: a limit of 1,000,000 pixels allows 5,000,000 +
    // 1,048,576 bytes. The declared size is still checked in fromData.
    const std::uint64_t pixels = maxPixels == 0 ? maximumDecodedPixels : std::min(maxPixels, maximumDecodedPixels);
    auto bytes = foundation::FileSystem::readFile(path, nullptr, maximumEncodedBytes(pixels));
    if (!bytes)
        return nullptr;
    return fromData(*bytes, scaleForFileName(path), maxPixels, fitWidth, fitHeight);
}

std::optional<ImageFile> Image::locateNamed(const std::string& name)
{
    int screenScale = static_cast<int>(foundation::Screen::mainScale());
    // This lookup has to match the one in named(), or the size laid out would belong to another
    // file than the one drawn. A fractional screen scale is cut to a whole number, at least 1.
    auto path = foundation::Bundle::main().pathForNamedImage(name, std::max(1, screenScale));
    if (!path)
        return std::nullopt;
    // Only regular files count: a FIFO or a device in the bundle must not hang the gallery.
    auto header = foundation::FileSystem::readStart(*path, 24);
    if (!header)
        return std::nullopt;
    auto size = pngPixelSize(*header);
    if (!size)
        return std::nullopt;
    return ImageFile{*path, size->first, size->second, scaleForFileName(*path)};
}

ImagePtr ImageFile::decode() const
{
    // fromFile derives the scale from the same path again, so it agrees with the one locateNamed
    // stored.
    return Image::fromFile(path);
}

ImagePtr Image::named(const std::string& name)
{
    int screenScale = static_cast<int>(foundation::Screen::mainScale());
    auto path = foundation::Bundle::main().pathForNamedImage(name, std::max(1, screenScale));
    if (!path)
        return nullptr;
    return fromFile(*path);
}

} // namespace graphics
