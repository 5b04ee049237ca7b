#pragma once
// What the toolkit's and the screens' tests share: a window of the headless toolkit driven on
// the virtual clock, frame by frame, with fingers put down, moved and lifted the way the
// window dispatches touches, and a comparison of drawn colours.

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/Window.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace test_support {

// The largest difference between two words in any of their four channels. Drawing rounds
// where colour packing truncates, so drawn colours are compared within one step.
inline int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

class WindowDriver {
public:
    // Makes `window`, on the virtual clock (the test moves time itself).
    void openWindow(double width, double height, double scale = 1)
    {
        dispatch::Clock::useVirtualTime();
        window = std::make_shared<ui::Window>(foundation::Rect(0, 0, width, height), scale);
    }

    // Moves the clock in frames of 1/60 s, running main-queue blocks, animations and layout.
    void advance(double seconds)
    {
        double end = dispatch::Clock::now() + seconds;
        do {
            double step = std::min(1.0 / 60, end - dispatch::Clock::now());
            dispatch::Clock::advance(std::max(step, 0.0));
            dispatch::MainQueue::shared().drain();
            ui::Animator::shared().tick(dispatch::Clock::now());
            dispatch::MainQueue::shared().drain();
            if (window)
                window->layoutIfNeeded();
        } while (dispatch::Clock::now() < end - 1e-9);
    }

    // Runs queued work (background repaints and their completions) until nothing is left.
    static void settle() { ASSERT_TRUE(dispatch::Idle::waitUntilIdle()); }

    // Fingers 1, 2, ... at `fingers`: 'b' down, 'm' moved, 'e' lifted, 'c' cancelled.
    void touch(char phase, const std::vector<foundation::Point>& fingers)
    {
        std::vector<ui::TouchInput> inputs;
        for (std::size_t i = 0; i < fingers.size(); ++i)
            inputs.push_back({static_cast<long long>(i + 1), fingers[i]});
        const double now = dispatch::Clock::now();
        switch (phase) {
        case 'b':
            window->touchesBegan(inputs, now);
            break;
        case 'm':
            window->touchesMoved(inputs, now);
            break;
        case 'c':
            window->touchesCancelled(inputs, now);
            break;
        default:
            window->touchesEnded(inputs, now);
            break;
        }
    }
    void touch(char phase, foundation::Point finger) { touch(phase, std::vector<foundation::Point>{finger}); }

    // One finger down for 50 ms, then `after` seconds more.
    void tap(foundation::Point p, double after = 0.05)
    {
        touch('b', p);
        advance(0.05);
        touch('e', p);
        advance(after);
    }

    std::shared_ptr<ui::Window> window;
};

} // namespace test_support
