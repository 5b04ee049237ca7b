#pragma once

namespace graphics {

// How drawn pixels combine with the pixels already in a context.
enum class BlendMode {
    Normal, // source over destination
    Darken, // each channel keeps the darker of source and destination
    Copy,   // the source replaces the destination inside the drawn rectangle
};

} // namespace graphics
