#pragma once
// A window on the virtual clock for container tests, and controllers that record what they hear.

#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "support/WindowDriver.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace containers_test {

// Every test shares one log of callbacks, in the order they came.
inline std::vector<std::string>& events()
{
    static std::vector<std::string> list;
    return list;
}

class RecordingController : public ui::ViewController {
public:
    explicit RecordingController(std::string controllerName = "C") : name(std::move(controllerName)) {}
    UI_OBJECT(RecordingController)
    void viewDidLoad() override { events().push_back(name + ".load"); }
    void viewWillAppear(bool) override { events().push_back(name + ".willAppear"); }
    void viewDidAppear(bool) override { events().push_back(name + ".didAppear"); }
    void viewWillDisappear(bool) override { events().push_back(name + ".willDisappear"); }
    void viewDidDisappear(bool) override { events().push_back(name + ".didDisappear"); }
    std::string name;
};

class WindowTest : public ::testing::Test, protected test_support::WindowDriver {
protected:
    void SetUp() override
    {
        events().clear();
        openWindow(width, height);
    }
    void TearDown() override
    {
        advance(3);
        if (window)
            ui::ViewController::setRootViewController(*window, nullptr);
    }
    // A finger down and up, then half a second for what it started.
    void tap(foundation::Point p) { WindowDriver::tap(p, 0.5); }
    // Two fingers from (a0, a1) to (b0, b1) in `steps` moves, a frame apart.
    void twoFingers(foundation::Point a0, foundation::Point a1, foundation::Point b0, foundation::Point b1, int steps)
    {
        touch('b', {a0, a1});
        for (int i = 1; i <= steps; ++i) {
            advance(1.0 / 60);
            double f = double(i) / steps;
            touch('m', {a0 + (b0 - a0) * f, a1 + (b1 - a1) * f});
        }
        touch('e', {b0, b1});
    }
    // One finger from a to b in `steps` moves, `dt` seconds apart.
    void drag(foundation::Point a, foundation::Point b, int steps, double dt = 1.0 / 60, bool lift = true)
    {
        touch('b', {a});
        for (int i = 1; i <= steps; ++i) {
            advance(dt);
            touch('m', {a + (b - a) * (double(i) / steps)});
        }
        if (lift)
            touch('e', {b});
    }
    std::vector<std::string> take()
    {
        auto list = events();
        events().clear();
        return list;
    }

    double width = 800, height = 600;
};

using Events = std::vector<std::string>;

} // namespace containers_test
