/*
 * Shows a title label and an image view as one control and keeps their look and position in step
 * with the button's state. Setters that change what is shown ask for a new layout, while changes
 * of title colour, tint, highlight or enabled state go through updateAppearance, which works out
 * colour and alpha afresh. layoutSubviews and intrinsicContentSize measure the two parts by the
 * same rules, so a change to one usually needs the same change in the other.
 */
#include "platform/ui/controls/Button.hpp"

#include <algorithm>

namespace ui {

using foundation::Rect;
using foundation::Size;

Button::Button() : titleLabel_(View::create<Label>()), imageView_(View::create<ImageView>())
{
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->userInteractionEnabled = false;
    imageView_->userInteractionEnabled = false;
    imageView_->setContentMode(ContentMode::ScaleAspectFit);
    addSubview(imageView_);
    addSubview(titleLabel_);
    updateAppearance();
}

Button::Button(const Rect& frame) : Button()
{
    setFrame(frame);
}

void Button::setTitle(const std::string& title)
{
    titleLabel_->setText(title);
    setNeedsLayout();
}

void Button::setTitleColor(std::optional<foundation::Color> color)
{
    titleColor_ = color;
    updateAppearance();
}

void Button::setImage(graphics::ImagePtr image)
{
    imageView_->setImage(std::move(image));
    setNeedsLayout();
}

void Button::setHighlighted(bool highlighted)
{
    // The base call comes first because updateAppearance reads the state back through
    // isHighlighted().
    Control::setHighlighted(highlighted);
    updateAppearance();
}

void Button::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    updateAppearance();
}

void Button::tintColorDidChange()
{
    updateAppearance();
}

void Button::updateAppearance()
{
    // The colour is looked up again on each call, so a button without its own title colour follows
    // a changed tint.
    titleLabel_->setTextColor(titleColor_.value_or(tintColor()));
    // Pressed and disabled buttons fade their content, not their background.
    double a = !isEnabled() ? 0.4 : isHighlighted() ? 0.5 : 1.0;
    titleLabel_->setAlpha(a);
    imageView_->setAlpha(a);
}

Size Button::intrinsicContentSize() const
{
    // A missing image or an empty title counts as zero. An image of 20x20 beside a title of 50x16
    // with insets of 4 all round gives 78x28.
    Size image = imageView_->image() ? imageView_->image()->size() : Size{0, 0};
    Size title = titleLabel_->text().empty() ? Size{0, 0} : titleLabel_->intrinsicContentSize();
    return {image.width + title.width + contentEdgeInsets.left + contentEdgeInsets.right,
            std::max(image.height, title.height) + contentEdgeInsets.top + contentEdgeInsets.bottom};
}

void Button::layoutSubviews()
{
    Rect area = bounds().inset(contentEdgeInsets);
    Size image = imageView_->image() ? imageView_->image()->size() : Size{0, 0};
    Size title = titleLabel_->text().empty() ? Size{0, 0} : titleLabel_->intrinsicContentSize();
    bool fillH = contentHorizontalAlignment == ContentHorizontalAlignment::Fill;
    bool fillV = contentVerticalAlignment == ContentVerticalAlignment::Fill;
    if (title.width == 0 && (fillH || fillV)) {
        // An image alone fills the button in the filled directions; its content mode places it.
        Size s{fillH ? area.width() : std::min(image.width, area.width()),
               fillV ? area.height() : std::min(image.height, area.height())};
        image = s;
    }
    // Clamped at zero because an image wider than the area would otherwise give the title a
    // negative width.
    const double room = std::max(0.0, area.width() - image.width);
    // A title too long for one line (a longer language) wraps when its label allows more lines.
    if (title.width > room && titleLabel_->numberOfLines() != 1)
        title = titleLabel_->sizeThatFits({room, area.height()});
    title.width = std::min(title.width, room);
    // With an area 100 wide, an image of 20 and a one-line title of 120, room is 80, the title is
    // cut to 80 and total is 100, so the alignments all start at the left edge.
    double total = image.width + title.width;
    double x;
    switch (contentHorizontalAlignment) {
    case ContentHorizontalAlignment::Left:
        x = area.minX();
        break;
    case ContentHorizontalAlignment::Right:
        x = area.maxX() - total;
        break;
    // Fill lands here too: a lone image stretched to the area's width starts at its left edge, and
    // a button with a title is centred.
    default:
        x = area.midX() - total / 2;
        break;
    }
    auto yFor = [&](double h) {
        switch (contentVerticalAlignment) {
        case ContentVerticalAlignment::Top:
            return area.minY();
        case ContentVerticalAlignment::Bottom:
            return area.maxY() - h;
        default:
            return area.midY() - h / 2;
        }
    };
    imageView_->setFrame({x, yFor(image.height), image.width, image.height});
    titleLabel_->setFrame({x + image.width, yFor(title.height), title.width, title.height});
}

} // namespace ui
