/*
 * Judges a stroke by how far the centre of the touches has moved from start_. The first move that
 * reaches the minimum distance settles the outcome: the gesture ends as recognised when direction
 * and time both fit, and fails otherwise. Lifting a finger before that fails it too.
 */
#include "platform/ui/gestures/SwipeGestureRecognizer.hpp"

#include <cmath>

namespace ui {

void SwipeGestureRecognizer::touchesBegan(const TouchList& touches)
{
    if (numberOfTouches() > numberOfTouchesRequired) {
        setState(GestureState::Failed);
        return;
    }
    // The swipe is measured from the moment all its fingers are down.
    start_ = centroid();
    startTime_ = touches.front()->timestamp;
    maxTouches_ = std::max(maxTouches_, numberOfTouches());
}

void SwipeGestureRecognizer::touchesMoved(const TouchList& touches)
{
    if (numberOfTouches() != numberOfTouchesRequired)
        return;
    foundation::Point d = centroid() - start_;
    double distance = std::hypot(d.x, d.y);
    double elapsed = touches.front()->timestamp - startTime_;
    if (distance < minimumDistance) {
        if (elapsed > maximumDuration)
            setState(GestureState::Failed);
        return;
    }
    // The stroke must run mostly along one axis, in an allowed direction.
    unsigned dir;
    // One component must be at least twice the other: (60, 20) is a swipe to the right, while (60,
    // 40) fits neither axis and leaves dir at 0, which matches no direction mask.
    if (std::abs(d.x) >= 2 * std::abs(d.y))
        dir = d.x > 0 ? SwipeRight : SwipeLeft;
    else if (std::abs(d.y) >= 2 * std::abs(d.x))
        dir = d.y > 0 ? SwipeDown : SwipeUp;
    else
        dir = 0;
    if ((dir & direction) && elapsed <= maximumDuration)
        setState(GestureState::Ended);
    else
        setState(GestureState::Failed);
}

void SwipeGestureRecognizer::touchesEnded(const TouchList&)
{
    if (state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void SwipeGestureRecognizer::reset()
{
    maxTouches_ = 0;
}

} // namespace ui
