#pragma once
// Recognises a quick straight stroke of a number of fingers in one of the allowed directions.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"

namespace ui {

enum SwipeDirection : unsigned { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

class SwipeGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    UI_OBJECT(SwipeGestureRecognizer)

    unsigned direction = SwipeRight;
    int numberOfTouchesRequired = 1;
    // The distance (points) the fingers must travel, and the time they may take.
    static constexpr double minimumDistance = 50;
    static constexpr double maximumDuration = 0.5;

protected:
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void reset() override;

private:
    foundation::Point start_;
    double startTime_ = 0;
    int maxTouches_ = 0;
};

} // namespace ui
