#include "platform/graphics/Codecs.hpp"

namespace graphics {

ImagePtr decodeJPEG(std::span<const std::uint8_t>, double) { return nullptr; }
std::optional<std::vector<std::uint8_t>> encodeJPEG(const Image&, double) { return std::nullopt; }

} // namespace graphics
