#include "Grids.hpp"

#include "engine/DrawingCanvas.hpp"
#include "engine/FillPattern.hpp"
#include "engine/PixelKernels.hpp"

#include <gtest/gtest.h>

#include <cmath>

using namespace engine;
using foundation::Color;

namespace {

constexpr std::uint32_t W = 0xFFFFFFFF, B = 0xFF000000;
const Color red(1, 0, 0, 1);
const Color blue(0, 0, 1, 1);

// A picture of 120 x 80 points at the given density: a ring of 3-point lines around (30, 40)
// with a radius of 26 points, and a vertical line at x = 70. Its regions are the disc, the
// outside left of the line, and the right part.
graphics::ImagePtr ringArt(int scale)
{
    const int w = 120 * scale, h = 80 * scale;
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h), 0);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const double px = (x + 0.5) / scale, py = (y + 0.5) / scale;
            const double ring = std::abs(std::hypot(px - 30, py - 40) - 26);
            if (ring < 1.5 || std::abs(px - 70) < 1.5)
                pixels[std::size_t(y) * std::size_t(w) + std::size_t(x)] = B;
        }
    }
    return graphics::Image::make(w, h, std::move(pixels), scale);
}

std::unique_ptr<DrawingCanvas> prepareRing(int scale, const graphics::ImagePtr& coloured = nullptr)
{
    auto canvas = DrawingCanvas::processPicture(ringArt(scale), coloured, true, 4.0);
    EXPECT_TRUE(canvas);
    return canvas;
}

std::uint32_t at(const DrawingCanvas& c, int x, int y)
{
    return c.imageData()[std::size_t(y) * std::size_t(c.imageWidth()) + std::size_t(x)];
}

int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int d = 0;
    for (int shift : {16, 8, 0})
        d += std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF));
    return d;
}

} // namespace

// A tile is laid from the picture's corner (or its origin), whatever region it fills, and a
// second fill with the same tile clears the region.
TEST(FillTileKernel, LaysTheTileFromItsOriginInsideTheRegionOnly)
{
    const std::vector<std::string> rows{"....#.......", "....#.......", "....#.......", "....#......."};
    const std::vector<std::uint32_t> words{0xFF000001, 0xFF000002, 0xFF000003, 0xFF000004, 0xFF000005, 0xFF000006};
    for (int originX : {0, 5, -2}) {
        auto grid = engine::testing::lineArt(rows);
        RegionMap map = RegionMap::thresholdAndLabel(grid.pixels.data(), grid.width, grid.height);
        const FillTile tile{words, 3, 2, originX, 1};
        ASSERT_EQ(fillRegion(grid.pixels.data(), map, 7, 2, tile), FillOutcome::Painted);
        for (int y = 0; y < grid.height; ++y) {
            for (int x = 0; x < grid.width; ++x) {
                const std::uint32_t got = grid.pixels[std::size_t(y * grid.width + x)];
                const int tx = ((x - originX) % 3 + 3) % 3, ty = ((y - 1) % 2 + 2) % 2;
                const std::uint32_t want = x < 4 ? W : x == 4 ? B : words[std::size_t(ty * 3 + tx)];
                EXPECT_EQ(got, want) << "origin " << originX << " at " << x << "," << y;
            }
        }
        EXPECT_EQ(fillRegion(grid.pixels.data(), map, 7, 2, tile), FillOutcome::Cleared);
        EXPECT_EQ(grid.pixels[std::size_t(7)], W);
        EXPECT_EQ(fillRegion(grid.pixels.data(), map, 4, 2, tile), FillOutcome::Ignored);
    }
}

// Every kind at every density: the disc is filled to its lines and not a pixel beyond, every
// pixel of it is opaque colour (none left white), the pattern covers about the same share of
// the disc at 1x, 2x and 3x, and the same tap again gives back the picture as it was.
TEST(FillPattern, StaysInsideItsLinesAtEveryDensityAndTheSameTapClearsIt)
{
    const std::uint32_t word = red.packedARGB();
    const std::uint32_t tint = FillPattern::tintOf(word);
    for (FillKind kind : allFillKinds) {
        double shareAt1x = -1;
        for (int scale : {1, 2, 3}) {
            SCOPED_TRACE(std::string(name(kind)) + " at " + std::to_string(scale) + "x");
            auto canvas = prepareRing(scale);
            const std::vector<std::uint32_t> blank(canvas->imageData(),
                                                   canvas->imageData() + canvas->imageWidth() * canvas->imageHeight());
            const int cx = 30 * scale, cy = 40 * scale;
            const std::uint32_t disc = canvas->regions().regionAt(cx, cy);
            ASSERT_TRUE(canvas->fillRegion(cx, cy, red, kind));
            int inDisc = 0, nearColour = 0, wrong = 0;
            for (int y = 0; y < canvas->imageHeight(); ++y) {
                for (int x = 0; x < canvas->imageWidth(); ++x) {
                    const std::uint32_t region = canvas->regions().regionAt(x, y), got = at(*canvas, x, y);
                    if (region != disc) {
                        wrong += got != blank[std::size_t(y * canvas->imageWidth() + x)];
                        continue;
                    }
                    ++inDisc;
                    wrong += (got >> 24) != 0xFF || got == W;
                    nearColour += channelDistance(got, word) < channelDistance(got, tint);
                }
            }
            EXPECT_EQ(wrong, 0);
            const double share = double(nearColour) / inDisc;
            if (kind == FillKind::Plain)
                EXPECT_EQ(share, 1.0);
            else if (kind != FillKind::Rainbow) {
                EXPECT_GT(share, 0.1);
                EXPECT_LT(share, 0.7);
            }
            if (scale == 1)
                shareAt1x = share;
            else
                EXPECT_NEAR(share, shareAt1x, 0.06);

            ASSERT_TRUE(canvas->fillRegion(cx, cy, red, kind));
            EXPECT_TRUE(std::equal(blank.begin(), blank.end(), canvas->imageData()));
        }
    }
}

