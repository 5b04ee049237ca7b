#pragma once
// The twenty colours the colouring screen offers in its palette picker, in order.

#include "platform/foundation/Color.hpp"

#include <vector>

namespace colouring::palette_list {

// Built anew on each call. Components are single-precision values, as the palette was designed.
std::vector<foundation::Color> colors();
// Colour 11 of the list (1-based), the colour of the brush when the screen opens.
foundation::Color initialColor();
// Painted instead of pure black, so that black paint still differs from the lines.
foundation::Color darkGrey();

} // namespace colouring::palette_list
