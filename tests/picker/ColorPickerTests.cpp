/*
 * Tests the saturation and brightness square: how touches and colours move its handle, what it
 * reports, and how its bitmap is repainted. A new hue is painted on a worker into one of two
 * pictures, which is shown once the completion has run on the main queue. Hues written in the
 * meantime are folded into one further repaint. settle() lets this work finish, so pixels are
 * compared after it. Touches are reported through onColorChange, while writes from code are not.
 */
#include "PickerTestWindow.hpp"

#include "picker/ColorPicker.hpp"
#include "picker/PickerPaint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using foundation::Color;
using foundation::Point;
using foundation::Rect;
using picker::ColorPicker;

namespace {

// The square the bitmap of `hue` should hold at `width` x `height` pixels.
std::vector<std::uint32_t> expectedSquare(int width, int height, double hue)
{
    // The cast comes first so that the product is computed as std::size_t and not as int.
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
    picker::paintSaturationBrightnessPixels(pixels.data(), width, height, hue);
    return pixels;
}

// A square of 100 x 50 points at (50, 100) in the window.
struct Square {
    // The window is declared before the square because the square's initialiser adds it to that
    // window.
    PickerTestWindow scene;
    std::shared_ptr<ColorPicker> square = scene.add<ColorPicker>(Rect(50, 100, 100, 50));
    struct Report {
        Color color;
        bool ended;
    };
    std::vector<Report> reports;

