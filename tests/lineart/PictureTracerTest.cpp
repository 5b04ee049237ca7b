// Tracing a drawing into even line art at one master density and resampling it to the others,
// on small synthetic drawings: black outlines on a transparent page.

#include "lineart/PictureTracer.hpp"
#include "lineart/LineArt.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using lineart::LineArt;
using lineart::PictureTracer;
using lineart::TraceOptions;

struct Page {
    int side;
    std::vector<std::uint8_t> rgba;
    explicit Page(int s) : side(s), rgba(std::size_t(s) * std::size_t(s) * 4, 0) {}
    void ink(int left, int top, int right, int bottom)
    {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                rgba[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4 + 3] = 255;
    }
    // A square outline, `width` thick, with an opening of `gap` pixels in its right side.
    void square(int left, int top, int size, int width, int gap)
    {
        ink(left, top, left + size, top + width);
        ink(left, top + size - width, left + size, top + size);
        ink(left, top, left + width, top + size);
        const int middle = top + size / 2;
        ink(left + size - width, top, left + size, middle - gap / 2);
        ink(left + size - width, middle + (gap + 1) / 2, left + size, top + size);
    }
};

std::size_t regions(int side, std::vector<std::uint8_t> coverage)
{
    return LineArt(side, side, std::move(coverage)).regionAreas().size();
}

TEST(PictureTracer, ClosesGapsAChildWouldSeeAsClosedAndKeepsTheSameRegionsAtEveryDensity)
{
    // Master at scale 2 of a 160-point page: sizes below are master pixels.
    struct Case {
        const char* what;
        int gap;
        std::size_t regions; // the background included
    } cases[] = {
        {"a closed square is the background and its inside", 0, 2},
        {"a 4-point opening is closed", 8, 2},
        {"a 20-point opening stays open: one region", 40, 1},
    };
    for (const auto& c : cases) {
        Page page(320);
        page.square(60, 60, 200, 4, c.gap);
        TraceOptions options;
        options.floor = 50;
        auto traced = PictureTracer::trace(page.rgba.data(), page.side, page.side, options);
        EXPECT_EQ(regions(traced.width, traced.coverage), c.regions) << c.what;
        for (int density : {1, 3}) {
            int width = 0, height = 0;
            auto resampled
                = PictureTracer::resample(traced.coverage, traced.width, traced.height, 2, density, width, height);
            EXPECT_EQ(width, 160 * density) << c.what;
            EXPECT_EQ(regions(width, resampled), c.regions) << c.what << " at density " << density;
        }
    }
}

TEST(PictureTracer, MergesAreasUnderTheFloorAndDrawsEvenLines)
{
    // A square with a hairline wall cutting off a strip along its left side: the strip's open
    // area is under the floor, so it leaves no region of its own (the wall stays a drawn detail
    // and the strip is inked over), and the outline comes out the set weight.
    Page page(320);
    page.square(40, 40, 240, 12, 0);
    page.ink(90, 40, 92, 280);
    TraceOptions options;
    options.floor = 2000;
    auto traced = PictureTracer::trace(page.rgba.data(), page.side, page.side, options);
    EXPECT_EQ(regions(traced.width, traced.coverage), 2u);
    // The outline's right side, across one row halfway down.
    int width = 0;
    for (int x = 160; x < traced.width; ++x)
        width += traced.coverage[std::size_t(160 * traced.width + x)] > LineArt::borderThreshold ? 1 : 0;
    EXPECT_GE(width, 18); // 10 points at scale 2, give or take the soft edge
    EXPECT_LE(width, 22);
}

TEST(PictureTracer, InksOverThinStripsWhateverTheirArea)
{
    // A square outlined twice: once the lines are redrawn 10 points wide, the strip between the two
    // outlines is the spacing less about 8 points. Its area is far over the floor, but a strip under
    // 4 points wide on average is a white hairline no finger can colour, and one that resampling can
    // pinch shut at 1x only; a wider one is a region of its own at every density.
    struct Case {
        const char* what;
        int spacing;         // master pixels between the outlines
        std::size_t regions; // the background and the inside included
    } cases[] = {
        {"outlines 12.5 points apart leave a strip under 4 points wide, inked over", 25, 2},
        {"outlines 15 points apart leave a strip that stays a region", 30, 3},
    };
    for (const auto& c : cases) {
        Page page(320);
        page.square(40, 40, 240, 4, 0);
        page.square(44 + c.spacing, 44 + c.spacing, 240 - 2 * (4 + c.spacing), 4, 0);
        TraceOptions options;
        options.floor = 50;
        auto traced = PictureTracer::trace(page.rgba.data(), page.side, page.side, options);
        for (int density : {1, 2, 3}) {
            int width = 0, height = 0;
            auto coverage = density == 2
                ? traced.coverage
                : PictureTracer::resample(traced.coverage, traced.width, traced.height, 2, density, width, height);
            EXPECT_EQ(regions(160 * density, coverage), c.regions) << c.what << " at density " << density;
        }
    }
}

} // namespace
