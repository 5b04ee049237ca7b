#include "Grids.hpp"

#include "engine/DrawingCanvas.hpp"
#include "engine/DrawingManager.hpp"
#include "engine/DrawingTools.hpp"
#include "engine/Stack.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <thread>

using namespace engine;
using foundation::Color;
using foundation::Point;
using foundation::Rect;

namespace {

constexpr std::uint32_t W = 0xFFFFFFFF, B = 0xFF000000;
// The brush colour of the strokes whose colour is not what they check: 0xFF996633 on the picture.
const Color brownPaint(0.6, 0.4, 0.2, 1);

// 40 x 20 pixels at scale 2 (20 x 10 points): region A left of the line at column 20, B right.
graphics::ImagePtr splitArt(int bitsPerComponent = 8)
{
    std::vector<std::string> rows(20, std::string(20, '.') + "#" + std::string(19, '.'));
    auto grid = engine::testing::lineArt(rows);
    return graphics::Image::make(grid.width, grid.height, grid.pixels, 2, bitsPerComponent);
}

std::unique_ptr<DrawingCanvas> prepare(bool smartBorders = true, const graphics::ImagePtr& coloured = nullptr)
{
    auto canvas = DrawingCanvas::processPicture(splitArt(), coloured, smartBorders, 4.0);
    EXPECT_TRUE(canvas);
    return canvas;
}

std::uint32_t at(const DrawingCanvas& c, int x, int y)
{
    return c.imageData()[std::size_t(y * c.imageWidth() + x)];
}

} // namespace

TEST(DrawingTools, RawValues)
{
    EXPECT_EQ(drawingToolsFromRawValue(0), DrawingTools::Fill);
    EXPECT_EQ(drawingToolsFromRawValue(1), DrawingTools::Pen);
    EXPECT_EQ(drawingToolsFromRawValue(2), DrawingTools::Sticker);
    EXPECT_EQ(drawingToolsFromRawValue(3), std::nullopt);
    EXPECT_EQ(drawingToolsFromRawValue(-1), std::nullopt);
    EXPECT_EQ(rawValue(DrawingTools::Pen), 1);
}

TEST(Stack, IsLastInFirstOut)
{
    Stack<int> stack;
    EXPECT_TRUE(stack.isEmpty());
    EXPECT_EQ(stack.pop(), std::nullopt);
    EXPECT_EQ(stack.peek(), std::nullopt);
    stack.push(1);
    stack.push(2);
    EXPECT_EQ(stack.count(), 2u);
    EXPECT_EQ(stack.peek(), 2);
    EXPECT_EQ(stack.pop(), 2);
    EXPECT_EQ(stack.pop(), 1);
    EXPECT_TRUE(stack.isEmpty());
}

TEST(DrawingManager, StartsBrownWithTheFillToolAndAWideBrush)
{
    auto& manager = DrawingManager::shared();
    EXPECT_EQ(manager.selectedColor(), Color(0.6, 0.4, 0.2, 1));
    EXPECT_EQ(manager.selectedTool(), DrawingTools::Fill);
    EXPECT_EQ(manager.lineWidth(), 70.0);
}

TEST(DrawingCanvas, PreparesBlackLinesOnWhiteAndLabelsRegions)
{
    auto canvas = prepare();
    EXPECT_EQ(canvas->imageWidth(), 40);
    EXPECT_EQ(canvas->imageHeight(), 20);
    EXPECT_EQ(canvas->imageScale(), 2);
    EXPECT_EQ(canvas->regions().regionCount(), 2u);
    EXPECT_EQ(canvas->regions().regionAt(39, 19), 0xFF000002u);
    EXPECT_EQ(at(*canvas, 0, 0), W);
    EXPECT_EQ(at(*canvas, 20, 5), B);
    EXPECT_FALSE(canvas->hasColouring());
    EXPECT_EQ(canvas->maskImage(), nullptr);
}

