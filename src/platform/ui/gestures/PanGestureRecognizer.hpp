#pragma once
// Follows fingers dragged across the view: begins once they have moved a little, then
// reports translation and velocity until they lift.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"

#include <climits>

namespace ui {

class PanGestureRecognizer : public GestureRecognizer {
public:
    using GestureRecognizer::GestureRecognizer;
    UI_OBJECT(PanGestureRecognizer)

    int minimumNumberOfTouches = 1;
    int maximumNumberOfTouches = INT_MAX;
    // How far (points) the fingers travel before the pan begins.
    static constexpr double hysteresis = 10;

    // Movement since the pan began, in `view`'s space (nullptr: window).
    foundation::Point translationInView(const View* view) const;
    void setTranslation(foundation::Point translation, const View* view);
    // Points per second in `view`'s space.
    foundation::Point velocityInView(const View* view) const;

protected:
    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void reset() override;

private:
    foundation::Point vectorInView(foundation::Point windowVector, const View* view) const;
    foundation::Point start_;
    foundation::Point offset_;
    foundation::Point last_;
    double lastTime_ = 0;
    foundation::Point velocity_;
};

} // namespace ui
