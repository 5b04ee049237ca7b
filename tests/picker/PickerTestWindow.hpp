#pragma once
// A window of the headless toolkit holding views at given frames, with one finger to drive
// them the way the window dispatches touches: down, moves, then up or cancel.

#include "support/WindowDriver.hpp"

#include <memory>

using test_support::channelDistance;

class PickerTestWindow : public test_support::WindowDriver {
public:
    PickerTestWindow() : root(ui::View::create(foundation::Rect(0, 0, 400, 300)))
    {
        window = std::make_shared<ui::Window>(foundation::Rect(0, 0, 400, 300), 1);
        window->setRootView(root);
    }

    template <typename T>
    std::shared_ptr<T> add(const foundation::Rect& frame)
    {
        auto view = ui::View::create<T>(frame);
        root->addSubview(view);
        return view;
    }

    void down(double x, double y) { touch('b', foundation::Point{x, y}); }
    void move(double x, double y) { touch('m', foundation::Point{x, y}); }
    void up(double x, double y) { touch('e', foundation::Point{x, y}); }
    void cancel(double x, double y) { touch('c', foundation::Point{x, y}); }
    // Down and up at once, without moving the clock.
    void tap(double x, double y)
    {
        down(x, y);
        up(x, y);
    }

    std::shared_ptr<ui::View> root;
};
