#pragma once
// A window of the headless toolkit holding views at given frames, with one finger to drive
// them the way the window dispatches touches: down, moves, then up or cancel.

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/ui/Window.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstdint>
#include <cstdlib>
#include <memory>

// The largest difference between two words in any of their four channels. Drawing rounds
// where colour packing truncates, so drawn colours are compared within one step.
inline int channelDistance(std::uint32_t a, std::uint32_t b)
{
    int most = 0;
    for (int shift = 0; shift < 32; shift += 8)
        most = std::max(most, std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)));
    return most;
}

class PickerTestWindow {
public:
    PickerTestWindow()
        : window(std::make_shared<ui::Window>(foundation::Rect(0, 0, 400, 300), 1)),
          root(ui::View::create(foundation::Rect(0, 0, 400, 300)))
    {
        window->setRootView(root);
    }

    template <typename T>
    std::shared_ptr<T> add(const foundation::Rect& frame)
    {
        auto view = ui::View::create<T>(frame);
        root->addSubview(view);
        return view;
    }

    void down(double x, double y) { window->touchesBegan({{1, {x, y}}}, dispatch::Clock::now()); }
    void move(double x, double y) { window->touchesMoved({{1, {x, y}}}, dispatch::Clock::now()); }
    void up(double x, double y) { window->touchesEnded({{1, {x, y}}}, dispatch::Clock::now()); }
    void cancel(double x, double y) { window->touchesCancelled({{1, {x, y}}}, dispatch::Clock::now()); }
    void tap(double x, double y)
    {
        down(x, y);
        up(x, y);
    }

    // Runs queued repaints and their completions until nothing is left.
    static void settle() { ASSERT_TRUE(dispatch::Idle::waitUntilIdle()); }

    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::View> root;
};
