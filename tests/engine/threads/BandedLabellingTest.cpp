// Pictures large enough to be labelled on two threads, which label bands of rows on their own and
// join them at the seams: the result must be the one-thread result, whatever crosses a seam.

#include "engine/Grids.hpp"

#include "engine/PixelKernels.hpp"
#include "engine/RegionMap.hpp"

#include <gtest/gtest.h>

#include <random>

using namespace engine;
using engine::testing::referenceLabels;

namespace {

// 1024 pixels wide and just tall enough for two threads; the odd height makes the bands differ.
// The middle row is the first row of a band whatever the number of bands, as long as it is even.
constexpr int width = 1024;
constexpr int height = int(RegionMap::parallelPixelCount / width) + 1;
constexpr int seam = height / 2;

struct SeamCase {
    const char* name;
    bool (*isLine)(int x, int y);
    std::uint32_t regionLimit;
};

void expectSameAsReference(const SeamCase& c)
{
    std::vector<std::uint32_t> art(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            art[std::size_t(y) * width + std::size_t(x)] = c.isLine(x, y) ? 0xFF000000u : 0x20000000u;
    std::vector<std::uint32_t> thresholded = art;
    threshold(thresholded);
    // Ids past the limit are written as border.
    std::vector<std::uint32_t> expected = referenceLabels(thresholded, width, height);
    std::uint32_t referenceRegions = 0;
    for (std::uint32_t& word : expected) {
        if (word != RegionMap::blackColor)
            referenceRegions = std::max(referenceRegions, word - RegionMap::blackColor);
        if (word - RegionMap::blackColor > c.regionLimit)
            word = RegionMap::blackColor;
    }

    RegionMap map = RegionMap::thresholdAndLabel(art.data(), width, height, c.regionLimit);
    ASSERT_EQ(art, thresholded);
    ASSERT_EQ(std::vector<std::uint32_t>(map.words().begin(), map.words().end()), expected);
    EXPECT_EQ(map.overflowed(), referenceRegions > c.regionLimit);
    EXPECT_EQ(map.regionCount(), std::min(referenceRegions, c.regionLimit));
    // The runs of every region cover exactly its pixels, in raster order.
    std::vector<std::uint32_t> rebuilt(expected.size(), RegionMap::blackColor);
    for (std::uint32_t id = RegionMap::firstRegionId; map.isRegionId(id); ++id) {
        std::uint64_t count = 0;
        RegionRun previous{};
        for (const RegionRun& run : map.runsOf(id)) {
            EXPECT_TRUE(count == 0 || run.row > previous.row || (run.row == previous.row && run.begin >= previous.end));
            for (std::uint32_t x = run.begin; x < run.end; ++x)
                rebuilt[std::size_t(run.row) * width + x] = id;
            count += run.end - run.begin;
            previous = run;
        }
        EXPECT_EQ(map.pixelCount(id), count);
    }
    ASSERT_EQ(rebuilt, expected);
}

bool noise(int x, int y)
{
    // A fixed pseudo-random pattern, dense enough for thousands of small regions on the seam.
    std::uint32_t h = std::uint32_t(x) * 2654435761u ^ std::uint32_t(y) * 2246822519u;
    h ^= h >> 15;
    h *= 2246822519u;
    h ^= h >> 13;
    return h % 100 < 45;
}

} // namespace

TEST(BandedLabelling, AgreesWithPlainLabellerAcrossTheSeams)
{
    const std::uint32_t all = RegionMap::maxRegionCount;
    const SeamCase cases[] = {
        {"open picture: one region over both halves", [](int, int) { return false; }, all},
        {"teeth joined only at the bottom", [](int x, int y) { return x % 4 == 1 && y < height - 1; }, all},
        {"teeth joined only at the top", [](int x, int y) { return x % 4 == 1 && y > 0; }, all},
        {"line on the last row above the seam", [](int x, int y) { return y == seam - 1 && x > 0; }, all},
        {"line on the first row below the seam", [](int x, int y) { return y == seam && x < width - 1; }, all},
        {"arches closing below the seam",
         [](int x, int y) {
             // Each arch's inside starts above the seam and meets its neighbours' far below it.
             return (x % 64 == 0 && y > seam - 100 && y < height - 20) || (y == seam - 100 && x % 128 < 64);
         },
         all},
        {"staircase winding across the seam",
         [](int x, int y) {
             // Walls every 8 rows, each open at alternate ends: one corridor zigzags down.
             return y % 8 == 7 && ((y / 8) % 2 == 0 ? x < width - 2 : x > 1);
         },
         all},
        {"noise", noise, all},
        {"noise past a small id space", noise, 500},
    };
    for (const SeamCase& c : cases) {
        SCOPED_TRACE(c.name);
        expectSameAsReference(c);
    }
}

namespace {

// Everything a map tells its users, to compare two maps whole.
struct MapContents {
    std::vector<std::uint32_t> words;
    std::vector<std::vector<RegionRun>> runs;
    std::vector<std::uint64_t> pixels;
    bool overflowed;
    bool operator==(const MapContents&) const = default;
};

MapContents contents(const RegionMap& map)
{
    MapContents c{{map.words().begin(), map.words().end()}, {}, {}, map.overflowed()};
    for (std::uint32_t id = RegionMap::firstRegionId; map.isRegionId(id); ++id) {
        c.runs.emplace_back(map.runsOf(id).begin(), map.runsOf(id).end());
        c.pixels.push_back(map.pixelCount(id));
    }
    return c;
}

} // namespace

TEST(BandedLabelling, SameMapOnOneToFourThreads)
{
    const std::uint32_t all = RegionMap::maxRegionCount;
    const SeamCase cases[] = {
        // Every tooth is a region of its own within each band until the last row joins them all:
        // each seam merges hundreds of runs, and the roots found at the top must survive.
        {"comb joined at the bottom", [](int x, int y) { return x % 4 == 1 && y < height - 1; }, all},
        // Teeth of growing length: each joins its neighbour in a different band.
        {"comb of stairs", [](int x, int y) { return x % 2 == 1 && y < height - 1 - (x / 2) % (height - 1); }, all},
        // More provisional labels than one thread numbers between passes.
        {"noise", noise, all},
        {"noise past a small id space", noise, 500},
    };
    for (const SeamCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::uint32_t> art(std::size_t(width) * height);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                art[std::size_t(y) * width + std::size_t(x)] = c.isLine(x, y) ? 0xFF000000u : 0x20000000u;
        std::vector<std::uint32_t> picture(art.size());
        RegionMap one;
        one.setThreadCount(1);
        one.rebuild(art.data(), picture.data(), width, height, c.regionLimit);
        const MapContents expected = contents(one);
        for (std::size_t threads = 2; threads <= 4; ++threads) {
            SCOPED_TRACE(threads);
            RegionMap map;
            map.setThreadCount(threads);
            // Twice, so the kept working memory of the first labelling cannot leak into the second.
            for (int round = 0; round < 2; ++round) {
                map.rebuild(art.data(), picture.data(), width, height, c.regionLimit);
                ASSERT_TRUE(contents(map) == expected);
            }
        }
    }
}
