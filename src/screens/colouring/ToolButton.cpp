#include "screens/colouring/ToolButton.hpp"

#include "platform/ui/layers/Layer.hpp"

namespace colouring {

namespace {

// The selected tool's disc and ring: the tool bar's violet, light under the icon and deep
// around it, so the ring shows on the white bar and next to any chosen colour.
const foundation::Color selectedDisc{0.95, 0.91, 1.0, 1.0};
const foundation::Color selectedRing{0.48, 0.31, 0.82, 1.0};
constexpr double selectedRingWidth = 3.0;
// How far the disc reaches beyond the button's edges.
constexpr double selectedDiscOverhang = 2.0;

} // namespace

ToolButton::ToolButton()
    : selectionDisc_(ui::View::create()), paintView_(ui::View::create()), paintMask_(ui::Layer::create())
{
    selectionDisc_->userInteractionEnabled = false;
    selectionDisc_->setBackgroundColor(selectedDisc);
    selectionDisc_->layer().setBorderColor(selectedRing);
    selectionDisc_->layer().setBorderWidth(selectedRingWidth);
    selectionDisc_->setHidden(true);
    insertSubview(selectionDisc_, 0);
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
    updatePaint();
    setNeedsLayout();
}

void ToolButton::hideBadge()
{
    if (badge_)
        badge_->setHidden(true);
}

void ToolButton::showBadge(graphics::ImagePtr image, graphics::ImagePtr paint)
{
    if (!badge_) {
        badge_ = std::make_shared<ToolButton>();
        badge_->userInteractionEnabled = false;
        badge_->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Fill;
        badge_->contentVerticalAlignment = ui::ContentVerticalAlignment::Fill;
        badge_->imageView().setContentMode(ui::ContentMode::ScaleAspectFit);
        badge_->setTintColor(tintColor());
        addSubview(badge_);
    }
    badge_->setImage(std::move(image));
    badge_->setPaintImage(std::move(paint));
    badge_->setHidden(false);
    setNeedsLayout();
}

void ToolButton::setSelected(bool selected)
{
    ui::Button::setSelected(selected);
    selectionDisc_->setHidden(!selected);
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
    if (badge_)
        badge_->setTintColor(tintColor());
}

void ToolButton::updatePaint()
{
    paintView_->setBackgroundColor(tintColor());
    paintView_->setAlpha(imageView().alpha());
    // A tool drawn in its own colours (the sticker) has no paint to show.
    paintView_->setHidden(!paintImage_);
}

void ToolButton::layoutSubviews()
{
    ui::Button::layoutSubviews();
    // The paint image has the outline image's size, so both sit in the same frame.
    paintView_->setFrame(imageView().frame());
    paintMask_->setFrame(paintView_->bounds());
    double side = std::min(bounds().width(), bounds().height()) + 2 * selectedDiscOverhang;
    selectionDisc_->setFrame({bounds().midX() - side / 2, bounds().midY() - side / 2, side, side});
    selectionDisc_->layer().setCornerRadius(side / 2);
    if (badge_) {
        // Half the button's size, reaching a little past its lower right corner.
        const double badgeSide = std::min(bounds().width(), bounds().height()) * 0.5;
        badge_->setFrame({bounds().maxX() - badgeSide * 0.8, bounds().maxY() - badgeSide * 0.8, badgeSide, badgeSide});
        bringSubviewToFront(badge_.get());
    }
}

} // namespace colouring
