/*
 * Checks in two tables how a desktop scale is read from a text setting and from X resource text. A
 * usable entry gives a scale from 1 to 4, anything else gives no value.
 */
#include "platform/backend/DesktopScale.hpp"

#include <gtest/gtest.h>

using backend::DesktopScale;

TEST(DesktopScale, GdkScaleIsAWholeScaleFromOneToFour)
{
    // Spaces around the number are accepted, but 0 and 5 are refused, not moved into the range.
    const struct {
        const char* value;
        std::optional<double> scale;
    } cases[] = {
        {"2", 2},
        {" 3 ", 3},
        {"1", 1},
        {"4", 4},
        {nullptr, std::nullopt},
        {"", std::nullopt},
        {"0", std::nullopt},
        {"5", std::nullopt},
        {"1.5", std::nullopt},
        {"two", std::nullopt},
        {"nan", std::nullopt},
        {"2x", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopScale::fromGdkScale(c.value), c.scale) << (c.value ? c.value : "(unset)");
}

TEST(DesktopScale, XftDpiFromTheResourceDatabase)
{
    // Here the dpi is divided by 96 and rounded: 144 gives 1.5 and so 2, 120 gives 1.25 and so 1.
    // Too large a result is held at 4, as with 1000.
    const struct {
        const char* resources;
        std::optional<double> scale;
    } cases[] = {
        // As the resource manager keeps it: one "name:\tvalue" a line.
        {"Xcursor.size:\t24\nXft.dpi:\t192\nXft.antialias:\t1\n", 2},
        {"Xft.dpi: 144", 2},
        {"Xft.dpi:\t120\n", 1},
        {"Xft.dpi:\t96\n", 1},
        {"Xft.dpi:\t288\n", 3},
        {"Xft.dpi:\t1000\n", 4},
        // The last setting counts; other resources and broken lines are no dpi.
        {"Xft.dpi:\t96\nXft.dpi:\t192\n", 2},
        {"Xft.dpis:\t192\nmyXft.dpi:\t192\n", std::nullopt},
        {"Xft.dpi:\tlarge\n", std::nullopt},
        {"Xft.dpi:\t0\n", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DesktopScale::fromResources(c.resources), c.scale) << c.resources;
}
