// Line-art clean-up of the asset pipeline on small literal grids: '#' is solid ink, '+' faint ink
// (below the canvas's border threshold), '.' transparent paper.

#include "lineart/LineArt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using lineart::LineArt;

// Builds the coverage row by row, with '#' as 255, '+' as 60 and any other character as 0. The
// width is taken from the first row, so there must be at least one row and all must have equal
// length.
LineArt grid(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> coverage;
    for (const auto& row : rows)
        for (char c : row)
            coverage.push_back(c == '#' ? 255 : c == '+' ? 60 : 0);
    return LineArt(int(rows[0].size()), int(rows.size()), coverage);
}

// Turns the art back into grid characters so that results compare as text. Only coverage strictly
// above the border threshold becomes '#'; any other ink shows as '+', whatever its exact value.
std::vector<std::string> picture(const LineArt& art)
{
    std::vector<std::string> rows;
    for (int y = 0; y < art.height(); ++y) {
        std::string row;
        for (int x = 0; x < art.width(); ++x) {
            auto c = art.coverage()[std::size_t(y * art.width() + x)];
            row += c > LineArt::borderThreshold ? '#' : c > 0 ? '+' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

struct InkCase {
    const char* what;
    std::uint8_t r, g, b, a;
    bool border;
};

TEST(LineArt, ExtractInkKeepsDarkGreyLinesAndDropsFills)
{
    // Darkness alone does not decide: grey 60 counts as line, while the deep blue and the dark
    // brown are dropped for their colour. Opacity matters too, as black at 140 is a border and
    // black at 60 is not.
    const InkCase cases[] = {
        {"opaque black line", 0, 0, 0, 255, true},
        {"dark grey line", 60, 60, 60, 255, true},
        {"soft edge of a black line, half covered", 0, 0, 0, 140, true},
        {"faint edge of a black line", 0, 0, 0, 60, false},
        {"white fill", 255, 255, 255, 255, false},
        {"light grey shading", 200, 200, 200, 255, false},
        {"deep blue fill", 0, 0, 128, 255, false},
        {"dark brown fill", 90, 50, 10, 255, false},
        {"bright red fill", 255, 0, 0, 255, false},
        {"transparent paper", 0, 0, 0, 0, false},
    };
    for (const auto& c : cases) {
        const std::uint8_t rgba[] = {c.r, c.g, c.b, c.a};
        auto art = LineArt::extractInk(rgba, 1, 1);
        EXPECT_EQ(art.isBorder(0, 0), c.border) << c.what;
    }
}

TEST(LineArt, FillSmallRegionsClosesPocketsButKeepsRealAreas)
{
    auto art = grid({
        ".......",
        ".#####.",
        ".#.#..#",
        ".#####.",
        ".......",
    });
    // The one-pixel pocket closes; the two-pixel one and the outside stay open.
    EXPECT_EQ(art.fillSmallRegions(2), 1);
    EXPECT_EQ(picture(art),
              (std::vector<std::string>{
                  ".......",
                  ".#####.",
                  ".###..#",
                  ".#####.",
                  ".......",
              }));
}

TEST(LineArt, RegionsFollowTheCanvasRuleOfSideNeighbours)
{
    // The diagonal does not join the two corners: the canvas joins open pixels only through
    // their sides, so the corner pixel is an area of its own, listed first because its first
    // pixel comes first in row-major order.
    auto art = grid({
        ".#..",
        "#...",
        "....",
    });
    // Of the 12 pixels 2 are ink and 1 is the cut-off corner, which leaves 9 for the second area.
    EXPECT_EQ(art.regionAreas(), (std::vector<int>{1, 9}));
    auto split = grid({
        ".#.",
        "#.#",
        ".#.",
    });
    // The four corners and the centre touch only diagonally, so each is an area of one pixel.
    EXPECT_EQ(split.regionAreas(), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST(LineArt, RemoveSpecksErasesDotsWithTheirFringe)
{
    auto art = grid({
        "+#+......",
        "+++......",
        ".........",
        "#########",
        "+++++++++",
    });
    // The solid pixel and its five faint neighbours go together and count as one speck. The long
    // line stays, and so does the faint row beneath it.
    EXPECT_EQ(art.removeSpecks(3), 1);
    EXPECT_EQ(picture(art),
              (std::vector<std::string>{
                  ".........",
                  ".........",
                  ".........",
                  "#########",
                  "+++++++++",
              }));
}

TEST(LineArt, ThickenGrowsEveryLineOnBothSides)
{
    auto art = grid({
        "...#...",
        "...#...",
        "...#...",
    });
    EXPECT_EQ(art.medianLineWidth(), 1);
    // The argument is the growth on each side, so a width of 1 becomes 1 + 2 * 1 = 3.
    art.thicken(1);
    EXPECT_EQ(picture(art),
              (std::vector<std::string>{
                  "..###..",
                  "..###..",
                  "..###..",
              }));
    EXPECT_EQ(art.medianLineWidth(), 3);
}

TEST(LineArt, DropFaintInkKeepsOnlyTheSoftEdgesOfLines)
{
    auto art = grid({
        "+#+...+++",
        "+#+...+++",
    });
    // The faint columns beside the solid one stay; the block on the right touches no solid pixel,
    // so it goes.
    art.dropFaintInk();
    EXPECT_EQ(picture(art),
              (std::vector<std::string>{
                  "+#+......",
                  "+#+......",
              }));
}

TEST(LineArt, BorderBoundsCoverOnlyBorderPixels)
{
    auto art = grid({
        "+.....",
        "..#...",
        "...#+.",
        "......",
    });
    // The solid pixels are (2, 1) and (3, 2). Right and bottom lie one past the last of them,
    // hence 4 and 3, and the faint pixels at (0, 0) and (4, 2) do not widen the box.
    auto bounds = art.borderBounds();
    ASSERT_TRUE(bounds);
    EXPECT_EQ(bounds->left, 2);
    EXPECT_EQ(bounds->top, 1);
    EXPECT_EQ(bounds->right, 4);
    EXPECT_EQ(bounds->bottom, 3);
    // Faint ink alone gives no bounds at all, so callers must test the result before reading it.
    EXPECT_FALSE(grid({"+.", ".+"}).borderBounds());
}

} // namespace
