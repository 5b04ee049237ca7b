#pragma once
// Colours of the palette interface that have no home in a palette file.

#include "platform/foundation/Color.hpp"

namespace palettes::palette_colors {

// The toolkit's system blue, which a picker button and a swatch show before they are given a colour.
inline foundation::Color systemBlue()
{
    return {0.0, 122.0 / 255.0, 1.0, 1.0};
}

} // namespace palettes::palette_colors
