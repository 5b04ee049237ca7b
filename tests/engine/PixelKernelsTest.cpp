#include "Grids.hpp"

#include "engine/PixelKernels.hpp"
#include "platform/foundation/Color.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace engine;
using engine::testing::lineArt;

namespace {

constexpr std::uint32_t W = 0xFFFFFFFF, B = 0xFF000000, C = 0xFF336699, D = 0xFFCC0000;

// A picture of three regions: a | b on top, c below the horizontal line.
struct Canvas {
    Canvas()
    {
        auto grid = lineArt({"..#...", "..#...", "######", "......"});
        width = grid.width;
        height = grid.height;
        picture = grid.pixels;
        map = RegionMap::thresholdAndLabel(picture.data(), width, height);
    }
    int width, height;
    std::vector<std::uint32_t> picture;
    RegionMap map;
};

} // namespace

TEST(FillRegion, PaintsClearsAndRepaintsOnlyTheTappedRegion)
{
    Canvas canvas;
    struct Step {
        int x, y;
        std::uint32_t colour;
        FillOutcome outcome;
    };
    const Step steps[] = {
        {0, 0, C, FillOutcome::Painted},
        {1, 1, C, FillOutcome::Cleared}, // second tap with the same colour: white again
        {0, 1, C, FillOutcome::Painted}, // third tap paints again
        {1, 0, D, FillOutcome::Painted}, // another colour replaces the first
    };
    for (const Step& s : steps)
        EXPECT_EQ(fillRegion(canvas.picture.data(), canvas.map, s.x, s.y, s.colour), s.outcome);
    const std::vector<std::uint32_t> expected
        = {D, D, B, W, W, W, D, D, B, W, W, W, B, B, B, B, B, B, W, W, W, W, W, W};
    EXPECT_EQ(canvas.picture, expected);
}

TEST(FillRegion, IgnoresLinesAndPointsOutsideThePicture)
{
    Canvas canvas;
    const auto before = canvas.picture;
    for (auto [x, y] :
         {std::pair{2, 0}, std::pair{0, 2}, std::pair{-1, 0}, std::pair{6, 0}, std::pair{0, 4}, std::pair{0, -1}})
        EXPECT_EQ(fillRegion(canvas.picture.data(), canvas.map, x, y, C), FillOutcome::Ignored) << x << "," << y;
    EXPECT_EQ(canvas.picture, before);
}

TEST(FillRegion, PartlyPaintedRegionIsCompletedNotCleared)
{
    Canvas canvas;
    canvas.picture[3 * 6 + 2] = C; // a brush dab in the bottom region
    EXPECT_EQ(fillRegion(canvas.picture.data(), canvas.map, 0, 3, C), FillOutcome::Painted);
    EXPECT_EQ(std::vector<std::uint32_t>(canvas.picture.begin() + 18, canvas.picture.end()),
              std::vector<std::uint32_t>(6, C));
}

// A picture saved with rounded corners and opened again holds white where the corners hid the
// fill. The same fill again must still clear the region, as the child sees it fully filled; a
// pixel the corners do not hide that differs still means "paint".
TEST(FillRegion, PixelsUnderTheRoundedCornersNeverDecide)
{
    const int w = 12, h = 10;
    const std::vector<int> hidden = hiddenCornerWidths(w, h, 4);
    ASSERT_EQ(hidden, (std::vector<int>{4, 4, 2, 2}));
    EXPECT_TRUE(hiddenCornerWidths(w, h, 0).empty());
    const std::uint32_t tileWords[] = {C, D, D, C};
    const FillTile tile{tileWords, 2, 2, 0, 0};
    for (bool patterned : {false, true}) {
        std::vector<std::uint32_t> picture(std::size_t(w) * h, 0); // clear line art: white once labelled
        const RegionMap map = RegionMap::thresholdAndLabel(picture.data(), w, h);
        auto fill = [&](std::span<const int> corners) {
            return patterned ? fillRegion(picture.data(), map, 5, 5, tile, corners)
                             : fillRegion(picture.data(), map, 5, 5, C, corners);
        };
        ASSERT_EQ(fill(hidden), FillOutcome::Painted);
        const std::vector<std::uint32_t> filled = picture;
        for (std::size_t y = 0; y < hidden.size(); ++y)
            for (int x = 0; x < hidden[y]; ++x)
                for (auto [px, py] :
                     {std::pair{x, int(y)}, {w - 1 - x, int(y)}, {x, h - 1 - int(y)}, {w - 1 - x, h - 1 - int(y)}})
                    picture[std::size_t(py) * w + std::size_t(px)] = W;
        const std::vector<std::uint32_t> reopened = picture;
        EXPECT_EQ(fill({}), FillOutcome::Painted) << "without corners the white corners count";
        picture = reopened;
        EXPECT_EQ(fill(hidden), FillOutcome::Cleared) << "patterned " << patterned;
        EXPECT_EQ(picture, std::vector<std::uint32_t>(picture.size(), W));
        picture = filled;
        picture[4 * w] = W; // row 4 is below the corners: a seen pixel left white
        EXPECT_EQ(fill(hidden), FillOutcome::Painted) << "patterned " << patterned;
        EXPECT_EQ(picture, filled);
    }
}

