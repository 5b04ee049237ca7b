/*
 * Sends touches and colour writes through a controller that links a saturation and brightness
 * square, a hue strip and a colour well. A drag on the square or the strip shows as a preview in
 * the well and is committed at the lift, and the controller reports it with an ended flag. A
 * colour set from code moves the views but is not reported. Panel builds the set and records the
 * reports. Repaints of the square end only when settle() has run, so a test calls it before it
 * reads the bitmap.
 */
#include "PickerTestWindow.hpp"

#include "picker/ColorPickerController.hpp"
#include "picker/PickerPaint.hpp"

#include <gtest/gtest.h>

#include <vector>

using foundation::Color;
using foundation::Point;
using foundation::Rect;
using picker::ColorPicker;
using picker::ColorPickerController;
using picker::ColorWell;
using picker::HuePicker;

namespace {

// The strip at (0, 0, 200, 20), the square at (0, 40, 200, 100) and the well at (220, 40, 40, 40).
struct Panel {
    // Members are initialised in the order of declaration: the window must exist before views are
    // added to it, and the three views before the controller that joins them.
    PickerTestWindow scene;
    std::shared_ptr<HuePicker> strip = scene.add<HuePicker>(Rect(0, 0, 200, 20));
    std::shared_ptr<ColorPicker> square = scene.add<ColorPicker>(Rect(0, 40, 200, 100));
    std::shared_ptr<ColorWell> well = scene.add<ColorWell>(Rect(220, 40, 40, 40));
    std::shared_ptr<ColorPickerController> controller = ColorPickerController::create(square, strip, well);
    struct Report {
        Color color;
        bool ended;
    };
    std::vector<Report> reports;

    Panel()
    {
        // The callback captures this, so a Panel has to stay where it was built.
        controller->onColorChange = [this](const Color& color, bool ended) { reports.push_back({color, ended}); };
    }

