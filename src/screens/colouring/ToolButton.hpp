#pragma once
// A button of the colouring screen's tool bar. Its image is the tool drawn with a dark outline
// and clear holes where the paint goes; the paint image, a second picture of just those parts,
// is filled with the button's tint colour and shown through the holes. The outline therefore
// frames the chosen colour whatever it is: white and pale yellows stay visible on the white bar.
// The selected button sits on a light disc with a ring, a little wider than the button so the
// ring stays clear of the icon, and the current tool reads at a glance.
// A tool that comes in kinds wears the chosen kind as a badge on its lower right corner: a small
// button of its own, painted in the same colour (none for the tool's plain kind).

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/views/ClassName.hpp"

namespace colouring {

class ToolButton : public ui::Button {
public:
    ToolButton();
    UI_OBJECT(ToolButton)

    const graphics::ImagePtr& paintImage() const { return paintImage_; }
    void setPaintImage(graphics::ImagePtr image);
    // Shows the badge of these images (outline and paint), or takes it away.
    void showBadge(graphics::ImagePtr image, graphics::ImagePtr paint);
    void hideBadge();
    const ToolButton* badge() const { return badge_ && !badge_->isHidden() ? badge_.get() : nullptr; }

    void setSelected(bool selected) override;
    // The paint fades with the outline while the button is pressed or disabled.
    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void tintColorDidChange() override;
    void layoutSubviews() override;

private:
    void updatePaint();
    std::shared_ptr<ui::View> selectionDisc_;
    std::shared_ptr<ui::View> paintView_;
    std::shared_ptr<ui::Layer> paintMask_;
    graphics::ImagePtr paintImage_;
    std::shared_ptr<ToolButton> badge_;
};

} // namespace colouring