    Square()
    {
        // The callback captures this, so a Square must not be moved after construction.
        square->onColorChange = [this](const Color& color, bool ended) { reports.push_back({color, ended}); };
    }
};

TEST(ColorPicker, TheHandleStaysOnEveryEdgeAndReportsTheEdgeValue)
{
    struct Case {
        Point window;
        Point handle;
        double saturation;
        double brightness;
    };
    // The handle is the window point less the square's origin (50, 100), held within 0 to 100 and
    // 0 to 50. For {75, 125} that is (25, 25), giving saturation 25 / 100 and brightness 25 / 50.
    // Brightness grows downwards, so the top edge is black.
    const Case cases[] = {
        {{75, 125}, {25, 25}, 0.25, 0.5}, {{10, 125}, {0, 25}, 0, 0.5}, // left of the square: grey
        {{400, 125}, {100, 25}, 1, 0.5},                                // right: full saturation
        {{150, 125}, {100, 25}, 1, 0.5},                                // on the right edge itself
        {{75, 20}, {25, 0}, 0.25, 0},                                   // above: black
        {{75, 290}, {25, 50}, 0.25, 1},                                 // below: full brightness
        {{75, 150}, {25, 50}, 0.25, 1},   {{-5, -5}, {0, 0}, 0, 0},     {{390, 290}, {100, 50}, 1, 1},
    };
    for (const auto& c : cases) {
        // A new square for each case lets the report count start at zero.
        Square s;
        s.square->setH(0.5);
        // The touch begins inside the square, so the square goes on receiving it when it moves
        // out. This gives the first of the two reports.
        s.scene.down(60, 110);
        s.scene.move(c.window.x, c.window.y);
        const auto where = testing::Message() << "window " << c.window.x << "," << c.window.y;
        EXPECT_EQ(s.square->currentPoint, c.handle) << where;
        EXPECT_DOUBLE_EQ(s.square->saturation(), c.saturation) << where;
        EXPECT_DOUBLE_EQ(s.square->brightness(), c.brightness) << where;
        ASSERT_EQ(s.reports.size(), 2u) << where;
        EXPECT_EQ(s.reports.back().color, Color::fromHSB(0.5, c.saturation, c.brightness)) << where;
        EXPECT_FALSE(s.reports.back().ended) << where;
        // The hue write above started a repaint, which is allowed to finish before the square is
        // destroyed.
        PickerTestWindow::settle();
    }
}

TEST(ColorPicker, TenHueWritesDuringOneRepaintGiveExactlyOneMoreForTheLast)
{
    Square s;
    s.square->setH(0.05);
    // The first repaint holds the lock until its completion runs on this thread, which only
    // happens when the main queue is drained below; every write here arrives during it.
    for (int i = 1; i <= 10; ++i)
        s.square->setH(0.05 + i * 0.08);
    // The flag records that another repaint is due, not how many hues were written, so ten writes
    // cost one repaint.
    EXPECT_TRUE(s.square->rerender);
    PickerTestWindow::settle();

    EXPECT_FALSE(s.square->rerender);
    // The first repaint shows the first picture and the next one the second. A third would have
    // switched back and set this flag again.
    EXPECT_FALSE(s.square->data1Shown) << "two repaints in all";
    // The first bitmap still holds the first hue; a third repaint would have painted it again.
    EXPECT_EQ(s.square->pickerImage1->image->pixels(), expectedSquare(100, 50, 0.05));
    EXPECT_EQ(s.square->pickerImage2->image->pixels(), expectedSquare(100, 50, 0.05 + 10 * 0.08));
    EXPECT_EQ(s.square->image, s.square->pickerImage2->image);
    EXPECT_TRUE(s.reports.empty());
}

TEST(ColorPicker, AColourOfTheSameHueMovesTheHandleWithoutARepaint)
{
    Square s;
    s.square->setColor(Color::fromHSB(0.25, 0.5, 0.5));
    PickerTestWindow::settle();
    const auto shown = s.square->image;
    ASSERT_TRUE(shown);

    // Only saturation, brightness and alpha change here. The handle goes to 0.2 * 100 = 20 and 0.9
    // * 50 = 45.
    s.square->setColor(Color::fromHSB(0.25, 0.2, 0.9, 0.4));
    // This is checked before settle(), since a repaint started by mistake would no longer be in
    // flight after it.
    EXPECT_EQ(dispatch::Idle::inFlight(), 0u);
    PickerTestWindow::settle();
    EXPECT_EQ(s.square->image, shown);
    EXPECT_NEAR(s.square->currentPoint.x, 20, 1e-9);
    EXPECT_NEAR(s.square->currentPoint.y, 45, 1e-9);
    EXPECT_DOUBLE_EQ(s.square->a(), 0.4);
    EXPECT_TRUE(s.reports.empty());
}

TEST(ColorPicker, AColourThatCannotBeDecomposedCountsAsAllOnes)
{
    Square s;
    s.square->setA(0.3);
    // A NaN component leaves the colour without a hue, saturation or brightness. The fallback of
    // ones also replaces alpha, so neither the 0.5 given here nor the earlier 0.3 survives, and
    // the handle lands in the far corner.
    s.square->setColor(Color(std::nan(""), 0, 0, 0.5));
    PickerTestWindow::settle();
    EXPECT_EQ(s.square->a(), 1);
    EXPECT_EQ(s.square->h(), 1);
    EXPECT_EQ(s.square->currentPoint, (Point{100, 50}));
    EXPECT_EQ(s.square->image->pixels(), expectedSquare(100, 50, 0)) << "hue 1 paints like hue 0";
}

TEST(ColorPicker, AlphaIsClampedRepaintsNothingAndReachesTheNextColour)
{
    Square s;
    s.square->setH(0.3);
    PickerTestWindow::settle();
    const auto shown = s.square->image;

    s.square->setA(2);
    EXPECT_EQ(s.square->a(), 1);
    EXPECT_EQ(dispatch::Idle::inFlight(), 0u);
    s.square->setA(-1);
    EXPECT_EQ(s.square->a(), 0);
    s.square->setA(0.5);
    // The tap is at (50, 25) inside the square, which is saturation 0.5 and brightness 0.5. It
    // gives two reports, one for touch down and one for the lift.
    s.scene.tap(100, 125);
    PickerTestWindow::settle();
    EXPECT_EQ(s.square->image, shown);
    ASSERT_EQ(s.reports.size(), 2u);
    EXPECT_EQ(s.reports[1].color, Color::fromHSB(0.3, 0.5, 0.5, 0.5));
    EXPECT_TRUE(s.reports[1].ended);
}

TEST(ColorPicker, AResizeRebuildsBothBitmapsAtTheTruncatedSize)
{
    Square s;
    // Two writes in a row cause two repaints, so both pictures exist before the resize.
    s.square->setH(0.6);
    s.square->setH(0.7);
    PickerTestWindow::settle();

    // 30.7 by 20.2 points become 30 by 20 pixels, as fractions are dropped and not rounded.
    s.square->setFrame(Rect(50, 100, 30.7, 20.2));
    PickerTestWindow::settle();
    for (const auto& picture : {s.square->pickerImage1, s.square->pickerImage2}) {
        EXPECT_EQ(picture->width, 30);
        EXPECT_EQ(picture->height, 20);
        EXPECT_EQ(picture->image->pixelWidth(), 30);
    }
    EXPECT_EQ(s.square->image->pixels(), expectedSquare(30, 20, 0.7));
}

TEST(ColorPicker, AResizeDuringARepaintWaitsForItToFinish)
{
    Square s;
    s.square->setH(0.2);
    // Sharing ownership of the picture keeps it alive for the checks below, even if the square
    // replaces its own.
    auto painting = s.square->pickerImage1;
    s.square->setFrame(Rect(50, 100, 40, 10));
    // The worker may be painting into the first bitmap right now: it keeps its size and memory.
    EXPECT_EQ(painting->width, 100);
    EXPECT_EQ(painting->height, 50);
    // This hue arrives while the first repaint still counts as running, so it is painted
    // afterwards, at the new size of 40 by 10.
    s.square->setH(0.4);
    PickerTestWindow::settle();

    EXPECT_EQ(s.square->pickerImage1->width, 40);
    EXPECT_EQ(s.square->pickerImage2->height, 10);
    EXPECT_EQ(s.square->image->pixels(), expectedSquare(40, 10, 0.4));
    EXPECT_FALSE(s.square->rerender);
}

TEST(ColorPicker, NothingIsPaintedWhileTheSquareHasNoWholePixel)
{
    // One dimension below 1 is enough to stop painting: 0.5 by 40 points truncates to a width of
    // 0, and 40 by 0.9 to a height of 0.
    for (const auto& frame : {Rect(0, 0, 0, 0), Rect(0, 0, 0.5, 40), Rect(0, 0, 40, 0.9)}) {
        PickerTestWindow scene;
        auto square = scene.add<ColorPicker>(frame);
        square->setH(0.5);
        square->setColor(Color(1, 0, 0));
        PickerTestWindow::settle();
        EXPECT_FALSE(square->pickerImage1);
        EXPECT_FALSE(square->image);
    }
}

TEST(ColorPicker, TheSnapshotAndTheHandleAreDrawn)
{
    Square s;
    s.square->setH(0);
    PickerTestWindow::settle();
    // A centre on half points puts both rings of the handle on whole pixel rows.
    s.square->currentPoint = {50.5, 25.5};
    // The handle was placed by writing the point directly, so the redraw is requested by hand.
    s.square->setNeedsDisplay();
    auto shot = s.scene.window->snapshot();
    const auto expected = expectedSquare(100, 50, 0);
    // Pixels are stored row by row, so (10, 10) is at 10 * 100 + 10 = 1010. The same point in the
    // window is offset by the square's origin (50, 100). Both samples lie well away from the
    // handle.
    EXPECT_EQ(shot->pixel(50 + 10, 100 + 10), expected[10 * 100 + 10]);
    EXPECT_EQ(shot->pixel(50 + 90, 100 + 40), expected[40 * 100 + 90]);
    // Above the centre: the white ring spans 5.5 to 4.5 points out, the black one 4.5 to 3.5.
    auto green = [&](int x, int y) { return (shot->pixel(x, y) >> 8) & 0xFF; };
    // The centre is at window y 125.5 and the middle of pixel row 120 at 120.5, which is 5 points
    // out and in the white ring. Row 121 is 4 points out and in the black one. The red square
    // behind has a green value of roughly 0x33 there, so neither check would pass without the
    // handle.
    EXPECT_GT(green(100, 120), 0xE0u) << "white ring";
    EXPECT_LT(green(100, 121), 0x20u) << "black ring";
}

} // namespace