TEST(DrawingCanvas, SavedColouringGoesOverThePictureButNotTheMap)
{
    const std::uint32_t red = 0xFFFF0000;
    auto coloured = graphics::Image::make(40, 20, std::vector<std::uint32_t>(800, red), 2);
    auto plain = prepare();
    auto canvas = prepare(true, coloured);
    EXPECT_EQ(at(*canvas, 3, 3), red);
    EXPECT_EQ(canvas->image()->pixel(3, 3), red);
    EXPECT_TRUE(canvas->hasColouring());
    EXPECT_TRUE(std::equal(canvas->regions().words().begin(), canvas->regions().words().end(),
                           plain->regions().words().begin()));
}

TEST(DrawingCanvas, RefusesLineArtItCannotColour)
{
    EXPECT_EQ(DrawingCanvas::processPicture(nullptr, nullptr, true, 70), nullptr);
    EXPECT_EQ(DrawingCanvas::processPicture(splitArt(16), nullptr, true, 70), nullptr);
}

// A white page with dark lines and no transparency is read by its darkness: it gets the same
// two regions as the same lines drawn on a transparent page.
TEST(DrawingCanvas, OpaqueLineArtIsReadByItsDarkness)
{
    auto transparent = splitArt();
    std::vector<std::uint32_t> page(transparent->pixels());
    for (std::uint32_t& p : page)
        p = p >> 24 ? 0xFF202020u : W;
    auto opaque = graphics::Image::make(40, 20, page, 2);
    auto lines = DrawingCanvas::linesByDarkness(opaque);
    EXPECT_EQ(lines->pixel(0, 0), 0u);
    EXPECT_EQ(lines->pixel(20, 0) >> 24, 255u - 0x20u);
    EXPECT_EQ(lines->scale(), 2);
    EXPECT_EQ(DrawingCanvas::linesByDarkness(transparent), transparent);
    auto canvas = DrawingCanvas::processPicture(lines, nullptr, true, 4.0);
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->regions().regionCount(), 2u);
}

