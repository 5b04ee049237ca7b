/*
 * Passes touch changes on the watched view to two callbacks, one for an extra finger and one for
 * the list of fingers still down, and never sets a recogniser state itself.
 */
#include "drawingview/SecondFingerWatcher.hpp"

#include <algorithm>

namespace drawingview {

SecondFingerWatcher::SecondFingerWatcher()
{
    cancelsTouchesInView = false;
    shouldRecognizeSimultaneously = [](const ui::GestureRecognizer&) { return true; };
}

std::vector<Finger> SecondFingerWatcher::fingers(const ui::TouchList& leaving) const
{
    std::vector<Finger> down;
    for (const ui::Touch* touch : touches()) {
        // Matches by pointer, so `leaving` must hold the same touch objects that `touches()`
        // gives.
        if (std::find(leaving.begin(), leaving.end(), touch) == leaving.end())
            down.push_back({touch->identifier, touch->windowLocation});
    }
    return down;
}

void SecondFingerWatcher::report(const ui::TouchList& leaving)
{
    if (onFingersChanged)
        onFingersChanged(fingers(leaving));
}

void SecondFingerWatcher::touchesBegan(const ui::TouchList&)
{
    // Runs before the report, so a listener hears of the extra finger before the longer list; a
    // third finger calls it again.
    if (isMultiTouch() && onSecondFinger)
        onSecondFinger();
    report();
}

void SecondFingerWatcher::touchesMoved(const ui::TouchList&)
{
    report();
}

// The touches that end are still counted while these run; they are forgotten afterwards.
void SecondFingerWatcher::touchesEnded(const ui::TouchList& touches)
{
    report(touches);
}

void SecondFingerWatcher::touchesCancelled(const ui::TouchList& touches)
{
    report(touches);
}

} // namespace drawingview