    // The well's left (committed) and right (preview) halves as drawn.
    std::pair<std::uint32_t, std::uint32_t> wellHalves()
    {
        // The well covers x 220 to 260, so its halves meet at 240. The samples lie 5 points in
        // from either side, at mid height, away from the dividing line.
        auto shot = scene.window->snapshot();
        return {shot->pixel(225, 60), shot->pixel(255, 60)};
    }
};

TEST(ColorPickerController, StartsFromTheSquaresColour)
{
    Panel p;
    // A fresh square is hue 0 with its handle at the black corner.
    EXPECT_EQ(p.well->color(), Color::fromHSB(0, 0, 0));
    EXPECT_EQ(p.strip->h(), 0);
    EXPECT_FALSE(p.well->previewColor());
}

TEST(ColorPickerController, WritingTheColourMovesHandleMarkerAndWellWithoutACallback)
{
    Panel p;
    const Color blue = Color::fromHSB(2.0 / 3, 0.5, 0.8);
    p.controller->setColor(blue);
    PickerTestWindow::settle();
    EXPECT_NEAR(p.square->currentPoint.x, 100, 1e-9);
    EXPECT_NEAR(p.square->currentPoint.y, 80, 1e-9);
    EXPECT_NEAR(p.square->h(), 2.0 / 3, 1e-12);
    EXPECT_NEAR(p.strip->currentPoint.x, 200 * 2.0 / 3, 1e-9);
    EXPECT_EQ(p.well->color(), blue);
    EXPECT_LE(channelDistance(p.wellHalves().first, blue.packedARGB()), 1);
    EXPECT_TRUE(p.reports.empty());
}

TEST(ColorPickerController, ADragOnTheSquarePreviewsInTheWellAndCommitsAtTheLift)
{
    Panel p;
    p.controller->setColor(Color::fromHSB(1.0 / 3, 1, 1));
    PickerTestWindow::settle();
    const Color committed = p.well->color();

    // Window y 90 is 50 points below the square's top, which is brightness 0.5. The x values 50,
    // 100 and 150 give saturations 0.25, 0.5 and 0.75.
    p.scene.down(50, 90);
    p.scene.move(100, 90);
    const Color dragged = Color::fromHSB(1.0 / 3, 0.5, 0.5);
    EXPECT_EQ(p.well->previewColor(), dragged);
    EXPECT_EQ(p.well->color(), committed);
    // Both halves are sampled in mid drag, as only then do the committed and the previewed colour
    // differ.
    auto [left, right] = p.wellHalves();
    EXPECT_LE(channelDistance(left, committed.packedARGB()), 1);
    EXPECT_LE(channelDistance(right, dragged.packedARGB()), 1);

    p.scene.up(150, 90);
    const Color last = Color::fromHSB(1.0 / 3, 0.75, 0.5);
    EXPECT_FALSE(p.well->previewColor());
    EXPECT_EQ(p.well->color(), last);
    EXPECT_LE(channelDistance(p.wellHalves().second, last.packedARGB()), 1);

    // Touch down, move and lift give one report each, and only the lift is marked as ended.
    ASSERT_EQ(p.reports.size(), 3u);
    EXPECT_FALSE(p.reports[0].ended);
    EXPECT_FALSE(p.reports[1].ended);
    EXPECT_TRUE(p.reports[2].ended);
    EXPECT_EQ(p.reports[2].color, last);
    EXPECT_NEAR(p.strip->h(), 1.0 / 3, 1e-12);
}

TEST(ColorPickerController, ADragOnTheStripKeepsSaturationAndBrightnessAndRepaintsTheSquare)
{
    Panel p;
    p.controller->setColor(Color::fromHSB(0, 0.5, 0.25));
    PickerTestWindow::settle();

    // On the 200 point strip, x 20, 60 and 100 are the hues 0.1, 0.3 and 0.5.
    p.scene.down(20, 10);
    p.scene.move(60, 10);
    p.scene.up(100, 10);
    ASSERT_EQ(p.reports.size(), 3u);
    const double hues[] = {0.1, 0.3, 0.5};
    for (std::size_t i = 0; i < 3; ++i) {
        auto hsba = *p.reports[i].color.hsba();
        EXPECT_NEAR(hsba.hue, hues[i], 1e-9) << i;
        EXPECT_NEAR(hsba.saturation, 0.5, 1e-9) << i;
        EXPECT_NEAR(hsba.brightness, 0.25, 1e-9) << i;
        EXPECT_EQ(p.reports[i].ended, i == 2) << i;
    }
    EXPECT_EQ(p.well->color(), p.reports[2].color);
    EXPECT_FALSE(p.well->previewColor());
    PickerTestWindow::settle();
    EXPECT_EQ(p.square->h(), 0.5);
    // The expected pixels come from the same paint function, so this checks that the square was
    // repainted with the last hue, not the paint formula itself.
    std::vector<std::uint32_t> expected(200 * 100);
    picker::paintSaturationBrightnessPixels(expected.data(), 200, 100, 0.5);
    EXPECT_EQ(p.square->image->pixels(), expected);
}

TEST(ColorPickerController, AGreyFromTheSquareSendsTheMarkerLeftButTheSquareKeepsItsHue)
{
    Panel p;
    p.controller->setColor(Color::fromHSB(0.6, 0.5, 0.5));
    PickerTestWindow::settle();

    // The lift at x -30 is held at the left edge, where saturation is 0. A grey has no hue of its
    // own and decomposes to hue 0, so the strip drops to 0. The square must not take that value
    // back, or the next drag would turn red.
    p.scene.down(0, 90);
    p.scene.up(-30, 90);
    EXPECT_EQ(p.strip->h(), 0);
    EXPECT_NEAR(p.square->h(), 0.6, 1e-12);

    p.reports.clear();
    // A touch that began on the square is followed past its bottom-right corner.
    p.scene.down(150, 100);
    // The point is held at the square's corner (200, 100), giving full saturation and brightness.
    // The report still has hue 0.6, and the strip returns to it.
    p.scene.up(260, 200);
    ASSERT_EQ(p.reports.size(), 2u);
    EXPECT_EQ(p.reports[1].color, Color::fromHSB(0.6, 1, 1));
    EXPECT_NEAR(p.strip->h(), 0.6, 1e-9);
}

TEST(ColorPickerController, ACancelledDragLeavesThePreviewUntilTheNextDragEnds)
{
    Panel p;
    p.scene.down(100, 90);
    // A cancel does not count as the end of a drag, so nothing clears the preview here. The tap
    // below ends with a lift, which does.
    p.scene.cancel(100, 90);
    EXPECT_TRUE(p.well->previewColor());
    p.scene.tap(50, 90);
    EXPECT_FALSE(p.well->previewColor());
}

TEST(ColorPickerController, ANewWellBringsStripAndSquareToItsColour)
{
    Panel p;
    auto other = p.scene.add<ColorWell>(Rect(220, 100, 40, 40));
    // A new well starts cyan.
    p.controller->setColorWell(other);
    // The new well's colour wins over the one the controller had: cyan is hue 0.5 at full
    // saturation and brightness, which puts the handle in the corner (200, 100).
    PickerTestWindow::settle();
    EXPECT_NEAR(p.strip->h(), 0.5, 1e-12);
    EXPECT_NEAR(p.square->h(), 0.5, 1e-12);
    EXPECT_EQ(p.square->currentPoint, (Point{200, 100}));
    EXPECT_EQ(p.controller->color(), Color(0, 1, 1));
    EXPECT_TRUE(p.reports.empty());
}

TEST(ColorPickerController, ViewsOutlivingTheControllerCallNothing)
{
    Panel p;
    auto square = p.square;
    // The panel still owns the views, so they go on receiving touches. Their callbacks must cope
    // with a controller that is gone; the taps hit the square and then the strip.
    p.controller.reset();
    p.scene.tap(50, 90);
    p.scene.tap(50, 10);
    EXPECT_TRUE(p.reports.empty());
    PickerTestWindow::settle();
}

} // namespace