TEST(HasColouring, SeesAnythingButWhiteBlackAndClear)
{
    struct Case {
        std::vector<std::uint32_t> picture;
        bool coloured;
    };
    std::vector<std::uint32_t> longWhite(1000, W);
    std::vector<std::uint32_t> longWithDab = longWhite;
    longWithDab[999] = 0xFFFEFFFF;
    const Case cases[] = {
        {{}, false},        {{W, B, 0, W}, false},
        {{W, B, C}, true},  {{0x80000000}, true}, // half-transparent black is a colour
        {longWhite, false}, {longWithDab, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hasColouring(c.picture), c.coloured) << c.picture.size();
}

TEST(HasColouring, FalseAgainAfterAFillIsCleared)
{
    Canvas canvas;
    EXPECT_FALSE(hasColouring(canvas.picture));
    fillRegion(canvas.picture.data(), canvas.map, 4, 0, C);
    EXPECT_TRUE(hasColouring(canvas.picture));
    fillRegion(canvas.picture.data(), canvas.map, 4, 0, C);
    EXPECT_FALSE(hasColouring(canvas.picture));
}

TEST(RegionMask, CoversOnlyTheRegionsBox)
{
    Canvas canvas;
    PixelBox box;
    EXPECT_EQ(regionMask(canvas.map, 0xFF000002u, 1, box), (std::vector<std::uint32_t>{B, B, B, B, B, B}));
    EXPECT_EQ(box, (PixelBox{3, 0, 6, 2}));
    // A region that winds around lines: clear on the lines inside its box.
    auto grid = lineArt({"######", "#.#..#", "#...##", "##...#", "######"});
    const RegionMap winding = RegionMap::thresholdAndLabel(grid.pixels.data(), grid.width, grid.height);
    EXPECT_EQ(regionMask(winding, winding.regionAt(1, 1), 1, box),
              (std::vector<std::uint32_t>{B, 0, B, B, B, B, B, 0, 0, B, B, B}));
    EXPECT_EQ(box, (PixelBox{1, 1, 5, 4}));
    // Two by two blocks: the alpha is the region's share of each block, and the box grows to
    // whole blocks.
    const std::uint32_t quarter = 64u << 24;
    EXPECT_EQ(regionMask(winding, winding.regionAt(1, 1), 2, box),
              (std::vector<std::uint32_t>{quarter, quarter, quarter, quarter, B, quarter}));
    EXPECT_EQ(box, (PixelBox{0, 0, 6, 4}));
    // Not a region: the border value, no region at all, an id past the last.
    for (std::uint32_t notARegion : {B, 0u, 0xFF000009u}) {
        EXPECT_TRUE(regionMask(canvas.map, notARegion, 2, box).empty());
        EXPECT_TRUE(box.isEmpty());
    }
}

TEST(FillRegion, LongRunsArePaintedAndClearedWhole)
{
    // Runs long enough for the writes that bypass the cache, starting at odd offsets.
    const int w = 1031, h = 3;
    std::vector<std::uint32_t> picture(std::size_t(w) * h, 0);
    picture[w + 3] = 0xFF000000; // a line pixel splits the middle row
    RegionMap map = RegionMap::thresholdAndLabel(picture.data(), w, h);
    ASSERT_EQ(map.regionCount(), 1u);
    std::vector<std::uint32_t> expected(picture.size(), C);
    expected[w + 3] = B;
    EXPECT_EQ(fillRegion(picture.data(), map, 500, 2, C), FillOutcome::Painted);
    EXPECT_EQ(picture, expected);
    picture[2 * w + 1000] = D; // one pixel differs: painting again repaints it
    EXPECT_EQ(fillRegion(picture.data(), map, 0, 0, C), FillOutcome::Painted);
    EXPECT_EQ(picture, expected);
    EXPECT_EQ(fillRegion(picture.data(), map, 0, 0, C), FillOutcome::Cleared);
    std::replace(expected.begin(), expected.end(), C, W);
    EXPECT_EQ(picture, expected);
}
