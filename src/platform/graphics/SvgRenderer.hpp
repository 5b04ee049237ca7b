#pragma once
// Draws SVG documents into images (with librsvg), for pictures the family brings. An SVG has no
// pixel size of its own worth trusting, so it is drawn straight at the size it is wanted at:
// the largest that fits a box of pixels, keeping the document's proportions. The box is the
// caller's cap on memory, like the decoders' pixel cap.

#include "platform/graphics/Image.hpp"

#include <cstdint>
#include <span>

namespace graphics {

class SvgRenderer {
public:
    // Nothing when the bytes are not an SVG document, it has no size or proportions, the box is
    // empty or larger than the decoders accept, or drawing fails. Transparent where the document
    // draws nothing.
    static ImagePtr render(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight);
    // True when the bytes look like an SVG document (an XML or <svg start), without parsing it.
    static bool looksLikeSvg(std::span<const std::uint8_t> bytes);
};

} // namespace graphics
