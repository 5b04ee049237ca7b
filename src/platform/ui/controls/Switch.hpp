#pragma once
// An on/off switch: a rounded track with a round knob that sits on the right and turns the
// track green while on, on the left with a grey track while off. A tap anywhere on it flips
// it and sends ValueChanged; setting the value from code sends nothing.

#include "platform/ui/controls/Control.hpp"
#include "platform/ui/views/ClassName.hpp"

namespace ui {

class Switch : public Control {
public:
    Switch();
    UI_OBJECT(Switch)

    bool isOn() const { return on_; }
    void setOn(bool on);

    // The size of the track, in points: wide enough for a child's or a parent's finger.
    static constexpr double width = 64;
    static constexpr double height = 36;

    void touchesEnded(const TouchList& touches) override;
    void setHighlighted(bool highlighted) override;
    void layoutSubviews() override;
    foundation::Size intrinsicContentSize() const override { return {width, height}; }
    std::string accessibilityText() const override { return on_ ? "on" : "off"; }

private:
    void updateAppearance();
    std::shared_ptr<View> knob_;
    bool on_ = false;
};

} // namespace ui
