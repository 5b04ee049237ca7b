#pragma once
// Follows two fingers moving apart or together: `scale` is their distance relative to the
// distance when the pinch began.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"

namespace ui {

class PinchGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    UI_OBJECT(PinchGestureRecognizer)

    double scale = 1;
    // Scale change per second.
    double velocity = 0;
    // How far (points) the distance between the fingers changes before the pinch begins.
    static constexpr double hysteresis = 8;

protected:
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void reset() override;

private:
    double distance() const;
    double startDistance_ = 0;
    double lastTime_ = 0;
};

} // namespace ui
