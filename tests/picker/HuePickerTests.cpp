/*
 * Drives a hue strip with simulated touches, direct writes and window snapshots, and checks the
 * stored hue, the marker geometry, the calls to its callback and the painted pixels. Strip bundles
 * a fresh window, a picker placed in it and a log of callback calls, so each test or table row
 * starts with an empty log. Touches are given in window points, while currentPoint and handleRect
 * use the strip's own coordinates: window x 150 is 50 in the strip.
 */
#include "PickerTestWindow.hpp"

#include "picker/HuePicker.hpp"
#include "picker/PickerPaint.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <utility>
#include <vector>

using foundation::Color;
using foundation::Rect;
using picker::HuePicker;

namespace {

// A strip 200 x 20 points placed at (100, 50) in the window.
struct Strip {
    // Must stay declared before strip, whose initializer calls scene.add; members are built in the
    // order of declaration.
    PickerTestWindow scene;
    std::shared_ptr<HuePicker> strip = scene.add<HuePicker>(Rect(100, 50, 200, 20));
    std::vector<std::pair<double, bool>> reports;

    Strip()
    {
        // The callback holds this, so a Strip must stay where it was built while its picker can
        // still report.
        strip->onHueChange = [this](double hue, bool ended) { reports.push_back({hue, ended}); };
    }
};

TEST(HuePicker, TouchesPickTheHueUnderTheFingerHeldToTheStripEnds)
{
    struct Case {
        double windowX;
        double hue;
        double markerX;
    };
    // The finger is followed beyond the strip once it went down on it.
    const Case cases[] = {
        {100, 0, 0}, {150, 0.25, 50}, {299, 0.995, 199}, {300, 1, 200}, {360, 1, 200}, {90, 0, 0}, {-40, 0, 0},
    };
    for (const auto& c : cases) {
        Strip s;
        // The touch down files the first report and the move the second, even in the row where the
        // move stays at 150.
        s.scene.down(150, 60);
        s.scene.move(c.windowX, 60);
        EXPECT_DOUBLE_EQ(s.strip->h(), c.hue) << "x " << c.windowX;
        EXPECT_EQ(s.strip->currentPoint, (foundation::Point{c.markerX, 0})) << "x " << c.windowX;
        EXPECT_EQ(s.strip->handleRect, Rect(c.markerX - 3, 0, 6, 20)) << "x " << c.windowX;
        ASSERT_EQ(s.reports.size(), 2u);
        EXPECT_DOUBLE_EQ(s.reports.back().first, c.hue);
    }
}

TEST(HuePicker, ADragReportsEndedOnlyWhenTheFingerLifts)
{
    Strip s;
    s.scene.down(120, 60);
    s.scene.move(140, 60);
    s.scene.move(160, 60);
    s.scene.up(180, 60);
    // Each hue is (x - 100) / 200, so 120 gives 0.1 and the lift at 180 gives 0.4.
    const std::vector<std::pair<double, bool>> expected = {{0.1, false}, {0.2, false}, {0.3, false}, {0.4, true}};
    ASSERT_EQ(s.reports.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_DOUBLE_EQ(s.reports[i].first, expected[i].first) << i;
        EXPECT_EQ(s.reports[i].second, expected[i].second) << i;
    }
}

TEST(HuePicker, WritingTheHueClampsMovesTheMarkerAndReportsNothing)
{
    struct Case {
        double written;
        double stored;
    };
    const Case cases[] = {{1.5, 1}, {-0.2, 0}, {0.5, 0.5}, {1, 1}};
    for (const auto& c : cases) {
        Strip s;
        s.strip->setH(c.written);
        EXPECT_EQ(s.strip->h(), c.stored) << c.written;
        EXPECT_EQ(s.strip->handleRect, Rect(200 * c.stored - 3, 0, 6, 20)) << c.written;
        EXPECT_TRUE(s.reports.empty()) << c.written;
    }
}

TEST(HuePicker, AdoptsTheHueOfAColourAndZeroForGreyOrBrokenColours)
{
    Strip s;
    s.strip->adoptHue(Color(0, 0, 1));
    EXPECT_DOUBLE_EQ(s.strip->h(), 2.0 / 3);
    s.strip->adoptHue(Color(0.5, 0.5, 0.5));
    EXPECT_EQ(s.strip->h(), 0);
    // Grey has just left the hue at 0, so a nonzero hue is written first; otherwise the NaN case
    // would pass even if adoptHue did nothing.
    s.strip->setH(0.7);
    s.strip->adoptHue(Color(std::nan(""), 0, 0));
    EXPECT_EQ(s.strip->h(), 0);
    EXPECT_TRUE(s.reports.empty());
}

TEST(HuePicker, TheStripIsBuiltOnceAndStretchedAfterAResize)
{
    Strip s;
    auto first = s.scene.window->snapshot();
    ASSERT_TRUE(s.strip->image);
    // Kept to show after the resize that the very same image object is in use, not an equal one
    // built anew.
    const auto built = s.strip->image;
    EXPECT_EQ(built->pixelWidth(), 200);
    EXPECT_EQ(built->pixelHeight(), 20);
    // Below the markers every column shows its own hue.
    for (int column : {0, 33, 67, 100, 150, 199})
        EXPECT_EQ(first->pixel(100 + column, 60), picker::hueStripPixel(column, 200)) << column;

    // Each of the 200 columns now covers two points, so column 20 is looked up at x 41, at half
    // the new height.
    s.strip->setFrame(Rect(0, 100, 400, 10));
    auto second = s.scene.window->snapshot();
    EXPECT_EQ(s.strip->image, built);
    EXPECT_EQ(s.strip->data.size(), 200u * 20u);
    // The same picture, twice as wide and half as high.
    for (int column : {20, 67, 100, 150})
        EXPECT_LE(channelDistance(second->pixel(2 * column + 1, 105), picker::hueStripPixel(column, 200)), 8) << column;
}

TEST(HuePicker, MarkersPointIntoTheStripFromBothEdges)
{
    Strip s;
    s.strip->setH(0.5);
    auto shot = s.scene.window->snapshot();
    // Marker at x = 100 in the strip, 200 in the window: the tips reach x + 1 at 6 points in.
    EXPECT_EQ(shot->pixel(201, 51), 0xFFFFFFFFu) << "upper marker is white";
    EXPECT_EQ(shot->pixel(201, 68), 0xFF000000u) << "lower marker is black";
    EXPECT_EQ(shot->pixel(201, 60) & 0xFFFFFF, picker::hueStripPixel(101, 200) & 0xFFFFFF)
        << "the strip shows between them";
}

} // namespace
