#pragma once
// PNG and JPEG encoding and decoding of Images. The format of encoded bytes is always told by
// their content, never by a file name. PNG stores straight (un-premultiplied) alpha and JPEG
// none, so encoders un-premultiply and decoders premultiply. Every function returns nothing
// for input it cannot handle; none throws.

#include "platform/graphics/Image.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace graphics {

// Images larger than 8192 x 8192 pixels are refused before any allocation: a corrupt header
// must not make us reserve gigabytes, and our largest line art is far smaller.
constexpr std::uint64_t maximumDecodedPixels = std::uint64_t(1) << 26;

// The most bytes a file holding that many pixels is read with: a little more than raw 8-bit
// RGBA, which no sensible PNG or JPEG of that size exceeds.
constexpr std::size_t maximumEncodedBytes(std::uint64_t pixels)
{
    return static_cast<std::size_t>(pixels * 5 + (std::uint64_t(1) << 20));
}

enum class ImageFormat { Unknown, PNG, JPEG };

// Recognises PNG and JPEG by their leading magic bytes.
ImageFormat detectImageFormat(std::span<const std::uint8_t> bytes);

// 8-bit PNG of any colour type (grey, palette and 16-bit expanded to 8-bit RGBA). A 16-bit file
// decodes with bitsPerComponent 16 so that callers needing 8 bits can refuse it.
ImagePtr decodePNG(std::span<const std::uint8_t> bytes, double scale = 1);
// The pixel size a PNG declares in its header, read from its first 24 bytes; nothing when they
// are not the start of a PNG or declare an empty picture or one too big to decode.
std::optional<std::pair<int, int>> pngPixelSize(std::span<const std::uint8_t> header);
// The pixel size a PNG or JPEG declares in its header, without decoding it; nothing when the
// bytes are neither or the header does not read.
std::optional<std::pair<int, int>> imagePixelSize(std::span<const std::uint8_t> bytes);
// Lossless RGBA (or RGB when the image is opaque) PNG, tuned for speed: a low zlib level and
// no filter search.
std::optional<std::vector<std::uint8_t>> encodePNG(const Image& image);

// The pixel size a JPEG declares in its header.
std::optional<std::pair<int, int>> jpegPixelSize(std::span<const std::uint8_t> bytes);
// Baseline or progressive JPEG; the result is opaque. With a size to fit, the decoder scales
// down as it decodes (by eighths) to the smallest size that still covers a picture fitted within
// fitWidth x fitHeight, and the image's scale changes with it so its size in points stays.
ImagePtr decodeJPEG(std::span<const std::uint8_t> bytes, double scale = 1, int fitWidth = 0, int fitHeight = 0);
// JPEG at `quality` 0...1 (1 is the highest, 100), 4:4:4 chroma. Alpha is dropped: each pixel's
// premultiplied colour is stored, so fully transparent pixels become black.
std::optional<std::vector<std::uint8_t>> encodeJPEG(const Image& image, double quality);

} // namespace graphics
