#include "screens/colouring/StickerCell.hpp"

namespace colouring {

namespace {

// The chosen tool's colours (see ToolButton), so the chosen sticker reads as chosen the same way.
const foundation::Color disc{0.95, 0.91, 1.0, 1.0};
const foundation::Color ring{0.48, 0.31, 0.82, 1.0};
constexpr double ringWidth = 3;
// The sticker sits inside the disc, clear of its ring.
constexpr double stickerInset = 5;

} // namespace

StickerCell::StickerCell(const foundation::Rect& frame)
    : CollectionViewCell(frame), imageView_(std::make_shared<ui::ImageView>())
{
    setBackgroundColor(disc);
    layer().setCornerRadius(frame.height() / 2);
    layer().setBorderColor(ring);
    imageView_->setContentMode(ui::ContentMode::ScaleAspectFit);
    imageView_->userInteractionEnabled = false;
    imageView_->setFrame(foundation::Rect(0, 0, frame.width(), frame.height()).insetBy(stickerInset, stickerInset));
    addSubview(imageView_);
}

void StickerCell::setSticker(graphics::ImagePtr sticker)
{
    imageView_->setImage(std::move(sticker));
}

void StickerCell::setSelected(bool selected)
{
    CollectionViewCell::setSelected(selected);
    layer().setBorderWidth(selected ? ringWidth : 0);
}

} // namespace colouring
