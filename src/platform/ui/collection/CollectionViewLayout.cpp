/*
 * Supplies the defaults a concrete layout overrides: no elements, unchanged resting offsets and no
 * invalidation on a bounds change. Invalidation only sets a flag and asks the collection view for
 * a layout pass; the flag stays set until didPrepare.
 */
#include "platform/ui/collection/CollectionViewLayout.hpp"

#include "platform/ui/collection/CollectionView.hpp"

namespace ui {

std::vector<CollectionViewLayoutAttributes>
CollectionViewLayout::layoutAttributesForElementsInRect(const foundation::Rect&) const
{
    return {};
}

std::optional<CollectionViewLayoutAttributes>
CollectionViewLayout::layoutAttributesForItemAtIndexPath(const IndexPath&) const
{
    return std::nullopt;
}

foundation::Point CollectionViewLayout::targetContentOffsetForProposedContentOffset(foundation::Point proposed,
                                                                                    foundation::Point)
{
    return proposed;
}

foundation::Point CollectionViewLayout::targetContentOffsetForProposedContentOffset(foundation::Point proposed)
{
    return proposed;
}

bool CollectionViewLayout::shouldInvalidateLayoutForBoundsChange(const foundation::Rect&) const
{
    return false;
}

std::shared_ptr<CollectionViewLayoutInvalidationContext>
CollectionViewLayout::invalidationContextForBoundsChange(const foundation::Rect&)
{
    return std::make_shared<CollectionViewLayoutInvalidationContext>();
}

void CollectionViewLayout::invalidateLayout()
{
    // Goes through the virtual method, so a subclass can drop its own caches as well.
    CollectionViewLayoutInvalidationContext everything;
    everything.invalidateEverything = true;
    invalidateLayoutWithContext(everything);
}

// Overrides need to call this, or the layout is not marked for preparing. Without a collection
// view, only the flag is kept.
void CollectionViewLayout::invalidateLayoutWithContext(const CollectionViewLayoutInvalidationContext&)
{
    needsPrepare_ = true;
    if (collectionView_)
        collectionView_->setNeedsLayout();
}

} // namespace ui
