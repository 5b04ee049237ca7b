#include "picker/PickerPaint.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using picker::hueStripPixel;
using picker::paintHueStripPixels;
using picker::paintSaturationBrightnessPixels;

namespace {

std::vector<std::uint32_t> square(int width, int height, double hue)
{
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height, 0x12345678u);
    paintSaturationBrightnessPixels(pixels.data(), width, height, hue);
    return pixels;
}

TEST(SaturationBrightnessPaint, HueZeroOnFourByFourIsTheLiteralGrid)
{
    // Rows are brightness 0, 63.75, 127.5 and 191.25; columns saturation 0, 1/4, 1/2 and 3/4.
    // Red keeps v, green and blue fall to v x (1 - s), each truncated.
    const std::vector<std::uint32_t> expected = {
        0xFF000000, 0xFF000000, 0xFF000000, 0xFF000000, 0xFF3F3F3F, 0xFF3F2F2F, 0xFF3F1F1F, 0xFF3F0F0F,
        0xFF7F7F7F, 0xFF7F5F5F, 0xFF7F3F3F, 0xFF7F1F1F, 0xFFBFBFBF, 0xFFBF8F8F, 0xFFBF5F5F, 0xFFBF2F2F,
    };
    EXPECT_EQ(square(4, 4, 0), expected);
}

TEST(SaturationBrightnessPaint, HueOnePaintsLikeHueZero)
{
    EXPECT_EQ(square(7, 5, 1), square(7, 5, 0));
}

TEST(SaturationBrightnessPaint, TopRowBlackLeftColumnGreyRampForEveryHue)
{
    const int width = 6, height = 5;
    for (double hue : {0.0, 0.1, 0.3, 0.5, 0.6, 0.8, 0.99, 1.0}) {
        const auto pixels = square(width, height, hue);
        for (int j = 0; j < width; ++j)
            EXPECT_EQ(pixels[j], 0xFF000000u) << "hue " << hue << " column " << j;
        for (int i = 0; i < height; ++i) {
            const auto grey = static_cast<std::uint32_t>((1.0 / height) * (i * 255.0));
            EXPECT_EQ(pixels[static_cast<std::size_t>(i) * width], 0xFF000000u | grey << 16 | grey << 8 | grey)
                << "hue " << hue << " row " << i;
        }
    }
}

TEST(SaturationBrightnessPaint, EachSectorPutsItsChannelsInTheirPlace)
{
    // Bottom-right pixel of a 2 x 2 square: v = 127.5, s = 0.5, so p = 63.75. The hues are
    // sector starts (f = 0: q = v, t = p) and sector middles (f = 0.5: q = t = 95.625).
    struct Case {
        double hue;
        std::uint32_t word;
    };
    const Case cases[] = {
        {0.0 / 6, 0xFF7F3F3F},                        // (v, t, p)
        {0.5 / 6, 0xFF7F5F3F}, {1.0 / 6, 0xFF7F7F3F}, // (q, v, p)
        {1.5 / 6, 0xFF5F7F3F}, {2.0 / 6, 0xFF3F7F3F}, // (p, v, t)
        {2.5 / 6, 0xFF3F7F5F}, {3.0 / 6, 0xFF3F7F7F}, // (p, q, v)
        {3.5 / 6, 0xFF3F5F7F}, {4.0 / 6, 0xFF3F3F7F}, // (t, p, v)
        {4.5 / 6, 0xFF5F3F7F}, {5.0 / 6, 0xFF7F3F7F}, // (v, p, q)
        {5.5 / 6, 0xFF7F3F5F},
    };
    for (const auto& c : cases)
        EXPECT_EQ(square(2, 2, c.hue)[3], c.word) << std::hex << "hue " << c.hue;
}

TEST(SaturationBrightnessPaint, NonPositiveSizesWriteNothing)
{
    std::vector<std::uint32_t> pixels(4, 0x12345678u);
    paintSaturationBrightnessPixels(pixels.data(), 0, 4, 0.5);
    paintSaturationBrightnessPixels(pixels.data(), 4, 0, 0.5);
    paintSaturationBrightnessPixels(pixels.data(), -1, 4, 0.5);
    EXPECT_EQ(pixels, std::vector<std::uint32_t>(4, 0x12345678u));
}

TEST(HueStripPaint, SixColumnsShowThePrimariesAndSecondaries)
{
    const std::uint32_t expected[] = {0xFFFF0000, 0xFFFFFF00, 0xFF00FF00, 0xFF00FFFF, 0xFF0000FF, 0xFFFF00FF};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(hueStripPixel(i, 6), expected[i]) << "column " << i;
}

TEST(HueStripPaint, MiddleOfEachSectorHalvesTheMovingChannel)
{
    // Twelve columns put every odd column half way through its sector: the moving channel
    // is 127.5, truncated to 0x7F.
    const std::uint32_t expected[] = {0xFFFF7F00, 0xFF7FFF00, 0xFF00FF7F, 0xFF007FFF, 0xFF7F00FF, 0xFFFF007F};
    for (int k = 0; k < 6; ++k)
        EXPECT_EQ(hueStripPixel(2 * k + 1, 12), expected[k]) << "sector " << k;
}

TEST(HueStripPaint, RowsCopyTheFirstAndFractionalSizesAreTruncated)
{
    std::vector<std::uint32_t> data;
    ASSERT_TRUE(paintHueStripPixels(data, 6.9, 3.5));
    ASSERT_EQ(data.size(), 18u);
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 6; ++column)
            EXPECT_EQ(data[static_cast<std::size_t>(row) * 6 + column], hueStripPixel(column, 6.9))
                << "row " << row << " column " << column;
    // Hues follow the width in points, not the whole pixels: column 1 of 6.9 points is hue
    // 1/6.9, short of yellow.
    EXPECT_EQ(hueStripPixel(1, 6.9), 0xFFFFDD00u);
}

TEST(HueStripPaint, SizesWithoutAWholePixelLeaveTheDataAlone)
{
    for (auto [w, h] : {std::pair{0.0, 10.0}, {10.0, 0.0}, {0.5, 10.0}, {10.0, 0.9}, {-3.0, 4.0}}) {
        std::vector<std::uint32_t> data;
        EXPECT_FALSE(paintHueStripPixels(data, w, h)) << w << " x " << h;
        EXPECT_TRUE(data.empty());
    }
}

} // namespace
