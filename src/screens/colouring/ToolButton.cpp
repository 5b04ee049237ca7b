#include "screens/colouring/ToolButton.hpp"

#include "platform/ui/Layer.hpp"

namespace {

// The selected tool's disc and ring: the tool bar's violet, light under the icon and deep
// around it, so the ring shows on the white bar and next to any chosen colour.
const foundation::Color selectedDisc{0.95, 0.91, 1.0, 1.0};
const foundation::Color selectedRing{0.48, 0.31, 0.82, 1.0};
constexpr double selectedRingWidth = 3.0;

} // namespace

ToolButton::ToolButton() : paintView_(ui::View::create()), paintMask_(ui::Layer::create())
{
    paintView_->userInteractionEnabled = false;
    paintMask_->setContentsGravity(ui::ContentsGravity::ResizeAspect);
    paintView_->layer().setMask(paintMask_);
    // Under the outline image, which frames the paint.
    insertSubviewBelow(paintView_, &imageView());
    updatePaint();
}

void ToolButton::setPaintImage(graphics::ImagePtr image)
{
    paintImage_ = std::move(image);
    paintMask_->setContents(paintImage_);
    setNeedsLayout();
}

void ToolButton::setSelected(bool selected)
{
    ui::Button::setSelected(selected);
    if (selected) {
        setBackgroundColor(selectedDisc);
        layer().setBorderColor(selectedRing);
        layer().setBorderWidth(selectedRingWidth);
    } else {
        setBackgroundColor(std::nullopt);
        layer().setBorderWidth(0);
    }
}

void ToolButton::setHighlighted(bool highlighted)
{
    ui::Button::setHighlighted(highlighted);
    updatePaint();
}

void ToolButton::setEnabled(bool enabled)
{
    ui::Button::setEnabled(enabled);
    updatePaint();
}

void ToolButton::tintColorDidChange()
{
    ui::Button::tintColorDidChange();
    updatePaint();
}

void ToolButton::updatePaint()
{
    paintView_->setBackgroundColor(tintColor());
    paintView_->setAlpha(imageView().alpha());
}

void ToolButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    // The paint image has the outline image's size, so both sit in the same frame.
    paintView_->setFrame(imageView().frame());
    paintMask_->setFrame(paintView_->bounds());
    layer().setCornerRadius(std::min(bounds().width(), bounds().height()) / 2);
}
