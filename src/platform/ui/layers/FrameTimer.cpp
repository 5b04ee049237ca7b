#include "platform/ui/layers/FrameTimer.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"

namespace ui {

void FrameTimer::start(std::function<bool(double)> tick)
{
    stop();
    state_ = std::make_shared<State>();
    state_->running = true;
    state_->tick = std::move(tick);
    schedule(state_);
}

void FrameTimer::stop()
{
    if (state_) {
        state_->running = false;
        state_->tick = nullptr;
    }
    // A block already queued finds the state gone or stopped and does nothing.
    state_.reset();
}

void FrameTimer::schedule(std::weak_ptr<State> weak)
{
    dispatch::MainQueue::shared().asyncAfter(interval, [weak]() {
        auto state = weak.lock();
        if (!state || !state->running)
            return;
        // The tick may stop or restart the timer; keep its function alive while it runs.
        auto tick = state->tick;
        bool more = tick && tick(dispatch::Clock::now());
        if (more && state->running)
            schedule(weak);
        else
            state->running = false;
    });
}

} // namespace ui
