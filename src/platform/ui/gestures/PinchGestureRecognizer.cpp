/*
 * Measures the distance between the first two touches and reports it as a ratio to startDistance_,
 * which is taken when the count reaches two. Moves are ignored until that distance has changed by
 * the hysteresis; the pinch then begins, later moves update scale and velocity, and it ends once
 * fewer than two fingers remain.
 */
#include "platform/ui/gestures/PinchGestureRecognizer.hpp"

#include <cmath>

namespace ui {

double PinchGestureRecognizer::distance() const
{
    if (numberOfTouches() < 2)
        return 0;
    foundation::Point d = touches()[0]->windowLocation - touches()[1]->windowLocation;
    return std::hypot(d.x, d.y);
}

void PinchGestureRecognizer::touchesBegan(const TouchList& touches)
{
    if (numberOfTouches() == 2 && state() == GestureState::Possible) {
        startDistance_ = distance();
        lastTime_ = touches.front()->timestamp;
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchList& touches)
{
    // A start distance of zero, left by reset or by two fingers at one point, would make the ratio
    // divide by zero.
    if (numberOfTouches() < 2 || startDistance_ <= 0)
        return;
    double d = distance();
    double t = touches.front()->timestamp;
    if (state() == GestureState::Possible) {
        if (std::abs(d - startDistance_) < hysteresis)
            return;
        // The scale counts from the distance when the second finger landed, so a pinch that
        // doubles the distance ends at 2.
        scale = d / startDistance_;
        lastTime_ = t;
        setState(GestureState::Began);
        return;
    }
    // From 100 points at the start, a move to 110 begins the pinch at 1.1; a move to 120 a tenth
    // of a second later gives 1.2 and a velocity of 1.
    double next = d / startDistance_;
    if (t > lastTime_)
        velocity = (next - scale) / (t - lastTime_);
    lastTime_ = t;
    scale = next;
    setState(GestureState::Changed);
}

void PinchGestureRecognizer::touchesEnded(const TouchList& ended)
{
    int left = numberOfTouches() - static_cast<int>(ended.size());
    if (state() == GestureState::Possible) {
        if (left < 2)
            setState(GestureState::Failed);
        return;
    }
    if (left < 2)
        setState(GestureState::Ended);
}

void PinchGestureRecognizer::reset()
{
    scale = 1;
    velocity = 0;
    startDistance_ = 0;
}

} // namespace ui
