/*
 * Paints strokes onto small labelled pictures with mergeStroke and checks the resulting pixels and
 * the returned box of changed pixels. Each picture is first thresholded and labelled, so untouched
 * pixels are pure white or black and the region map still describes the lines after paint has
 * covered them. The stroke's border mode decides whether paint stops at the starting region,
 * returns the lines on top, or ignores the map.
 */
#include "Grids.hpp"

#include "engine/PixelKernels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <optional>

using namespace engine;

namespace {

// The paint is opaque, so a fully covered pixel must equal C exactly, with no blending.
constexpr std::uint32_t W = 0xFFFFFFFF, B = 0xFF000000, C = 0xFF336699;

// 24 x 12 pixels: region A left of the line at column 12, region B right of it.
struct Picture {
    // The default member values below are set before this body runs, so width and height can be
    // used here. They must match the 12 rows of 12 + 1 + 11 characters.
    Picture()
    {
        std::vector<std::string> rows(12, std::string(12, '.') + "#" + std::string(11, '.'));
        auto grid = engine::testing::lineArt(rows);
        pixels = grid.pixels;
        map = RegionMap::thresholdAndLabel(pixels.data(), width, height);
    }
    std::uint32_t at(int x, int y) const { return pixels[std::size_t(y * width + x)]; }
    int width = 24, height = 12;
    std::vector<std::uint32_t> pixels;
    RegionMap map;
};

} // namespace

TEST(MergeStroke, SinglePointLeavesARoundDotOfTheLineWidth)
{
    Picture p;
    const StrokePoint dot[] = {{5.0, 6.0}};
    const PixelBox box = mergeStroke(p.pixels.data(), p.width, p.height, {dot, 6.0, C});
    // The radius is 3, so the dot spans 2 to 8 across and 3 to 9 down. The box adds one pixel on
    // each side, and its right and bottom ends are exclusive.
    EXPECT_EQ(box, (PixelBox{1, 2, 9, 10}));
    for (int y = 0; y < p.height; ++y) {
        // The loop stops before the line at column 12, which is neither paint nor white.
        for (int x = 0; x < 12; ++x) {
            // Distance is taken from the pixel's centre. Pixels more than half a pixel inside or
            // outside the radius have a definite colour; those between are blended.
            const double d = std::hypot(x + 0.5 - 5.0, y + 0.5 - 6.0);
            if (d <= 2.5)
                EXPECT_EQ(p.at(x, y), C) << x << "," << y;
            else if (d >= 3.5)
                EXPECT_EQ(p.at(x, y), W) << x << "," << y;
            else
                EXPECT_NE(p.at(x, y) >> 24, 0u); // the anti-aliased rim stays opaque over white
        }
    }
}

TEST(MergeStroke, SmartBordersKeepPaintInsideTheStartingRegion)
{
    Picture p;
    // The stroke starts in region A and runs across the line well into region B.
    const StrokePoint line[] = {{2.0, 6.0}, {22.0, 6.0}};
    mergeStroke(p.pixels.data(), p.width, p.height,
                {line, 4.0, C, StrokeBorders::InsideRegion, p.map.data(), p.map.regionAt(2, 6)});
    EXPECT_EQ(p.at(5, 6), C);
    // Paint reaches the last column before the line without leaving a gap.
    EXPECT_EQ(p.at(11, 6), C);
    EXPECT_EQ(p.at(12, 6), B); // the line
    EXPECT_EQ(p.at(13, 6), W); // region B
    EXPECT_EQ(p.at(20, 6), W);
    EXPECT_EQ(p.at(5, 0), W); // outside the stroke
}

TEST(MergeStroke, WithoutSmartBordersTheLinesComeBackOverThePaint)
{
    Picture p;
    const StrokePoint line[] = {{2.0, 6.0}, {22.0, 6.0}};
    // No region id is given here, because the map serves only to find the line pixels.
    mergeStroke(p.pixels.data(), p.width, p.height, {line, 4.0, C, StrokeBorders::LinesOnTop, p.map.data()});
    EXPECT_EQ(p.at(5, 6), C);
    EXPECT_EQ(p.at(12, 6), B);
    EXPECT_EQ(p.at(13, 6), C);
    EXPECT_EQ(p.at(20, 6), C);
    EXPECT_EQ(p.at(5, 0), W);
}

