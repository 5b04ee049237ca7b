#pragma once
// A plain view that casts a soft drop shadow below itself. Offset, blur radius and opacity can
// be set from an interface description; every change, and every change of size, applies the
// shadow again so its path always follows the view's bounds.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

namespace gallery {

class ShadowView : public ui::View {
public:
    ShadowView();
    explicit ShadowView(const foundation::Rect& frame);
    UI_OBJECT(ShadowView)

    double offsetX() const { return offsetX_; }
    void setOffsetX(double value);
    double offsetY() const { return offsetY_; }
    void setOffsetY(double value);
    double radius() const { return radius_; }
    void setRadius(double value);
    float opacity() const { return opacity_; }
    void setOpacity(float value);

    // The view draws nothing of its own, so its shadow is refreshed whenever its size changes
    // rather than on a redraw.
    void setBounds(const foundation::Rect& bounds) override;

private:
    void applyShadow();
    double offsetX_ = 0;
    double offsetY_ = 5;
    double radius_ = 3;
    float opacity_ = 0.3f;
};

} // namespace gallery
