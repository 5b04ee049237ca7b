/*
 * Turns a touch that lands while another is down into a callback.
 */
#include "drawingview/SecondFingerWatcher.hpp"

namespace drawingview {

SecondFingerWatcher::SecondFingerWatcher()
{
    cancelsTouchesInView = false;
    shouldRecognizeSimultaneously = [](const ui::GestureRecognizer&) { return true; };
}

void SecondFingerWatcher::touchesBegan(const ui::TouchList&)
{
    // A third finger fires this again; dropStroke then returns early.
    if (isMultiTouch() && onSecondFinger)
        onSecondFinger();
}

} // namespace drawingview
