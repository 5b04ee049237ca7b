#include "platform/graphics/Codecs.hpp"

namespace graphics {

ImagePtr decodePNG(std::span<const std::uint8_t>, double) { return nullptr; }
std::optional<std::vector<std::uint8_t>> encodePNG(const Image&) { return std::nullopt; }

} // namespace graphics
