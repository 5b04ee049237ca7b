/*
 * Stacks the image, title and message from top to bottom and reports the height they take.
 * Measuring and placing are one routine, heightForWidth, so the height a dialog reserves and the
 * frames set by layoutSubviews agree for the same width.
 */
#include "platform/media/PopupDialogDefaultView.hpp"

namespace media {

using foundation::Rect;

PopupDialogDefaultView::Appearance& PopupDialogDefaultView::appearance()
{
    static Appearance shared;
    return shared;
}

PopupDialogDefaultView::PopupDialogDefaultView(const std::string& title, const std::string& message,
                                               const graphics::ImagePtr& image)
    : image_(ui::View::create<ui::ImageView>(image)), title_(ui::View::create<ui::Label>()),
      message_(ui::View::create<ui::Label>())
{
    const Appearance& look = appearance();
    setBackgroundColor(look.backgroundColor);
    image_->setContentMode(ui::ContentMode::ScaleAspectFill);
    image_->setClipsToBounds(true);
    image_->setHidden(!image);
    for (auto* label : {title_.get(), message_.get()}) {
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setNumberOfLines(0);
    }
    title_->setText(title);
    title_->setFont(look.titleFont);
    title_->setTextColor(look.titleColor);
    message_->setText(message);
    message_->setFont(look.messageFont);
    message_->setTextColor(look.messageColor);
    addSubview(image_);
    addSubview(title_);
    addSubview(message_);
}

// At width 300 a 600 by 300 image takes 150. A title 17 high then sits at 165, a message 34 high
// at 190, and the answer is 150 + 15 + 17 + 8 + 34 + 15 = 239.
double PopupDialogDefaultView::heightForWidth(double width)
{
    double y = 0;
    if (auto picture = image_->image()) {
        double aspect = picture->size().width > 0 ? picture->size().height / picture->size().width : 0;
        image_->setFrame(Rect(0, 0, width, width * aspect));
        y = width * aspect;
    }
    double textWidth = std::max(0.0, width - 2 * padding);
    bool any = false;
    for (auto* label : {title_.get(), message_.get()}) {
        // Skipping an empty text leaves any unset, so a message without a title starts after the
        // full padding, not the gap of 8.
        if (label->text().empty()) {
            label->setFrame(Rect(padding, y, textWidth, 0));
            continue;
        }
        y += any ? 8 : padding;
        double h = label->sizeThatFits({textWidth, 10000}).height;
        label->setFrame(Rect(padding, y, textWidth, h));
        y += h;
        any = true;
    }
    // Without any text there is no bottom padding, so an image alone ends flush with the content.
    return any ? y + padding : y;
}

void PopupDialogDefaultView::layoutSubviews()
{
    heightForWidth(bounds().width());
}

} // namespace media
