#pragma once
// Recognises one or more quick taps of a number of fingers that barely move.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"

namespace ui {

class TapGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    UI_OBJECT(TapGestureRecognizer)

    int numberOfTapsRequired = 1;
    int numberOfTouchesRequired = 1;
    // A finger that moves further than this (points) is not tapping.
    static constexpr double allowableMovement = 10;
    // The longest pause between taps of a multiple tap, in seconds.
    static constexpr double maximumTapInterval = 0.35;

protected:
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void reset() override;
    bool isAwaitingMoreTouches() const override { return taps_ > 0 && numberOfTouches() == 0; }

private:
    int taps_ = 0;
    int maxTouches_ = 0;
    unsigned generation_ = 0;
    foundation::Point start_;
};

} // namespace ui
