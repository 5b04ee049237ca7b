#pragma once
// Calls a function once per frame (1/60 s of the dispatch clock) on the main queue until
// stopped, for motion that the view animations cannot express because every step must be seen
// (scrolling reports each offset to its delegate). Destroying the timer stops it.

#include <functional>
#include <memory>

namespace ui {

class FrameTimer {
public:
    FrameTimer() = default;
    ~FrameTimer() { stop(); }
    FrameTimer(const FrameTimer&) = delete;
    FrameTimer& operator=(const FrameTimer&) = delete;

    // `tick` gets the clock time; returning false stops the timer.
    void start(std::function<bool(double now)> tick);
    void stop();
    bool isRunning() const { return state_ && state_->running; }

    static constexpr double interval = 1.0 / 60;

private:
    struct State {
        bool running = false;
        std::function<bool(double)> tick;
    };
    static void schedule(std::weak_ptr<State> state);
    std::shared_ptr<State> state_;
};

} // namespace ui
