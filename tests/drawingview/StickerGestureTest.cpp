// How the fingers move a sticker being placed: dragged by one, scaled and turned about their
// centre by two, and never jumping when a finger lands or lifts.

#include "drawingview/StickerGesture.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using drawingview::Finger;
using drawingview::StickerGesture;
using engine::StickerPlacement;
using foundation::Point;

namespace {

constexpr double pi = std::numbers::pi;

void expectPlacement(const StickerPlacement& actual, const StickerPlacement& expected)
{
    EXPECT_NEAR(actual.centre.x, expected.centre.x, 1e-9);
    EXPECT_NEAR(actual.centre.y, expected.centre.y, 1e-9);
    EXPECT_NEAR(actual.width, expected.width, 1e-9);
    EXPECT_NEAR(actual.angle, expected.angle, 1e-9);
}

} // namespace

TEST(StickerGesture, FollowsOneOrTwoFingers)
{
    const StickerPlacement start{{100, 100}, 40, 0};
    struct Case {
        const char* name;
        std::vector<Finger> from, to;
        StickerPlacement expected;
    };
    const Case cases[] = {
        {"one finger drags it", {{1, {100, 100}}}, {{1, {130, 90}}}, {{130, 90}, 40, 0}},
        {"one finger beside it drags it the same", {{1, {150, 100}}}, {{1, {180, 90}}}, {{130, 90}, 40, 0}},
        // The first finger rests on the sticker's middle, the second moves out and round it.
        {"two fingers spread to twice as far",
         {{1, {100, 100}}, {2, {150, 100}}},
         {{1, {100, 100}}, {2, {200, 100}}},
         {{100, 100}, 80, 0}},
        {"two fingers turn a quarter clockwise",
         {{1, {100, 100}}, {2, {150, 100}}},
         {{1, {100, 100}}, {2, {100, 150}}},
         {{100, 100}, 40, pi / 2}},
        // Turned about the fingers' centre (125, 100): the middle, 25 left of it, goes 25 above it.
        {"two fingers both move round their centre",
         {{1, {100, 100}}, {2, {150, 100}}},
         {{1, {125, 75}}, {2, {125, 125}}},
         {{125, 75}, 40, pi / 2}},
        {"two fingers move together without turning",
         {{1, {100, 100}}, {2, {150, 100}}},
         {{1, {110, 120}}, {2, {160, 120}}},
         {{110, 120}, 40, 0}},
        {"fingers at one spot only move it",
         {{1, {100, 100}}, {2, {100, 100}}},
         {{1, {110, 100}}, {2, {110, 100}}},
         {{110, 100}, 40, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StickerGesture gesture;
        gesture.begin(start, c.from);
        expectPlacement(gesture.follow(c.to), c.expected);
    }
}

// A finger that lands or lifts starts the gesture again from where the sticker is, so it stays
// put; a third finger changes nothing.
TEST(StickerGesture, NeverJumpsWhenFingersComeAndGo)
{
    StickerGesture gesture;
    gesture.begin({{100, 100}, 40, 0}, {{1, {100, 100}}});
    gesture.follow({{1, {120, 100}}});
    const StickerPlacement dragged{{120, 100}, 40, 0};
    expectPlacement(gesture.follow({{1, {120, 100}}, {2, {300, 300}}}), dragged);
    expectPlacement(gesture.follow({{1, {120, 100}}, {2, {300, 300}}, {3, {0, 0}}}), dragged);
    expectPlacement(gesture.follow({{1, {120, 100}}, {2, {300, 300}}, {3, {50, 50}}}), dragged);
    // The second finger lifts; the one left drags on from where the sticker was.
    gesture.follow({{1, {120, 100}}, {2, {400, 300}}});
    const StickerPlacement afterPinch = gesture.placement();
    expectPlacement(gesture.follow({{1, {120, 100}}}), afterPinch);
    expectPlacement(gesture.follow({{1, {130, 100}}}),
                    {{afterPinch.centre.x + 10, afterPinch.centre.y}, afterPinch.width, afterPinch.angle});
}

TEST(StickerGesture, KeepsTheWidthWithinItsLimits)
{
    StickerGesture gesture;
    gesture.setWidthLimits(10, 100);
    for (auto [reach, width] : {std::pair{1000.0, 100.0}, {1.5, 10.0}, {75.0, 60.0}}) {
        gesture.begin({{0, 0}, 40, 0}, {{1, {0, 0}}, {2, {50, 0}}});
        const StickerPlacement& placed = gesture.follow({{1, {0, 0}}, {2, {reach, 0}}});
        EXPECT_NEAR(placed.width, width, 1e-9) << reach;
    }
}
