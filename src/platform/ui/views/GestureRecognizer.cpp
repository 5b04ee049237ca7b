/*
 * Keeps a recogniser's touches and state, and decides when a recognition may be announced. The
 * handle methods filter the touches they are given and pass them to the overridable touch methods,
 * which answer through setState. There a recognition fails, reaches the actions through fire, or
 * waits in `pending_` until resolvePending is called. Once the touches are gone, resetIfFinished
 * has to bring a finished recogniser back to Possible, because in a finished state it takes no new
 * touches.
 */
#include "platform/ui/views/GestureRecognizer.hpp"

#include "platform/ui/views/View.hpp"
#include "platform/ui/views/Window.hpp"

#include <algorithm>

namespace ui {

using foundation::Point;

void GestureRecognizer::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!enabled) {
        if (state_ == GestureState::Began || state_ == GestureState::Changed) {
            // Set directly, past the checks in setState, and while `touches_` is still filled, so
            // the actions can read the last location.
            state_ = GestureState::Cancelled;
            fire();
        }
        touches_.clear();
        pending_.reset();
        state_ = GestureState::Possible;
        reset();
    }
}

void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other)
{
    // A recogniser listed against itself would never get free: its own pending recognition would
    // count as a reason to wait.
    if (other && other.get() != this)
        requiredToFail_.push_back(other);
}

Point GestureRecognizer::centroid() const
{
    // Avoids dividing by zero below. Otherwise the result is the mean: touches at (10, 20) and
    // (30, 40) sum to (40, 60), and half of that is (20, 30).
    if (touches_.empty())
        return {};
    Point sum;
    for (const Touch* t : touches_)
        sum = sum + t->windowLocation;
    return sum * (1.0 / static_cast<double>(touches_.size()));
}

Point GestureRecognizer::locationInView(const View* view) const
{
    Point c = centroid();
    return view ? view->convertPointFromView(c, nullptr) : c;
}

bool GestureRecognizer::isTracking(const Touch* touch) const
{
    return std::find(touches_.begin(), touches_.end(), touch) != touches_.end();
}

static bool active(GestureState s)
{
    return s == GestureState::Possible || s == GestureState::Began || s == GestureState::Changed;
}

void GestureRecognizer::handleTouchesBegan(const TouchList& touches)
{
    // A touch that arrives after the gesture finished is not tracked, so its later moves and its
    // end are ignored as well.
    if (!enabled_ || !active(state_))
        return;
    for (Touch* t : touches)
        touches_.push_back(t);
    touchesBegan(touches);
}

void GestureRecognizer::handleTouchesMoved(const TouchList& touches)
{
    if (!enabled_ || !active(state_))
        return;
    TouchList mine;
    for (Touch* t : touches) {
        if (isTracking(t))
            mine.push_back(t);
    }
    if (!mine.empty())
        touchesMoved(mine);
}

void GestureRecognizer::handleTouchesEnded(const TouchList& touches)
{
    finishTouches(touches, &GestureRecognizer::touchesEnded);
}

void GestureRecognizer::handleTouchesCancelled(const TouchList& touches)
{
    finishTouches(touches, &GestureRecognizer::touchesCancelled);
}

void GestureRecognizer::finishTouches(const TouchList& touches, void (GestureRecognizer::*handler)(const TouchList&))
{
    TouchList mine;
    for (Touch* t : touches) {
        if (isTracking(t))
            mine.push_back(t);
    }
    if (mine.empty())
        return;
    // The handler runs before the touches are removed, so a lifting finger still counts in
    // centroid() and numberOfTouches(). Removal happens even when the handler is skipped;
    // otherwise a failed recogniser would keep its touches and could not reset.
    if (enabled_ && active(state_))
        (this->*handler)(mine);
    for (Touch* t : mine)
        touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
}

void GestureRecognizer::touchesBegan(const TouchList&)
{
}
void GestureRecognizer::touchesMoved(const TouchList&)
{
}
void GestureRecognizer::touchesEnded(const TouchList&)
{
}

