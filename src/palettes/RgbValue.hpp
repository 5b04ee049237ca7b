#pragma once
// The 24-bit value of a colour, R x 65536 + G x 256 + B, used to recognise pure black.

#include "platform/foundation/Color.hpp"

#include <cstdint>

namespace palettes {

// Each component is multiplied by 255 and truncated toward zero (0.5 gives 127), so any colour
// whose components are all below 1/255 answers 0. A component outside [0, 1], or one that is
// not a number, is first brought into that range, because a channel must stay within its
// eight bits for the value to mean a colour at all.
std::int64_t rgbValue(const foundation::Color& color);

} // namespace palettes
