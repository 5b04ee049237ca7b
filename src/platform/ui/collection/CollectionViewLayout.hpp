#pragma once
// Decides where the elements of a collection view go. The collection view calls prepareLayout
// before it asks for anything after an invalidation, then the content size and the attributes
// of the elements in the visible rectangle. Where a scroll comes to rest can be changed by
// targetContentOffsetForProposedContentOffset.

#include "platform/ui/collection/CollectionViewLayoutAttributes.hpp"
#include "platform/ui/collection/CollectionViewLayoutInvalidationContext.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class CollectionView;

class CollectionViewLayout {
public:
    virtual ~CollectionViewLayout() = default;

    // The collection view using this layout; it owns the layout, so the pointer is valid while
    // set, and it is cleared when the layout is replaced.
    CollectionView* collectionView() const { return collectionView_; }

    virtual void prepareLayout() {}
    virtual foundation::Size collectionViewContentSize() const { return {}; }
    virtual std::vector<CollectionViewLayoutAttributes>
    layoutAttributesForElementsInRect(const foundation::Rect& rect) const;
    virtual std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const;

    // Where a scroll released at `velocity` (points per second) that would stop at `proposed`
    // stops instead; the default keeps `proposed`.
    virtual foundation::Point targetContentOffsetForProposedContentOffset(foundation::Point proposed,
                                                                          foundation::Point velocity);
    // The same without a release (after a layout change); the default keeps `proposed`.
    virtual foundation::Point targetContentOffsetForProposedContentOffset(foundation::Point proposed);

    // Bounds changes: whether the layout must be recomputed, and what exactly.
    virtual bool shouldInvalidateLayoutForBoundsChange(const foundation::Rect& newBounds) const;
    virtual std::shared_ptr<CollectionViewLayoutInvalidationContext>
    invalidationContextForBoundsChange(const foundation::Rect& newBounds);

    void invalidateLayout();
    virtual void invalidateLayoutWithContext(const CollectionViewLayoutInvalidationContext& context);
    bool needsPrepare() const { return needsPrepare_; }
    void didPrepare() { needsPrepare_ = false; }

private:
    friend class CollectionView;
    CollectionView* collectionView_ = nullptr;
    bool needsPrepare_ = true;
};

} // namespace ui