// The saved picture is only pixels: a picture reopened from them still knows the fill in a
// region, because the same kind and colour pour exactly the same words again. Another colour
// or another kind replaces the fill instead of clearing it.
TEST(FillPattern, TheSameFillIsRecognisedOnAReopenedPictureAndAnotherOneReplacesIt)
{
    const int scale = 2, cx = 60, cy = 80;
    auto first = prepareRing(scale);
    ASSERT_TRUE(first->fillRegion(cx, cy, red, FillKind::Hearts));
    auto reopened = prepareRing(scale, first->image());
    EXPECT_NE(at(*reopened, cx, cy), W);
    ASSERT_TRUE(reopened->fillRegion(cx, cy, red, FillKind::Hearts));
    EXPECT_FALSE(reopened->hasColouring());

    struct Case {
        Color color;
        FillKind kind;
    };
    for (const Case& other : {Case{blue, FillKind::Hearts}, Case{red, FillKind::Stars}, Case{red, FillKind::Plain},
                              Case{red, FillKind::Rainbow}}) {
        auto canvas = prepareRing(scale, first->image());
        ASSERT_TRUE(canvas->fillRegion(cx, cy, other.color, other.kind));
        EXPECT_TRUE(canvas->hasColouring()) << name(other.kind);
        auto expected = prepareRing(scale);
        ASSERT_TRUE(expected->fillRegion(cx, cy, other.color, other.kind));
        EXPECT_TRUE(
            std::equal(expected->image()->pixels().begin(), expected->image()->pixels().end(), canvas->imageData()))
            << name(other.kind);
    }
}

// The rainbow runs from red at the region's left edge to violet at its right, whatever colour
// is chosen, so it is the same fill in any colour.
TEST(FillPattern, RainbowSpansTheRegionsBox)
{
    auto canvas = prepareRing(1);
    const PixelBox box = regionBox(canvas->regions(), canvas->regions().regionAt(30, 40));
    ASSERT_TRUE(canvas->fillRegion(30, 40, blue, FillKind::Rainbow));
    EXPECT_LT(channelDistance(at(*canvas, box.x0 + 1, 40), rainbowWord(0)), 40);
    EXPECT_LT(channelDistance(at(*canvas, box.x1 - 2, 40), rainbowWord(5.0 / 6)), 40);
    EXPECT_EQ(at(*canvas, 30, box.y0 + 1), at(*canvas, 30, box.y1 - 2));
    ASSERT_TRUE(canvas->fillRegion(30, 40, red, FillKind::Rainbow));
    EXPECT_FALSE(canvas->hasColouring());
}

// The rainbow brush keeps to the region it starts in as the plain brush does, and its colour
// changes along the stroke: red where it starts, another colour far along it.
TEST(RainbowBrush, ChangesColourAlongTheStrokeAndStaysInItsRegion)
{
    for (bool smartBorders : {true, false}) {
        SCOPED_TRACE(smartBorders ? "smart borders" : "lines on top");
        auto canvas = DrawingCanvas::processPicture(ringArt(2), nullptr, smartBorders, 6.0);
        ASSERT_TRUE(canvas);
        // From inside the right part leftwards over the line at x = 70 and on to the left part.
        canvas->beginStroke({110, 20}, blue, BrushKind::Rainbow);
        for (int x = 109; x >= 60; --x)
            canvas->continueStroke({double(x), 20});
        ASSERT_TRUE(canvas->endStroke({60, 20}));
        // Pixel 220 is 110.25 points along, under the first few points of the stroke; pixel 150
        // is 35 points further on.
        EXPECT_LT(channelDistance(at(*canvas, 220, 40), rainbowWord(0)), 20);
        const std::uint32_t far = at(*canvas, 150, 40);
        EXPECT_LT(channelDistance(far, rainbowWord(35.0 / DrawingCanvas::rainbowBrushPeriod)), 20);
        EXPECT_GT(channelDistance(far, rainbowWord(0)), 60);
        EXPECT_EQ(at(*canvas, 140, 40), B); // the line
        EXPECT_EQ(at(*canvas, 130, 40) == W, smartBorders);
        EXPECT_EQ(at(*canvas, 220, 60), W); // beyond the brush's reach
    }
}

// The live stroke shows one colour, so the rainbow brush's is merged every twelve points and
// shows the colour its end has reached; two fingers still take the whole stroke out.
TEST(RainbowBrush, MergesOftenShowsItsEndsColourAndCanBeTakenOutWhole)
{
    auto canvas = DrawingCanvas::processPicture(ringArt(1), nullptr, true, 6.0);
    ASSERT_TRUE(canvas);
    const graphics::ImagePtr before = canvas->image();
    canvas->beginStroke({110, 10}, blue, BrushKind::Rainbow);
    EXPECT_EQ(canvas->liveStrokeColor().packedARGB(), rainbowWord(0));
    std::vector<int> mergedAt;
    for (int i = 1; i <= 50; ++i) {
        if (canvas->continueStroke({110, 10.0 + i}))
            mergedAt.push_back(i);
    }
    EXPECT_EQ(mergedAt, (std::vector<int>{12, 24, 36, 48}));
    EXPECT_EQ(canvas->liveStrokeColor().packedARGB(), rainbowWord(50 / DrawingCanvas::rainbowBrushPeriod));
    ASSERT_TRUE(canvas->cancelStroke());
    EXPECT_TRUE(std::equal(before->pixels().begin(), before->pixels().end(), canvas->imageData()));
}
