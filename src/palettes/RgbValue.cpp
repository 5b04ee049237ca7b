#include "palettes/RgbValue.hpp"

#include <algorithm>
#include <cmath>

namespace {

std::int64_t channel(double component)
{
    if (std::isnan(component))
        return 0;
    return static_cast<std::int64_t>(std::clamp(component, 0.0, 1.0) * 255.0);
}

} // namespace

std::int64_t rgbValue(const foundation::Color& color)
{
    return (channel(color.red) << 16) | (channel(color.green) << 8) | channel(color.blue);
}
