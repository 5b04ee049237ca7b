/*
 * Checks colour conversion to hue, saturation and brightness and back, packing into a 32-bit ARGB
 * word, and delivery of named notifications.
 */
#include "platform/foundation/Color.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <cmath>
#include <gtest/gtest.h>

using foundation::Color;

TEST(Color, DecomposesIntoHueSaturationBrightness)
{
    // Hue is a fraction of a full turn, so magenta at 300 degrees is 5/6. Grey and black have no
    // hue of their own and give 0 for both hue and saturation.
    struct Case {
        Color color;
        double h, s, b;
    } cases[] = {
        {{1, 0, 0}, 0, 1, 1},       {{0, 1, 0}, 1.0 / 3, 1, 1},   {{0, 0, 1}, 2.0 / 3, 1, 1},
        {{1, 0, 1}, 5.0 / 6, 1, 1}, {{0.5, 0.5, 0.5}, 0, 0, 0.5}, {{0, 0, 0}, 0, 0, 0},
    };
    for (auto& c : cases) {
        auto v = c.color.hsba();
        ASSERT_TRUE(v);
        EXPECT_NEAR(v->hue, c.h, 1e-9) << c.color.description();
        EXPECT_NEAR(v->saturation, c.s, 1e-9);
        EXPECT_NEAR(v->brightness, c.b, 1e-9);
        Color back = Color::fromHSB(v->hue, v->saturation, v->brightness);
        EXPECT_NEAR(back.red, c.color.red, 1e-9);
        EXPECT_NEAR(back.green, c.color.green, 1e-9);
        EXPECT_NEAR(back.blue, c.color.blue, 1e-9);
    }
    // A full turn ends where it began, so hue 1 is red again.
    EXPECT_EQ(Color::fromHSB(1, 1, 1), Color::fromHSB(0, 1, 1));
}

TEST(Color, UndecomposableColourKeepsTheStartingValues)
{
    Color odd(NAN, 0, 0, 1);
    EXPECT_FALSE(odd.hsba());
    // When a colour can't be decomposed, the argument comes back as the hue.
    EXPECT_EQ(odd.hsbaOr(1).hue, 1);
    EXPECT_EQ(odd.hsbaOr(0).brightness, 0);
}

TEST(Color, PacksByClampingThenTruncating)
{
    // 0.5 x 255 is 127.5 and gives 7F, 0.999 x 255 is 254.7 and gives FE; rounding would give 80
    // and FF.
    EXPECT_EQ(Color(1, 0.5, 0.999, 1).packedARGB(), 0xFFFF7FFEu);
    EXPECT_EQ(Color(17 / 255.0, 17 / 255.0, 17 / 255.0).packedARGB(), 0xFF111111u);
    EXPECT_EQ(Color(0.6, 0.4, 0.2, 1).packedARGB(), 0xFF996633u);
    EXPECT_EQ(Color(0, 0, 0, 0).packedARGB(), 0u);
    // Out of range and not-a-number components: clamped, and NaN counts as 0.
    EXPECT_EQ(Color(-1, 2, NAN, 1).packedARGB(), 0xFF00FF00u);
    EXPECT_EQ(Color(0.5, 0.5, 0.5, INFINITY).packedARGB(), 0xFF7F7F7Fu);
    EXPECT_EQ(Color(1, 0, 0).description(), "sRGB 1 0 0 1");
}

TEST(NotificationCenter, DeliversByNameAndStopsAfterRemoval)
{
    // The center is shared, and both observers refer to locals, so each must be removed before the
    // test returns.
    auto& center = foundation::NotificationCenter::defaultCenter();
    int a = 0, b = 0;
    auto ta = center.addObserver("didSelectDrawingNotification", [&] { ++a; });
    auto tb = center.addObserver("other", [&] { ++b; });
    center.post("didSelectDrawingNotification");
    center.removeObserver(ta);
    center.post("didSelectDrawingNotification");
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    center.removeObserver(tb);
}
