#include "platform/ui/controls/Switch.hpp"

#include <algorithm>

namespace ui {

using foundation::Color;
using foundation::Rect;

Switch::Switch() : knob_(View::create<View>())
{
    knob_->userInteractionEnabled = false;
    knob_->setBackgroundColor(Color::whiteColor());
    addSubview(knob_);
    updateAppearance();
}

void Switch::setOn(bool on)
{
    on_ = on;
    updateAppearance();
    setNeedsLayout();
}

void Switch::touchesEnded(const TouchList& touches)
{
    // The value flips before the control's own events go out, so a target reading isOn() on
    // touch up sees the new value too.
    const bool wasHighlighted = isHighlighted();
    if (wasHighlighted) {
        setOn(!on_);
        sendActions(ControlEvent::ValueChanged);
    }
    Control::touchesEnded(touches);
}

void Switch::setHighlighted(bool highlighted)
{
    Control::setHighlighted(highlighted);
    updateAppearance();
}

void Switch::layoutSubviews()
{
    // The track keeps its fixed size at the left of whatever frame it is given.
    const Rect b = bounds();
    const double h = std::min(b.height(), height);
    const double top = (b.height() - h) / 2;
    const double inset = 3;
    const double knob = h - 2 * inset;
    const double x = on_ ? std::min(b.width(), width) - inset - knob : inset;
    knob_->setFrame(Rect(x, top + inset, knob, knob));
    knob_->layer().setCornerRadius(knob / 2);
    layer().setCornerRadius(h / 2);
}

void Switch::updateAppearance()
{
    Color track = on_ ? Color::fromRGB24(0x39B68A) : Color::fromRGB24(0xC8C8C8);
    if (isHighlighted())
        track = Color(track.red * 0.85, track.green * 0.85, track.blue * 0.85, 1);
    setBackgroundColor(track);
}

} // namespace ui
