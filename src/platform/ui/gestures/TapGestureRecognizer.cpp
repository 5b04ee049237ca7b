/*
 * Counts taps over several touch sequences and ends once numberOfTapsRequired is reached. A tap
 * counts when its last finger lifts, provided that maxTouches_, the most fingers down together,
 * equals the required number. Between taps the state stays Possible while a block on the main
 * queue waits to fail the gesture, and generation_ tells that block whether another touch has
 * arrived since.
 */
#include "platform/ui/gestures/TapGestureRecognizer.hpp"

#include "platform/dispatch/MainQueue.hpp"

#include <cmath>

namespace ui {

void TapGestureRecognizer::touchesBegan(const TouchList&)
{
    // A new touch makes a pending timeout stale, since the number it captured no longer matches.
    ++generation_;
    if (numberOfTouches() > numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    if (numberOfTouches() == 1 && taps_ == 0)
        start_ = touches().front()->windowLocation;
    maxTouches_ = std::max(maxTouches_, numberOfTouches());
}

void TapGestureRecognizer::touchesMoved(const TouchList& touches)
{
    for (const Touch* t : touches) {
        foundation::Point d = t->windowLocation - start_;
        if (numberOfTouchesRequired == 1 && std::hypot(d.x, d.y) > allowableMovement)
            setState(GestureState::Failed);
    }
    if (numberOfTouchesRequired > 1) {
        // Several fingers: measure how far their centre travelled.
        foundation::Point d = centroid() - start_;
        if (maxTouches_ == numberOfTouchesRequired && std::hypot(d.x, d.y) > allowableMovement * 2)
            setState(GestureState::Failed);
    }
}

void TapGestureRecognizer::touchesEnded(const TouchList& ended)
{
    if (numberOfTouchesRequired > 1 && maxTouches_ == numberOfTouchesRequired && numberOfTouches() == maxTouches_)
        start_ = centroid();
    // The tap counts when the last finger lifts.
    if (numberOfTouches() > static_cast<int>(ended.size()))
        return;
    if (maxTouches_ != numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    ++taps_;
    // Each tap has to gather its full number of fingers again.
    maxTouches_ = 0;
    if (taps_ >= numberOfTapsRequired) {
        setState(GestureState::Ended);
        return;
    }
    // Wait for the next tap; fail when it does not come in time.
    unsigned generation = ++generation_;
    // A weak pointer lets the recogniser be destroyed while the block is still queued.
    std::weak_ptr<GestureRecognizer> weak = weak_from_this();
    dispatch::MainQueue::shared().asyncAfter(maximumTapInterval, [weak, generation] {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (self && self->generation_ == generation && self->state() == GestureState::Possible && self->taps_ > 0) {
            // Clearing taps_ first makes isAwaitingMoreTouches answer false by the time
            // failOnItsOwn runs.
            self->reset();
            self->failOnItsOwn();
        }
    });
}

void TapGestureRecognizer::reset()
{
    taps_ = 0;
    maxTouches_ = 0;
}

} // namespace ui
