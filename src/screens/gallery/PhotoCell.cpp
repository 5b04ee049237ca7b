/*
 * Both constructors register the image view's outlet, so it can be connected however the cell is
 * made.
 */
#include "screens/gallery/PhotoCell.hpp"

namespace gallery {

PhotoCell::PhotoCell()
{
    declareOutlets();
}

PhotoCell::PhotoCell(const foundation::Rect& frame) : ui::CollectionViewCell(frame)
{
    declareOutlets();
}

void PhotoCell::declareOutlets()
{
    outlet("imageView", imageView);
}

} // namespace gallery
