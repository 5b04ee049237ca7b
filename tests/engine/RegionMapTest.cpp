/*
 * Checks how line art is thresholded and split into numbered regions, first on small hand-drawn
 * grids, then on random and patterned pictures compared with a reference labeller. Thresholding
 * turns a pixel into opaque black (a line) or white (open). Labelling then gives open pixels the
 * id of their region, counting up from 0xFF000001 in the row-by-row order of the regions' first
 * pixels. Labelling through one buffer overwrites the line art, so the helpers take grids by value
 * and the tests copy what they still need.
 */
#include "Grids.hpp"

#include "engine/PixelKernels.hpp"
#include "engine/RegionMap.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace engine;
using engine::testing::Grid;
using engine::testing::lineArt;
using engine::testing::referenceLabels;
using engine::testing::regionWords;

namespace {

// The grid is a by-value copy because labelling thresholds the pixels in place. The words are
// copied out before the local map goes away.
std::vector<std::uint32_t> labelsOf(Grid grid)
{
    RegionMap map = RegionMap::thresholdAndLabel(grid.pixels.data(), grid.width, grid.height);
    return {map.words().begin(), map.words().end()};
}

// In the art '#' is a line and '.' is open. In the expected rows the letters follow id order, so
// 'a' is the region whose first pixel comes first, and '#' is border.
struct LabelCase {
    const char* name;
    std::vector<std::string> art;
    std::vector<std::string> expected;
};

} // namespace

TEST(RegionMap, LabelsLiteralGrids)
{
    const std::vector<LabelCase> cases = {
        {"no lines: one region", {"....", "...."}, {"aaaa", "aaaa"}},
        {"all lines: no region", {"###", "###"}, {"###", "###"}},
        {"vertical line: left first", {"..#..", "..#.."}, {"aa#bb", "aa#bb"}},
        {"horizontal line: top first", {"...", "###", "..."}, {"aaa", "###", "bbb"}},
        {"corner contact is not a join", {".#", "#."}, {"a#", "#b"}},
        {"U shape: one id for both arms", {".#.", ".#.", "..."}, {"a#a", "a#a", "aaa"}},
        {"id order follows the first pixel", {"#.#", "..#", "##."}, {"#a#", "aa#", "##b"}},
        {"spiral corridor is one region",
         {".......", "######.", ".....#.", ".###.#.", ".#...#.", ".#####.", "......."},
         {"aaaaaaa", "######a", "aaaaa#a", "a###a#a", "a#aaa#a", "a#####a", "aaaaaaa"}},
        {"ring inside ring",
         {".....", ".###.", ".#.#.", ".###.", "....."},
         {"aaaaa", "a###a", "a#b#a", "a###a", "aaaaa"}},
        {"width 1", {".", "#", ".", "."}, {"a", "#", "b", "b"}},
        {"height 1", {".#..#."}, {"a#bb#c"}},
        {"one-pixel channel joins two rooms",
         {"..#..", "..#..", ".....", "..#.."},
         {"aa#aa", "aa#aa", "aaaaa", "aa#aa"}},
        {"late join of two seeds keeps the smaller id", {".#.#.", ".#.#.", "....."}, {"a#a#a", "a#a#a", "aaaaa"}},
    };
    for (const LabelCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(labelsOf(lineArt(c.art)), regionWords(c.expected));
    }
}

TEST(RegionMap, ThresholdsOnAlphaAboveOneHundred)
{
    // Colour is ignored: only coverage counts.
    std::vector<std::uint32_t> pixels = {0x64FFFFFF, 0x65000000, 0x00FF0000, 0xFFFFFFFF, 0x80123456, 0x64000000};
    // The cut lies between alpha 0x64 (100), which stays open, and 0x65 (101), which becomes a
    // line. Opaque white 0xFFFFFFFF therefore turns black, while transparent red 0x00FF0000 turns
    // white.
    RegionMap map = RegionMap::thresholdAndLabel(pixels.data(), 6, 1);
    EXPECT_EQ(pixels,
              (std::vector<std::uint32_t>{0xFFFFFFFF, 0xFF000000, 0xFFFFFFFF, 0xFF000000, 0xFF000000, 0xFFFFFFFF}));
    // The open pixels at 0, 2 and 5 are kept apart by lines, so they get three successive ids.
    EXPECT_EQ(std::vector<std::uint32_t>(map.words().begin(), map.words().end()),
              (std::vector<std::uint32_t>{0xFF000001, 0xFF000000, 0xFF000002, 0xFF000000, 0xFF000000, 0xFF000003}));
}

