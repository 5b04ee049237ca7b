#pragma once
// PNG and JPEG encoding and decoding of Images. The format of encoded bytes is always told by
// their content, never by a file name. PNG stores straight (un-premultiplied) alpha and JPEG
// none, so encoders un-premultiply and decoders premultiply. Every function returns nothing
// for input it cannot handle; none throws.

#include "platform/graphics/Image.hpp"

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

namespace graphics {

// Images larger than 8192 x 8192 pixels are refused before any allocation: a corrupt header
// must not make us reserve gigabytes, and our largest line art is far smaller.
constexpr std::uint64_t maximumDecodedPixels = std::uint64_t(1) << 26;

enum class ImageFormat { Unknown, PNG, JPEG };

// Recognises PNG and JPEG by their leading magic bytes.
ImageFormat detectImageFormat(std::span<const std::uint8_t> bytes);

// 8-bit PNG of any colour type (grey, palette and 16-bit expanded to 8-bit RGBA). A 16-bit file
// decodes with bitsPerComponent 16 so that callers needing 8 bits can refuse it.
ImagePtr decodePNG(std::span<const std::uint8_t> bytes, double scale = 1);
// The pixel size a PNG declares in its header, read from its first 24 bytes; nothing when they
// are not the start of a PNG or declare an empty picture or one too big to decode.
std::optional<std::pair<int, int>> pngPixelSize(std::span<const std::uint8_t> header);
// Lossless RGBA (or RGB when the image is opaque) PNG, tuned for speed: a low zlib level and
// no filter search.
std::optional<std::vector<std::uint8_t>> encodePNG(const Image& image);

// Baseline or progressive JPEG; the result is opaque.
ImagePtr decodeJPEG(std::span<const std::uint8_t> bytes, double scale = 1);
// JPEG at `quality` 0...1 (1 is the highest, 100), 4:4:4 chroma. Alpha is dropped: each pixel's
// premultiplied colour is stored, so fully transparent pixels become black.
std::optional<std::vector<std::uint8_t>> encodeJPEG(const Image& image, double quality);

} // namespace graphics
