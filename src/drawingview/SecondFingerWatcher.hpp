#pragma once
// A recogniser that never recognises: it follows the fingers on the zoom view around the canvas
// and tells when a second one comes down, wherever on that view it lands (beside a small
// picture too). A brush stroke begun by the first finger was then the start of a pinch or a
// two-finger swipe, not paint. It recognises together with every other recogniser, so it never
// holds one up and no winner pushes it out.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"

#include <functional>

namespace drawingview {

class SecondFingerWatcher : public ui::GestureRecognizer {
public:
    SecondFingerWatcher();
    UI_OBJECT(SecondFingerWatcher)

    // Called, before any view hears of the touch, when a finger comes down while another is down.
    std::function<void()> onSecondFinger;
    // True while more than one finger is down on the watched view.
    bool isMultiTouch() const { return numberOfTouches() > 1; }

protected:
    void touchesBegan(const ui::TouchList& touches) override;
    // Touches taken away by the system leave the watcher watching.
    void touchesCancelled(const ui::TouchList&) override {}
};

} // namespace drawingview
