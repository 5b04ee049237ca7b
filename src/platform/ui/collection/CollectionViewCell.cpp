/*
 * Copies frame, alpha and hidden state from a layout's attributes onto the cell, calling a setter
 * only when the value differs.
 */
#include "platform/ui/collection/CollectionViewCell.hpp"

namespace ui {

void CollectionViewCell::applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes)
{
    if (frame() != attributes.frame)
        setFrame(attributes.frame);
    if (alpha() != attributes.alpha)
        setAlpha(attributes.alpha);
    if (isHidden() != attributes.hidden)
        setHidden(attributes.hidden);
}

} // namespace ui
