#pragma once
// One thumbnail of the picture grid. Its image view comes from the cell's interface
// description, which also pins it to the cell's edges; the grid sets the image and the rounded corners and shadow each
// time it sets the cell up.

#include "platform/ui/collection/CollectionViewCell.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/ImageView.hpp"

#include <cstdint>

namespace gallery {

class PhotoCell : public ui::CollectionViewCell {
public:
    PhotoCell();
    explicit PhotoCell(const foundation::Rect& frame);
    UI_OBJECT(PhotoCell)

    // Connected from the description; the cell owns the view as one of its subviews.
    std::weak_ptr<ui::ImageView> imageView;
    // The thumbnail the cell last asked for: one that arrives for an item the cell no longer
    // shows is dropped.
    std::uint64_t thumbnailRequest = 0;
    // The item whose thumbnail the image view shows, -1 for none.
    int thumbnailItem = -1;

private:
    void declareOutlets();
};

} // namespace gallery