TEST(DrawingCanvas, MapsPointsToPixelsAndIgnoresTheOutside)
{
    auto canvas = prepare();
    struct Case {
        Point point;
        std::optional<PixelPoint> pixel;
    };
    const Case cases[] = {
        {{0, 0}, PixelPoint{0, 0}},     {{10.7, 5.2}, PixelPoint{21, 10}}, {{19.99, 9.99}, PixelPoint{39, 19}},
        {{20, 5}, std::nullopt},        // right edge
        {{5, 10}, std::nullopt},        // bottom edge
        {{-0.1, 5}, PixelPoint{0, 10}}, // truncation towards zero keeps it in column 0
        {{-0.6, 5}, std::nullopt},      {{NAN, 5}, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(canvas->pixelForPoint(c.point), c.pixel) << c.point.x << "," << c.point.y;
}

TEST(DrawingCanvas, FillPaintsClearsAndReportsNothingForALine)
{
    auto canvas = prepare();
    const Color red(1, 0, 0, 1);
    auto first = canvas->fillRegion(2, 2, red);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->pixel(0, 19), 0xFFFF0000u);
    EXPECT_EQ(first->pixel(21, 0), W);
    EXPECT_EQ(canvas->image(), first);
    EXPECT_TRUE(canvas->hasColouring());
    EXPECT_FALSE(canvas->fillRegion(20, 3, red));
    EXPECT_EQ(canvas->image(), first);
    ASSERT_TRUE(canvas->fillRegion(2, 2, red));
    EXPECT_FALSE(canvas->hasColouring());
}

TEST(DrawingCanvas, BrushTapLeavesADotOfTheLineWidth)
{
    auto canvas = prepare();
    canvas->beginStroke({5, 5}, Color(0, 0, 1, 1));
    auto image = canvas->endStroke({5, 5});
    ASSERT_TRUE(image);
    // Width 4 points at scale 2 is a dot of 8 pixels around pixel (10, 10).
    EXPECT_EQ(at(*canvas, 10, 10), 0xFF0000FFu);
    EXPECT_EQ(at(*canvas, 12, 10), 0xFF0000FFu);
    EXPECT_EQ(at(*canvas, 15, 10), W);
    EXPECT_EQ(canvas->pointsCount(), 0);
    EXPECT_FALSE(canvas->endStroke({5, 5})); // no stroke in progress
}

// The buffer a stroke's merge writes into is made on another thread while the stroke is drawn,
// and holds no picture until the merge copies it in: whether it was ready in time (a pause) or
// not (none), a dot in region B keeps region A's fill and every line pixel.
TEST(DrawingCanvas, AStrokeMergedIntoTheBufferMadeReadyKeepsTheRestOfThePicture)
{
    for (bool pause : {true, false}) {
        auto canvas = prepare();
        ASSERT_TRUE(canvas->fillRegion(2, 2, Color(1, 0, 0, 1)));
        canvas->beginStroke({15, 5}, Color(0, 0, 1, 1));
        if (pause)
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        ASSERT_TRUE(canvas->endStroke({15, 5}));
        EXPECT_EQ(at(*canvas, 30, 10), 0xFF0000FFu) << "pause " << pause;
        EXPECT_EQ(at(*canvas, 2, 2), 0xFFFF0000u) << "pause " << pause;
        EXPECT_EQ(at(*canvas, 20, 10), B) << "pause " << pause;
        EXPECT_EQ(at(*canvas, 39, 0), W) << "pause " << pause;
    }
}

TEST(DrawingCanvas, LongStrokeIsMergedEveryHundredPoints)
{
    auto canvas = prepare();
    canvas->beginStroke({1, 1}, brownPaint);
    std::vector<int> mergedAt;
    for (int i = 1; i <= 250; ++i) {
        if (canvas->continueStroke({1 + (i % 15) * 0.5, 1.0 + (i % 7)}))
            mergedAt.push_back(i);
    }
    EXPECT_EQ(mergedAt, (std::vector<int>{100, 200}));
    EXPECT_TRUE(canvas->endStroke({2, 2}));
}

TEST(DrawingCanvas, SmartBordersKeepTheStrokeInItsRegion)
{
    struct Case {
        bool smartBorders;
        std::uint32_t lineAfter;
        bool otherSidePainted;
    };
    for (const Case c : {Case{true, B, false}, Case{false, B, true}}) {
        auto canvas = prepare(c.smartBorders);
        canvas->beginStroke({2, 5}, brownPaint);
        canvas->continueStroke({18, 5});
        canvas->endStroke({2, 5});
        const std::uint32_t brown = 0xFF996633;
        EXPECT_EQ(at(*canvas, 10, 10), brown);
        EXPECT_EQ(at(*canvas, 20, 10), c.lineAfter);
        EXPECT_EQ(at(*canvas, 22, 10) == brown, c.otherSidePainted) << c.smartBorders;
        EXPECT_EQ(at(*canvas, 30, 10) == brown, c.otherSidePainted) << c.smartBorders;
        EXPECT_EQ(at(*canvas, 30, 0), W);
    }
}

TEST(DrawingCanvas, StrokeStartingOnALineOrOutsideKeepsThePreviousMask)
{
    auto canvas = prepare();
    EXPECT_EQ(canvas->maskRegion(), 0u);
    canvas->beginStroke({10.2, 5}, brownPaint); // on the line: the empty mask hides the stroke
    canvas->endStroke({12, 5});
    EXPECT_FALSE(canvas->hasColouring());
    canvas->beginStroke({15, 5}, brownPaint);
    canvas->endStroke({15, 5});
    EXPECT_EQ(canvas->maskRegion(), 0xFF000002u);
    for (Point outside : {Point{20, 5}, Point{-3, 2}, Point{5, 10}}) {
        canvas->beginStroke(outside, brownPaint);
        canvas->endStroke(outside);
        EXPECT_EQ(canvas->maskRegion(), 0xFF000002u);
    }
    EXPECT_EQ(at(*canvas, 5, 10), W); // region A never painted

    // The mask on screen is the region's box only, at one pixel per point: region B starts at
    // column 21, so its first column of 2 x 2 blocks is half in it.
    const auto mask = canvas->maskImage();
    ASSERT_TRUE(mask);
    EXPECT_EQ(canvas->maskBounds(), Rect(20, 0, 20, 20));
    EXPECT_EQ(mask->pixelWidth(), 10);
    EXPECT_EQ(mask->pixelHeight(), 10);
    EXPECT_EQ(mask->scale(), 1);
    EXPECT_EQ(mask->pixel(0, 5), 128u << 24);
    EXPECT_EQ(mask->pixel(1, 5), B);
}

TEST(DrawingCanvas, ImagesHandedOutNeverChangeAfterwards)
{
    // The picture's pixels live in its latest image; every kind of change must work on a copy.
    auto canvas = prepare(true, nullptr);
    const auto first = canvas->image();
    const auto firstPixels = first->pixels();
    canvas->fillRegion(0, 0, Color(0, 1, 0, 1));
    const auto filled = canvas->image();
    const auto filledPixels = filled->pixels();
    canvas->beginStroke({15, 5}, brownPaint);
    canvas->endStroke({18, 5});
    canvas->restoreImage(first);
    canvas->fillRegion(30, 5, Color(1, 0, 0, 1));
    EXPECT_EQ(first->pixels(), firstPixels);
    EXPECT_EQ(filled->pixels(), filledPixels);
    EXPECT_NE(canvas->image(), first);
    EXPECT_EQ(at(*canvas, 0, 0), W); // the restore took the first fill out again
}

TEST(DrawingCanvas, RestoreReplacesEveryPixel)
{
    auto canvas = prepare();
    canvas->fillRegion(0, 0, Color(0, 1, 0, 1));
    std::vector<std::uint32_t> snapshotPixels(800, 0xFF123456);
    snapshotPixels[0] = 0; // even a transparent pixel replaces what was there
    auto snapshot = graphics::Image::make(40, 20, snapshotPixels, 2);
    canvas->restoreImage(snapshot);
    EXPECT_EQ(std::vector<std::uint32_t>(canvas->imageData(), canvas->imageData() + 800), snapshotPixels);
    EXPECT_EQ(canvas->image(), snapshot);
}

// A sticker is placed in canvas points: at scale 2 its middle lands on twice the point, it
// becomes part of the one picture (lines beneath included), and an empty page is coloured.
TEST(DrawingCanvas, PlacesAStickerInCanvasPoints)
{
    auto canvas = prepare();
    ASSERT_FALSE(canvas->hasColouring());
    // 2 x 2 points of green, drawn over the line at column 20 (x = 10 points).
    const auto sticker = graphics::Image::make(2, 2, std::vector<std::uint32_t>(4, 0xFF00C000));
    const graphics::ImagePtr placed = canvas->placeSticker(*sticker, {{10, 5}, 4, 0});
    ASSERT_TRUE(placed);
    EXPECT_EQ(canvas->image(), placed);
    EXPECT_EQ(canvas->lastMergedPixels(), Rect(16, 6, 8, 8));
    for (int x : {18, 20, 21})
        EXPECT_EQ(at(*canvas, x, 10), 0xFF00C000u) << x;
    EXPECT_EQ(at(*canvas, 14, 10), W);
    EXPECT_EQ(at(*canvas, 20, 2), B);
    EXPECT_TRUE(canvas->hasColouring());
    // Off the picture nothing changes.
    EXPECT_FALSE(canvas->placeSticker(*sticker, {{-40, 5}, 4, 0}));
    EXPECT_EQ(canvas->image(), placed);
}
