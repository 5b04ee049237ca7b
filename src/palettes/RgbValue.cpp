/*
 * Masks off the bits above the low 24, so opacity does not affect the result.
 */
#include "palettes/RgbValue.hpp"

namespace palettes {

std::int64_t rgbValue(const foundation::Color& color)
{
    return color.packedARGB() & 0xFFFFFFu;
}

} // namespace palettes
