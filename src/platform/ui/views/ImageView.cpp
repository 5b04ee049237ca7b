#include "platform/ui/views/ImageView.hpp"

namespace ui {

ImageView::ImageView()
{
    // Images only show; touches on them belong to whatever lies behind.
    userInteractionEnabled = false;
}

ImageView::ImageView(graphics::ImagePtr image) : ImageView()
{
    setImage(std::move(image));
    if (image_)
        setFrame({{0, 0}, image_->size()});
}

void ImageView::setImage(graphics::ImagePtr image)
{
    image_ = std::move(image);
    layer().setContents(image_);
    if (superview())
        superview()->setNeedsLayout();
}

foundation::Size ImageView::intrinsicContentSize() const
{
    return image_ ? image_->size() : foundation::Size{-1, -1};
}

} // namespace ui
