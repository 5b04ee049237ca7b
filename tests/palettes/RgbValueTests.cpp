#include "palettes/RgbValue.hpp"

#include <gtest/gtest.h>

#include <limits>

using foundation::Color;
using palettes::rgbValue;

namespace {

struct RgbCase {
    Color color;
    std::int64_t value;
};

TEST(RgbValue, TruncatesEachComponentTimes255)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const RgbCase cases[] = {
        {Color(0, 0, 0), 0},
        {Color(1, 1, 1), 16777215},
        {Color(1, 0, 0), 0xFF0000},
        {Color(0, 1, 0), 0x00FF00},
        {Color(0, 0, 1), 0x0000FF},
        {Color(0.5, 0.5, 0.5), 0x7F7F7F},
        // Anything below 1/255 in every channel counts as black, whatever its alpha.
        {Color(0.0039, 0.0039, 0.0039, 0.2), 0},
        {Color(0x31 / 255.0, 0x73 / 255.0, 0x26 / 255.0), 0x317326},
        // Out-of-range components stay inside their own channel instead of spilling into others.
        {Color(-0.5, 2.0, 0), 0x00FF00},
        {Color(nan, 0, 1), 0x0000FF},
    };
    for (const auto& c : cases)
        EXPECT_EQ(rgbValue(c.color), c.value) << c.color.description();
}

} // namespace