TEST(RegionMap, EmptyPictureHasNoRegions)
{
    std::vector<std::uint32_t> pixels(4, 0);
    // A zero or negative side counts as an empty picture, even though the buffer behind it holds
    // four words.
    for (auto [w, h] : {std::pair{0, 4}, std::pair{4, 0}, std::pair{0, 0}, std::pair{-1, 3}}) {
        RegionMap map = RegionMap::thresholdAndLabel(pixels.data(), w, h);
        EXPECT_EQ(map.regionCount(), 0u);
        EXPECT_TRUE(map.words().empty());
        // With no pixels at all, asking for a position still gives the border colour.
        EXPECT_EQ(map.regionAt(0, 0), RegionMap::blackColor);
    }
}

TEST(RegionMap, RunsAndCountsDescribeEachRegion)
{
    Grid grid = lineArt({".#.", ".#.", "..."});
    RegionMap map = RegionMap::thresholdAndLabel(grid.pixels.data(), grid.width, grid.height);
    ASSERT_EQ(map.regionCount(), 1u);
    // A run is a row, its first column and the column after its last. Row 0 of the U gives {0, 0,
    // 1} and {0, 2, 3}, and the closed bottom row is the single run {2, 0, 3}.
    const std::vector<RegionRun> expected = {{0, 0, 1}, {0, 2, 3}, {1, 0, 1}, {1, 2, 3}, {2, 0, 3}};
    auto runs = map.runsOf(0xFF000001);
    EXPECT_EQ(std::vector<RegionRun>(runs.begin(), runs.end()), expected);
    // The run lengths add up to 1 + 1 + 1 + 1 + 3 = 7.
    EXPECT_EQ(map.pixelCount(0xFF000001), 7u);
    // An id past the last region and the border colour itself both yield an empty list of runs.
    EXPECT_TRUE(map.runsOf(0xFF000002).empty());
    EXPECT_TRUE(map.runsOf(RegionMap::blackColor).empty());
}

TEST(RegionMap, RegionsPastTheIdSpaceBecomeLines)
{
    // A limit of two ids on a picture with four regions: the last two are written as border.
    Grid grid = lineArt({".#.#.#."});
    // Unlimited, the row would read a#b#c#d. With two ids, columns 4 and 6 become border as well,
    // which leaves a#b####.
    RegionMap map = RegionMap::thresholdAndLabel(grid.pixels.data(), grid.width, grid.height, 2);
    EXPECT_TRUE(map.overflowed());
    EXPECT_EQ(map.regionCount(), 2u);
    EXPECT_EQ(std::vector<std::uint32_t>(map.words().begin(), map.words().end()), regionWords({"a#b####"}));
}

