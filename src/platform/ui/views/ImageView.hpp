#pragma once
// A view that shows an image, placed by the view's content mode.

#include "platform/graphics/Image.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

namespace ui {

class ImageView : public View {
public:
    ImageView();
    explicit ImageView(graphics::ImagePtr image);
    UI_OBJECT(ImageView)

    const graphics::ImagePtr& image() const { return image_; }
    void setImage(graphics::ImagePtr image);
    foundation::Size intrinsicContentSize() const override;

private:
    graphics::ImagePtr image_;
};

} // namespace ui
