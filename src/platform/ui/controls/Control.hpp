#pragma once
// A view that turns touches into events for its targets: touch down, touch up inside (the
// finger lifted within reach of the control) and value changed. While a finger is on it the
// control is highlighted.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <functional>

namespace ui {

enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, ValueChanged };

class Control : public View {
public:
    using View::View;
    UI_OBJECT(Control)
    using Action = std::function<void(Control& sender)>;

    void addTarget(ControlEvent event, Action action);
    void sendActions(ControlEvent event);

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);

    void touchesBegan(const TouchList& touches) override;
    void touchesMoved(const TouchList& touches) override;
    void touchesEnded(const TouchList& touches) override;
    void touchesCancelled(const TouchList& touches) override;

    // A lifted finger still counts as inside this far (points) beyond the bounds.
    static constexpr double touchSlop = 70;

private:
    bool isNear(const Touch& touch) const;
    std::vector<std::pair<ControlEvent, Action>> actions_;
    bool enabled_ = true;
    bool highlighted_ = false;
    bool selected_ = false;
    bool tracking_ = false;
};

} // namespace ui
