/*
 * Runs animation JSON through AnimationGuard::problem, which gives a problem for an animation to
 * refuse and nothing for one that may play.
 */
#include "platform/media/AnimationGuard.hpp"

#include <gtest/gtest.h>

using media::AnimationGuard;

// Animations that would hang the loading screen or ask for gigabytes are refused before the
// player sees them; sound ones pass.
TEST(AnimationGuard, RefusesAbsurdSizeFrameRateAndLength)
{
    struct Case {
        const char* json;
        bool playable;
    };
    // Length is (op - ip) / fr: 1200 frames at 120 a second last 10 seconds and pass, while
    // 946080000 frames at 30 last 365 days. A rate of 120 is accepted and 121 is not. Numbers
    // given as text, missing keys and 1e400, which overflows a double, are refused too.
    const Case cases[] = {
        {R"({"w": 512, "h": 512, "fr": 30, "ip": 0, "op": 90, "layers": []})", true},
        {R"({"w": 4096, "h": 1, "fr": 120, "ip": 10, "op": 1210})", true},
        {R"({"w": 512, "h": 512, "fr": 0, "ip": 0, "op": 90})", false},
        {R"({"w": 512, "h": 512, "fr": 121, "ip": 0, "op": 90})", false},
        {R"({"w": 512, "h": 512, "fr": 30, "ip": 0, "op": 946080000})", false},
        {R"({"w": 512, "h": 512, "fr": 30, "ip": 90, "op": 90})", false},
        {R"({"w": 512, "h": 512, "fr": 30, "ip": 90, "op": 0})", false},
        {R"({"w": 100000, "h": 100000, "fr": 30, "ip": 0, "op": 90})", false},
        {R"({"w": 0, "h": 512, "fr": 30, "ip": 0, "op": 90})", false},
        {R"({"w": -5, "h": 512, "fr": 30, "ip": 0, "op": 90})", false},
        {R"({"w": "512", "h": 512, "fr": 30, "ip": 0, "op": 90})", false},
        {R"({"w": 512, "h": 512, "fr": 1e400, "ip": 0, "op": 90})", false},
        {R"({"h": 512, "fr": 30, "ip": 0, "op": 90})", false},
        {R"([1, 2, 3])", false},
        {"", false},
        {"{\"w\": 512, ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(!AnimationGuard::problem(c.json), c.playable) << c.json;
    // The overload taking plain numbers checks the length as well: only the last argument differs
    // here.
    EXPECT_TRUE(AnimationGuard::problem(512, 512, 30, 0));
    EXPECT_FALSE(AnimationGuard::problem(512, 512, 30, 3));
}
