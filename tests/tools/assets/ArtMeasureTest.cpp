// The asset tools' own line-art measures on small literal grids: '#' is solid ink, '+' faint ink
// (below the canvas's border threshold), '.' transparent paper.

#include "ArtMeasure.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using assets::ArtMeasure;
using lineart::LineArt;

LineArt grid(const std::vector<std::string>& rows)
{
    std::vector<std::uint8_t> coverage;
    for (const auto& row : rows)
        for (char c : row)
            coverage.push_back(c == '#' ? 255 : c == '+' ? 60 : 0);
    return LineArt(int(rows[0].size()), int(rows.size()), coverage);
}

TEST(ArtMeasure, CountsSmallRegionsSpecksAndGreyAwayFromLines)
{
    const LineArt art = grid({
        "..............",
        "..####....+...",
        "..#..#........",
        "..#..#..##....",
        "..####..#.....",
        "..............",
        "...........#..",
    });
    std::vector<std::uint32_t> labels;
    // Floor 5 pixels, specks under 4 pixels.
    const auto m = ArtMeasure::measure(art, 1, 5, 4, &labels);
    EXPECT_EQ(m.regions, 2u); // the page around, and the box's inside
    EXPECT_EQ(m.smallest, 4u);
    EXPECT_EQ(m.underFloor, 1u); // the box's inside
    EXPECT_EQ(m.specks, 2u);     // the corner (3 pixels) and the dot; the box's 12 stay
    EXPECT_EQ(m.grey, 1u);       // the faint pixel beside no line
    EXPECT_EQ(labels[0], 1u);
    EXPECT_EQ(labels[1 * 14 + 2], 0u);
    EXPECT_EQ(labels[2 * 14 + 3], 2u);
    // At scale 2 the sizes grow four times: the box's 12 ink pixels are a speck too.
    EXPECT_EQ(ArtMeasure::measure(art, 2, 5, 4).specks, 3u);
}

TEST(ArtMeasure, RegionDifferencesCountRegionsJoinedOrSplitAtTheOtherDensity)
{
    const LineArt base = grid({
        "..#..",
        "..#..",
        "..#..",
    });
    struct Case {
        const char* what;
        std::vector<std::string> dense;
        std::int64_t differences;
    };
    const Case cases[] = {
        {"the same wall", {"....##....", "....##....", "....##....", "....##....", "....##....", "....##...."}, 0},
        {"a gap joins both sides",
         {"....##....", "....##....", "..........", "....##....", "....##....", "....##...."},
         1},
    };
    std::vector<std::uint32_t> baseLabels, denseLabels;
    ArtMeasure::measure(base, 1, 0, 0, &baseLabels);
    for (const auto& c : cases) {
        const LineArt dense = grid(c.dense);
        ArtMeasure::measure(dense, 2, 0, 0, &denseLabels);
        EXPECT_EQ(ArtMeasure::regionDifferences(baseLabels, 5, 3, denseLabels, 10, 6, 2), c.differences) << c.what;
    }
}

} // namespace