TEST(MergeStroke, RoundedCornersAreLeftAlone)
{
    Picture p;
    const StrokePoint corner[] = {{0.0, 0.0}, {4.0, 0.0}};
    StrokeMerge stroke{corner, 6.0, C};
    stroke.cornerRadius = 5;
    mergeStroke(p.pixels.data(), p.width, p.height, stroke);
    // The centre of (0, 0) is about 6.4 from (5, 5), beyond the corner radius of 5, so it stays
    // white although the stroke covers it. Column 5 is just past the corner square and is painted.
    EXPECT_EQ(p.at(0, 0), W);
    EXPECT_EQ(p.at(5, 0), C);
}

TEST(MergeStroke, DegenerateStrokesChangeNothing)
{
    Picture p;
    const auto before = p.pixels;
    const StrokePoint off[] = {{-50.0, -50.0}, {-40.0, -60.0}};
    // One point that is not a number voids the whole stroke, including its valid point.
    const StrokePoint bad[] = {{1.0, 1.0}, {NAN, 3.0}};
    const StrokePoint one[] = {{3.0, 3.0}};
    struct Case {
        std::span<const StrokePoint> points;
        double width;
    };
    const Case cases[] = {{{}, 4.0}, {off, 4.0}, {bad, 4.0}, {one, 0.0}, {one, -3.0}, {one, NAN}};
    for (const Case& c : cases)
        EXPECT_TRUE(mergeStroke(p.pixels.data(), p.width, p.height, {c.points, c.width, C}).isEmpty());
    // The cases share one picture, so this single comparison covers them all.
    EXPECT_EQ(p.pixels, before);
}

TEST(MergeStroke, WideStrokePaintsSolidlyInsideItsMaskAndNothingOutside)
{
    // Wide enough for long solid stretches, cut by the mask at the line in column 120.
    const int w = 200, h = 60;
    std::vector<std::string> rows(h, std::string(120, '.') + "#" + std::string(79, '.'));
    auto grid = engine::testing::lineArt(rows);
    RegionMap map = RegionMap::thresholdAndLabel(grid.pixels.data(), w, h);
    const StrokePoint line[] = {{10.0, 30.0}, {190.0, 30.0}};
    mergeStroke(grid.pixels.data(), w, h, {line, 30.0, C, StrokeBorders::InsideRegion, map.data(), map.regionAt(0, 0)});
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Clamping gives the nearest point on the segment, which makes the ends round.
            const double cx = std::clamp(x + 0.5, 10.0, 190.0);
            const double d = std::hypot(x + 0.5 - cx, y + 0.5 - 30.0);
            const std::uint32_t p = grid.pixels[std::size_t(y * w + x)];
            // Left empty for the blended rim. With radius 15, pixel (50, 15) is 14.5 away and
            // solid, while (50, 14) is 15.5 away and white.
            std::optional<std::uint32_t> expected;
            if (x >= 120)
                expected = x == 120 ? B : W;
            else if (d <= 14.5)
                expected = C;
            else if (d >= 15.5)
                expected = W;
            if (expected) {
                ASSERT_EQ(p, *expected) << x << "," << y;
            }
        }
    }
}

// With a colour per segment each pixel takes the colour of the segment that covers it, and the
// paint still keeps to the starting region.
TEST(MergeStroke, SegmentColoursFollowTheStrokeInsideTheRegion)
{
    Picture p;
    const StrokePoint line[] = {{2.0, 6.0}, {8.0, 6.0}, {22.0, 6.0}};
    // One colour per segment, so three points need two.
    const std::uint32_t colours[] = {0xFFFF0000u, 0xFF0000FFu};
    StrokeMerge stroke{line, 4.0, C, StrokeBorders::InsideRegion, p.map.data(), p.map.regionAt(2, 6)};
    stroke.segmentColors = colours;
    mergeStroke(p.pixels.data(), p.width, p.height, stroke);
    EXPECT_EQ(p.at(4, 6), 0xFFFF0000u);
    // The centre of column 10 is 2.5 past the first segment's end and the radius is 2, so only the
    // second segment covers it.
    EXPECT_EQ(p.at(10, 6), 0xFF0000FFu);
    EXPECT_EQ(p.at(12, 6), B);
    EXPECT_EQ(p.at(16, 6), W);
    EXPECT_EQ(p.at(4, 11), W);
}
