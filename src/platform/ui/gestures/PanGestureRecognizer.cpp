/*
 * Turns finger positions into a pan by tracking the centre of the touches in window space. The
 * vector from start_ to last_ is the movement: touchesMoved compares it with the hysteresis to
 * begin, then reports each further move. When fingers join or leave a running pan, start_ shifts
 * along with last_ so that the translation stays continuous. Conversion to a view's space waits
 * until a caller asks for a value.
 */
#include "platform/ui/gestures/PanGestureRecognizer.hpp"

#include "platform/ui/views/View.hpp"

#include <cmath>

namespace ui {

using foundation::Point;

// Converts both ends of the vector and subtracts them, so that the position of the view's origin
// cancels out.
Point PanGestureRecognizer::vectorInView(Point v, const View* view) const
{
    if (!view)
        return v;
    Point a = view->convertPointFromView({0, 0}, nullptr);
    Point b = view->convertPointFromView(v, nullptr);
    return b - a;
}

Point PanGestureRecognizer::translationInView(const View* view) const
{
    return vectorInView(last_ - start_, view) + offset_;
}

// Moves the start to the current centre, so the next translation is the given value and later
// movement adds to it. Passing zero after each report therefore yields increments.
void PanGestureRecognizer::setTranslation(Point translation, const View* view)
{
    start_ = last_;
    offset_ = translation;
    (void)view;
}

Point PanGestureRecognizer::velocityInView(const View* view) const
{
    return vectorInView(velocity_, view);
}

void PanGestureRecognizer::touchesBegan(const TouchList& touches)
{
    Point c = centroid();
    // With start_ at (80, 100) and the centre at (100, 100), a joining finger that shifts the
    // centre to (150, 100) moves start_ to (130, 100), and the translation stays (20, 0).
    if (state() == GestureState::Possible) {
        start_ = c;
        offset_ = {};
    } else {
        // A finger joining a running pan must not make the centre jump.
        start_ = start_ + (c - last_);
    }
    last_ = c;
    lastTime_ = touches.front()->timestamp;
    if (numberOfTouches() > maximumNumberOfTouches && state() == GestureState::Possible)
        setState(GestureState::Failed);
}

void PanGestureRecognizer::touchesMoved(const TouchList& touches)
{
    Point c = centroid();
    double t = touches.front()->timestamp;
    // Equal timestamps would divide by zero; such a step still moves last_ but leaves velocity_
    // alone.
    if (t > lastTime_) {
        Point v = (c - last_) * (1.0 / (t - lastTime_));
        // Smooth a little so one uneven step does not decide a flick.
        velocity_ = velocity_ * 0.2 + v * 0.8;
        lastTime_ = t;
    }
    last_ = c;
    if (state() == GestureState::Possible) {
        if (numberOfTouches() < minimumNumberOfTouches || numberOfTouches() > maximumNumberOfTouches)
            return;
        Point d = c - start_;
        if (std::hypot(d.x, d.y) >= hysteresis) {
            // The translation counts from where the pan was recognised.
            start_ = c;
            setState(GestureState::Began);
        }
    } else if (state() == GestureState::Began || state() == GestureState::Changed) {
        setState(GestureState::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchList& ended)
{
    // The lifting fingers are still counted by numberOfTouches() here, so they are subtracted.
    int left = numberOfTouches() - static_cast<int>(ended.size());
    if (state() == GestureState::Possible) {
        if (left == 0)
            setState(GestureState::Failed);
        return;
    }
    if (left < minimumNumberOfTouches) {
        setState(GestureState::Ended);
        return;
    }
    // The remaining fingers carry on from the same centre.
    TouchList rest;
    Point sum;
    int n = 0;
    for (Touch* t : touches()) {
        if (std::find(ended.begin(), ended.end(), t) == ended.end()) {
            sum = sum + t->windowLocation;
            ++n;
        }
    }
    if (n > 0) {
        Point c = sum * (1.0 / n);
        start_ = start_ + (c - last_);
        last_ = c;
    }
}

void PanGestureRecognizer::reset()
{
    start_ = last_ = offset_ = velocity_ = {};
}

} // namespace ui