namespace {

// Open pixels get a random alpha from 0 to 100, the whole range that thresholding must treat as
// open. The share must lie between 0 and 1, as the distribution requires.
Grid randomArt(std::mt19937& random, int w, int h, double lineShare)
{
    Grid grid{w, h, std::vector<std::uint32_t>(std::size_t(w) * std::size_t(h))};
    std::bernoulli_distribution line(lineShare);
    for (auto& p : grid.pixels)
        p = line(random) ? 0xFF000000u : std::uint32_t(random() % 101) << 24;
    return grid;
}

// The predicate is a plain function pointer, so lambdas passed here cannot capture; they receive
// the picture size as arguments instead. Pixels are appended row by row, which puts (x, y) at y *
// w + x.
Grid patternArt(int w, int h, bool (*isLine)(int x, int y, int w, int h))
{
    Grid grid{w, h, {}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            grid.pixels.push_back(isLine(x, y, w, h) ? 0xFF000000u : 0u);
    return grid;
}

// A failed ASSERT returns from this function only, so the calling loop goes on to its next
// picture.
void expectSameAsReference(Grid grid)
{
    // The reference works from its own thresholded copy, made before the map overwrites the grid.
    std::vector<std::uint32_t> thresholded = grid.pixels;
    threshold(thresholded);
    const auto expected = referenceLabels(thresholded, grid.width, grid.height);
    RegionMap map = RegionMap::thresholdAndLabel(grid.pixels.data(), grid.width, grid.height);
    ASSERT_EQ(grid.pixels, thresholded);
    ASSERT_EQ(std::vector<std::uint32_t>(map.words().begin(), map.words().end()), expected);
    // The runs of every region cover exactly its pixels.
    std::vector<std::uint32_t> rebuilt(expected.size(), RegionMap::blackColor);
    std::uint64_t total = 0;
    // Ids are consecutive, so the walk ends at the first value that is not a region id.
    for (std::uint32_t id = RegionMap::firstRegionId; map.isRegionId(id); ++id) {
        std::uint64_t count = 0;
        for (const RegionRun& run : map.runsOf(id)) {
            for (std::uint32_t x = run.begin; x < run.end; ++x)
                rebuilt[std::size_t(run.row) * std::size_t(grid.width) + x] = id;
            count += run.end - run.begin;
        }
        EXPECT_EQ(map.pixelCount(id), count);
        total += count;
    }
    ASSERT_EQ(rebuilt, expected);
}

} // namespace

TEST(RegionMap, AgreesWithPlainLabellerOnRandomPictures)
{
    // The fixed seed repeats the same generator sequence on each run. The pictures share one
    // generator, so each depends on the draws made for those before it.
    std::mt19937 random(7);
    for (int i = 0; i < 60; ++i) {
        const int w = 1 + int(random() % 70), h = 1 + int(random() % 70);
        // The share cycles through six densities, from 0.05 up to 5 / 6 + 0.05, about 0.88, with
        // ten pictures for each.
        const double share = (i % 6) / 6.0 + 0.05;
        SCOPED_TRACE(::testing::Message() << "picture " << i << ": " << w << "x" << h << " lines " << share);
        expectSameAsReference(randomArt(random, w, h, share));
    }
}

TEST(RegionMap, AgreesWithPlainLabellerOnAdversarialPictures)
{
    struct Pattern {
        const char* name;
        bool (*isLine)(int, int, int, int);
    };
    // The checkerboard's open pixels touch only at corners, so each is its own region. The combs
    // instead start or end as many narrow strips that one shared row joins.
    const Pattern patterns[] = {
        {"checkerboard", [](int x, int y, int, int) { return (x + y) % 2 == 0; }},
        {"vertical stripes", [](int x, int, int, int) { return x % 2 == 1; }},
        {"horizontal stripes", [](int, int y, int, int) { return y % 3 == 2; }},
        {"comb joined at the bottom", [](int x, int y, int, int h) { return x % 2 == 1 && y < h - 1; }},
        {"comb joined at the top", [](int x, int y, int, int) { return x % 2 == 1 && y > 0; }},
        {"diagonals", [](int x, int y, int, int) { return (x + 2 * y) % 5 == 0; }},
        {"square spiral",
         [](int x, int y, int w, int h) {
             // Rings of lines two pixels apart, each broken once, making one winding corridor.
             const int ring = std::min({x, y, w - 1 - x, h - 1 - y});
             // The ring number is the distance to the nearest edge, and odd rings are walls. On a
             // 64 x 64 picture ring 1 is a wall except at (2, 1), where x == ring + 1 and y ==
             // ring.
             return ring % 2 == 1 && !(x == ring + 1 && y == ring);
         }},
    };
    for (const Pattern& p : patterns) {
        // The sizes cover single pixels, single rows and columns, and widths just off a multiple
        // of sixteen, such as 17 and 65.
        for (auto [w, h] : {std::pair{1, 1}, std::pair{1, 17}, std::pair{17, 1}, std::pair{64, 64}, std::pair{65, 63},
                            std::pair{130, 7}}) {
            SCOPED_TRACE(::testing::Message() << p.name << " " << w << "x" << h);
            expectSameAsReference(patternArt(w, h, p.isLine));
        }
    }
}

TEST(RegionMap, LabellingIntoASeparateBufferLeavesTheLineArtAlone)
{
    // Rows of a width that is not a multiple of the sixteen pixels thresholded at a time.
    const int w = 1030, h = 64;
    std::vector<std::uint32_t> art(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            art[std::size_t(y) * w + x] = (x % 97 == 0 || (y * 7 + x) % 211 == 0) ? 0xFF000000u : 0x10000000u;
    const auto original = art;
    std::vector<std::uint32_t> thresholded(art.size());
    RegionMap separate;
    // The thresholded picture goes to the second buffer, and the first is only read.
    separate.rebuild(art.data(), thresholded.data(), w, h);
    EXPECT_EQ(art, original);
    // This call overwrites the art, so the comparison with the original has to come before it.
    RegionMap inPlace = RegionMap::thresholdAndLabel(art.data(), w, h);
    EXPECT_EQ(art, thresholded);
    EXPECT_EQ(separate.regionCount(), inPlace.regionCount());
    EXPECT_TRUE(std::equal(separate.words().begin(), separate.words().end(), inPlace.words().begin()));
}
