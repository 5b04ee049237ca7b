/*
 * Turns touches into control events. A touch starts tracking if the control is enabled, moving it
 * updates the highlight, and lifting it sends one of two events depending on where it ends; a
 * cancelled touch sends none.
 */
#include "platform/ui/controls/Control.hpp"

namespace ui {

void Control::addTarget(ControlEvent event, Action action)
{
    actions_.emplace_back(event, std::move(action));
}

void Control::sendActions(ControlEvent event)
{
    // Actions may remove the control; keep it alive and iterate over a copy.
    auto keep = sharedFromThis();
    auto actions = actions_;
    for (auto& [e, action] : actions) {
        if (e == event)
            action(*this);
    }
}

void Control::setEnabled(bool enabled)
{
    enabled_ = enabled;
    if (!enabled)
        setHighlighted(false);
}

void Control::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
}

void Control::setSelected(bool selected)
{
    selected_ = selected;
}

bool Control::isNear(const Touch& touch) const
{
    // Negative insets enlarge the bounds by touchSlop on each side, so a finger that strays
    // slightly still counts as inside.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(touch.locationInView(this));
}

void Control::touchesBegan(const TouchList&)
{
    if (!enabled_)
        return;
    tracking_ = true;
    setHighlighted(true);
    sendActions(ControlEvent::TouchDown);
}

void Control::touchesMoved(const TouchList& touches)
{
    if (tracking_)
        setHighlighted(isNear(*touches.front()));
}

void Control::touchesEnded(const TouchList& touches)
{
    if (!tracking_)
        return;
    // Cleared before the actions run, so they find no touch in progress.
    tracking_ = false;
    setHighlighted(false);
    sendActions(isNear(*touches.front()) ? ControlEvent::TouchUpInside : ControlEvent::TouchUpOutside);
}

void Control::touchesCancelled(const TouchList&)
{
    tracking_ = false;
    setHighlighted(false);
}

} // namespace ui
