#pragma once
// A recogniser that never recognises: it follows the fingers on the zoom view around the canvas
// and tells when a second one comes down, wherever on that view it lands (beside a small
// picture too). A brush stroke begun by the first finger was then the start of a pinch or a
// two-finger swipe, not paint. It recognises together with every other recogniser, so it never
// holds one up and no winner pushes it out. It also reports every finger that lands, moves or
// lifts, which is how a sticker being placed follows two fingers the canvas alone never sees.

#include "drawingview/Finger.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"

#include <functional>
#include <vector>

namespace drawingview {

class SecondFingerWatcher : public ui::GestureRecognizer {
public:
    SecondFingerWatcher();
    UI_OBJECT(SecondFingerWatcher)

    // Called, before any view hears of the touch, when a finger comes down while another is down.
    std::function<void()> onSecondFinger;
    // Called after a finger lands, moves, lifts or is taken away, with the fingers still down
    // in window points, in the order they landed.
    std::function<void(const std::vector<Finger>&)> onFingersChanged;
    // True while more than one finger is down on the watched view.
    bool isMultiTouch() const { return numberOfTouches() > 1; }
    // The fingers down now, in window points, leaving out those of `leaving`.
    std::vector<Finger> fingers(const ui::TouchList& leaving = {}) const;

protected:
    void touchesBegan(const ui::TouchList& touches) override;
    void touchesMoved(const ui::TouchList& touches) override;
    void touchesEnded(const ui::TouchList& touches) override;
    // Touches taken away by the system leave the watcher watching.
    void touchesCancelled(const ui::TouchList& touches) override;

private:
    void report(const ui::TouchList& leaving = {});
};

} // namespace drawingview
