/*
 * Recognises PNG and JPEG by their leading bytes and reads the pixel size a header declares, so a
 * caller can judge a picture without decoding it. The PNG header is parsed here by hand, while the
 * JPEG one goes to the JPEG decoder.
 */
#include "platform/graphics/Codecs.hpp"

#include <algorithm>

namespace graphics {

ImageFormat detectImageFormat(std::span<const std::uint8_t> bytes)
{
    static constexpr std::uint8_t png[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (bytes.size() >= sizeof png && std::equal(std::begin(png), std::end(png), bytes.begin()))
        return ImageFormat::PNG;
    if (bytes.size() >= 3 && bytes[0] == 0xFF && bytes[1] == 0xD8 && bytes[2] == 0xFF)
        return ImageFormat::JPEG;
    return ImageFormat::Unknown;
}

std::optional<std::pair<int, int>> pngPixelSize(std::span<const std::uint8_t> header)
{
    // Signature (8 bytes), then the IHDR chunk: length (4), "IHDR" (4), width (4), height (4).
    if (header.size() < 24 || detectImageFormat(header) != ImageFormat::PNG
        || !std::equal(header.begin() + 12, header.begin() + 16, "IHDR"))
        return std::nullopt;
    // PNG stores its numbers big-endian. Widening each byte before the shift keeps a high top byte
    // out of int's sign bit.
    auto word = [&](std::size_t at) {
        return std::uint32_t(header[at]) << 24 | std::uint32_t(header[at + 1]) << 16
            | std::uint32_t(header[at + 2]) << 8 | std::uint32_t(header[at + 3]);
    };
    const std::uint32_t w = word(16), h = word(20);
    // The 64-bit product cannot wrap, whereas 65536 x 65536 would be 0 in 32 bits. The cap also
    // keeps each side within int for the casts below.
    if (w == 0 || h == 0 || std::uint64_t(w) * h > maximumDecodedPixels)
        return std::nullopt;
    return std::pair<int, int>(static_cast<int>(w), static_cast<int>(h));
}

std::optional<std::pair<int, int>> imagePixelSize(std::span<const std::uint8_t> bytes)
{
    switch (detectImageFormat(bytes)) {
    case ImageFormat::PNG:
        return pngPixelSize(bytes);
    case ImageFormat::JPEG:
        return jpegPixelSize(bytes);
    case ImageFormat::Unknown:
        break;
    }
    return std::nullopt;
}

} // namespace graphics
