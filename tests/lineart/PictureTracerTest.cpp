// Tracing a drawing into even line art at one master density and resampling it to the others,
// on small synthetic drawings: black outlines on a transparent page.

#include "lineart/PictureTracer.hpp"
#include "lineart/LineArt.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace {

using lineart::LineArt;
using lineart::PictureTracer;
using lineart::TraceOptions;
using lineart::TraceResult;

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
    // A stroke `width` thick with round ends from (x0, y0) to (x1, y1).
    void stroke(double x0, double y0, double x1, double y1, double width)
    {
        const double dx = x1 - x0, dy = y1 - y0, length2 = dx * dx + dy * dy;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const double t = std::clamp(((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / length2, 0.0, 1.0);
                const double ex = x + 0.5 - (x0 + t * dx), ey = y + 0.5 - (y0 + t * dy);
                if (ex * ex + ey * ey <= width * width / 4)
                    rgba[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4 + 3] = 255;
            }
    }
};

// Groups of line pixels, joined through all eight neighbours.
int inkPieces(int side, const std::vector<std::uint8_t>& coverage)
{
    std::vector<std::uint8_t> seen(coverage.size(), 0);
    int pieces = 0;
    for (std::size_t start = 0; start < coverage.size(); ++start) {
        if (seen[start] || coverage[start] <= LineArt::borderThreshold)
            continue;
        ++pieces;
        std::vector<std::size_t> stack{start};
        seen[start] = 1;
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const int x = int(i) % side, y = int(i) / side;
            for (int ny = std::max(0, y - 1); ny <= std::min(side - 1, y + 1); ++ny)
                for (int nx = std::max(0, x - 1); nx <= std::min(side - 1, x + 1); ++nx) {
                    const std::size_t n = std::size_t(ny) * std::size_t(side) + std::size_t(nx);
                    if (!seen[n] && coverage[n] > LineArt::borderThreshold) {
                        seen[n] = 1;
                        stack.push_back(n);
                    }
                }
        }
    }
    return pieces;
}

std::size_t regions(int side, std::vector<std::uint8_t> coverage)
{
    return LineArt(side, side, std::move(coverage)).regionAreas().size();
}

// The regions of a square master traced at density 2 once it is resampled to `density`.
std::size_t regionsAtDensity(const TraceResult& traced, int density)
{
    if (density == 2)
        return regions(traced.width, traced.coverage);
    int width = 0, height = 0;
    auto coverage = PictureTracer::resample(traced.coverage, traced.width, traced.height, 2, density, width, height);
    return regions(width, std::move(coverage));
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
        for (int density : {1, 2, 3})
            EXPECT_EQ(regionsAtDensity(traced, density), c.regions) << c.what << " at density " << density;
    }
}

TEST(PictureTracer, GapsBetweenTheTilesOfAColouredDrawingAreOneSurfaceNotThePage)
{
    // Four coloured tiles with the page showing 24 points wide between them, as on a puzzle cube:
    // the gaps are one surface of the drawing, so a tap on them does not colour the whole page.
    // Tiles far apart are separate shapes on the page.
    struct Case {
        const char* what;
        int gap;             // master pixels between the tiles
        std::size_t regions; // the page included
    } cases[] = {
        {"gaps 24 points wide are a surface of their own", 48, 6},
        {"gaps 50 points wide are the page", 100, 5},
    };
    for (const auto& c : cases) {
        Page page(400);
        const int tile = (400 - 80 - c.gap) / 2;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < 2; ++column) {
                const int left = 40 + column * (tile + c.gap), top = 40 + row * (tile + c.gap);
                for (int y = top; y < top + tile; ++y)
                    for (int x = left; x < left + tile; ++x) {
                        std::uint8_t* p = &page.rgba[(std::size_t(y) * 400 + std::size_t(x)) * 4];
                        p[0] = std::uint8_t(60 + 60 * row);
                        p[1] = std::uint8_t(200 - 60 * column);
                        p[2] = 90;
                        p[3] = 255;
                    }
            }
        TraceOptions options;
        options.style = TraceOptions::Style::Shapes;
        options.floor = 50;
        options.surfaceFloor = 1000;
        const auto traced = PictureTracer::trace(page.rgba.data(), page.side, page.side, options);
        EXPECT_EQ(regions(traced.width, traced.coverage), c.regions) << c.what;
    }
}

TEST(PictureTracer, ASharpTipLeavesNoCapFloatingOffIt)
{
    // A star's point (36 degrees) drawn with a stroke 16 points wide: closing small gaps pulls the border between
    // the spike and the page back from its narrow point, and the end of the stroke beyond it must
    // not float off as a cap of its own: the outline closes the point, in one piece of ink.
    Page page(320);
    page.stroke(160, 30, 79, 280, 32);
    page.stroke(160, 30, 241, 280, 32);
    page.stroke(79, 280, 241, 280, 32);
    TraceOptions options;
    options.floor = 50;
    const auto traced = PictureTracer::trace(page.rgba.data(), page.side, page.side, options);
    EXPECT_EQ(regions(traced.width, traced.coverage), 2u);
    EXPECT_EQ(inkPieces(traced.width, traced.coverage), 1);
}