void GestureRecognizer::touchesCancelled(const TouchList&)
{
    if (state_ == GestureState::Began || state_ == GestureState::Changed)
        setState(GestureState::Cancelled);
    else
        setState(GestureState::Failed);
}

bool GestureRecognizer::waitingForFailure() const
{
    // The references are weak: a recogniser that no longer exists holds nothing back.
    return std::any_of(requiredToFail_.begin(), requiredToFail_.end(), [](const auto& weak) {
        auto other = weak.lock();
        // Only a recogniser that takes part in the current touches can hold this one back.
        return other && other->enabled_ && other->view_ && other->state_ == GestureState::Possible
            && (!other->touches_.empty() || other->pending_ || other->isAwaitingMoreTouches());
    });
}

bool GestureRecognizer::requiredRecognized() const
{
    return std::any_of(requiredToFail_.begin(), requiredToFail_.end(), [](const auto& weak) {
        auto other = weak.lock();
        return other && other->hasRecognized();
    });
}

void GestureRecognizer::setState(GestureState state)
{
    // Only the step from Possible to Began or Ended has to pass the three checks below; Changed
    // after Began goes straight through to the actions.
    bool recognising
        = state_ == GestureState::Possible && (state == GestureState::Began || state == GestureState::Ended);
    if (recognising) {
        if (shouldBegin && !shouldBegin()) {
            state_ = GestureState::Failed;
            return;
        }
        if (requiredRecognized()) {
            state_ = GestureState::Failed;
            return;
        }
        if (waitingForFailure()) {
            // `state_` stays Possible while waiting, so hasRecognized() is still false and no
            // action runs.
            pending_ = state;
            return;
        }
    }
    if (pending_ && state == GestureState::Changed)
        return; // still waiting; the pending Began stands for the changes too
    if (pending_ && (state == GestureState::Ended || state == GestureState::Cancelled)
        && *pending_ == GestureState::Began) {
        // A continuous gesture ended while it waited; recognise it whole once free.
        if (state == GestureState::Cancelled)
            pending_.reset(), state_ = GestureState::Failed;
        return;
    }
    state_ = state;
    fire();
}

bool GestureRecognizer::resolvePending()
{
    if (!pending_)
        return false;
    // Checked before the wait: a recogniser that has recognised is no longer Possible, so
    // waitingForFailure() would not count it and the held gesture would fire beside it.
    if (requiredRecognized()) {
        pending_.reset();
        state_ = GestureState::Failed;
        return true;
    }
    if (waitingForFailure())
        return false;
    GestureState s = *pending_;
    pending_.reset();
    state_ = s;
    fire();
    return true;
}

void GestureRecognizer::fail()
{
    pending_.reset();
    // A gesture that has already begun keeps its state. The actions are not told of a failure, and
    // touches still down stay tracked, so the recogniser remains Failed until they are gone.
    if (state_ == GestureState::Possible)
        state_ = GestureState::Failed;
}

void GestureRecognizer::failOnItsOwn()
{
    fail();
    resetIfFinished();
    // A timeout comes with no touch event, so the window is told directly. A recogniser without a
    // view has no window to tell.
    if (view_) {
        if (Window* window = view_->window())
            window->recognizerFailed();
    }
}

void GestureRecognizer::resetIfFinished()
{
    if (!touches_.empty() || pending_)
        return;
    // A recogniser still Possible after its touches left may be waiting for more (a second
    // tap); it fails by itself when it stops waiting.
    if (state_ != GestureState::Possible) {
        state_ = GestureState::Possible;
        reset();
    }
}

void GestureRecognizer::fire()
{
    if (state_ == GestureState::Possible || state_ == GestureState::Failed)
        return;
    // An action may release the last outside owner, so this reference keeps the object alive
    // through the loop. It requires the recogniser to be owned by a shared_ptr. The list is copied
    // because an action may add another one, which could invalidate the iteration.
    auto keep = shared_from_this();
    for (auto& action : std::vector<Action>(actions_))
        action(*this);
}

} // namespace ui