TEST(PictureTracer, PageShutInByStringsThatMeetJoinsThePageAtEveryDensity)
{
    // Two coloured balloons on a transparent page, their black strings meeting at a knot below
    // them: the page between the strings and the balloons' bottoms is the page, not a region of
    // its own, and the strings are still drawn. A coloured part drawn between the strings is a
    // part and stays one.
    struct Case {
        const char* what;
        bool filledBetween;
        std::size_t regions; // the page included
    } cases[] = {
        {"the page between the strings joins the page", false, 3},
        {"a coloured part between the strings stays a part", true, 4},
    };
    const int side = 600;
    for (const auto& c : cases) {
        Page page(side);
        auto paint = [&](int x, int y, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
            std::uint8_t* p = &page.rgba[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4];
            p[0] = r;
            p[1] = g;
            p[2] = b;
            p[3] = 255;
        };
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                bool inBalloon = false;
                for (int cx : {220, 380}) {
                    const double dx = x + 0.5 - cx, dy = y + 0.5 - 150;
                    if (dx * dx + dy * dy <= 75 * 75) {
                        paint(x, y, cx < 300 ? 230 : 60, 80, cx < 300 ? 80 : 220);
                        inBalloon = true;
                    }
                }
                // Between the strings, from the balloons' bottoms down to the knot.
                const double spread = 80 * (430 - (y + 0.5)) / 205;
                if (c.filledBetween && !inBalloon && y > 200 && std::abs(x + 0.5 - 300) < spread)
                    paint(x, y, 240, 220, 60);
            }
        page.stroke(220, 225, 300, 430, 8);
        page.stroke(380, 225, 300, 430, 8);
        page.stroke(300, 430, 300, 560, 8);
        TraceOptions options;
        options.style = TraceOptions::Style::Shapes;
        options.floor = 50;
        const auto traced = PictureTracer::trace(page.rgba.data(), page.side, page.side, options);
        for (int density : {1, 2, 3})
            EXPECT_EQ(regionsAtDensity(traced, density), c.regions) << c.what << " at density " << density;
        // A string, halfway down.
        EXPECT_GT(traced.coverage[std::size_t(328) * std::size_t(side) + 260], LineArt::borderThreshold) << c.what;
    }
}

TEST(PictureTracer, LineArtPageShutInByStringsBetweenFilledBalloonsJoinsThePageAtEveryDensity)
{
    // A black-and-white drawing of two balloons outlined 16 pixels thick, with strings half as
    // thick meeting at a knot below them, on a transparent page. Where the balloons are filled
    // (white), the page between the strings and the balloons is the page. Where they are drawn as
    // outlines only, the page shows through them as much as between the strings, and nothing
    // tells that area from a shape: it stays a region.
    struct Case {
        const char* what;
        std::uint8_t fill;   // the balloons' opacity inside their outline
        std::size_t regions; // the page included
    } cases[] = {
        {"between filled balloons the page joins the page", 255, 3},
        {"between balloons drawn as outlines only it stays a region", 0, 4},
    };
    const int side = 600;
    for (const auto& c : cases) {
        Page page(side);
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x)
                for (int cx : {220, 380}) {
                    const double dx = x + 0.5 - cx, dy = y + 0.5 - 150;
                    const double r = std::sqrt(dx * dx + dy * dy);
                    std::uint8_t* p = &page.rgba[(std::size_t(y) * std::size_t(side) + std::size_t(x)) * 4];
                    if (r <= 67) {
                        p[0] = p[1] = p[2] = 255;
                        p[3] = c.fill;
                    } else if (r <= 83) {
                        p[0] = p[1] = p[2] = 0;
                        p[3] = 255;
                    }
                }
        page.stroke(220, 232, 300, 430, 8);
        page.stroke(380, 232, 300, 430, 8);
        page.stroke(300, 430, 300, 560, 8);
        TraceOptions options;
        options.floor = 50;
        const auto traced = PictureTracer::trace(page.rgba.data(), page.side, page.side, options);
        for (int density : {1, 2, 3})
            EXPECT_EQ(regionsAtDensity(traced, density), c.regions) << c.what << " at density " << density;
        // A string, halfway down, is still drawn.
        EXPECT_GT(traced.coverage[std::size_t(331) * std::size_t(side) + 260], LineArt::borderThreshold) << c.what;
    }
}

TEST(PictureTracer, LineArtGapBetweenFilledLegsClosedAtItsEndStaysARegion)
{
    // A filled body on two filled legs, outlined, with a narrow gap between the legs that a short
    // stroke closes at their feet: the gap is see-through and lies between filled parts, but the
    // page meets it only across that short stroke, so it is a region a child colours, not page.
    Page page(400);
    auto box = [&](int left, int top, int right, int bottom) {
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) {
                const bool edge = x < left + 10 || x >= right - 10 || y < top + 10 || y >= bottom - 10;
                std::uint8_t* p = &page.rgba[(std::size_t(y) * 400 + std::size_t(x)) * 4];
                p[0] = p[1] = p[2] = edge ? 0 : 255;
                p[3] = 255;
            }
    };
    box(80, 40, 320, 180);
    box(90, 170, 185, 360);
    box(215, 170, 310, 360);
    page.stroke(181, 355, 219, 355, 10);
    TraceOptions options;
    options.floor = 50;
    const auto traced = PictureTracer::trace(page.rgba.data(), page.side, page.side, options);
    EXPECT_EQ(regions(traced.width, traced.coverage), 5u);
}

} // namespace
