#pragma once
// Places items in lines: with vertical scrolling, rows filled left to right and stacked
// downwards; with horizontal scrolling, columns filled top to bottom and laid side by side.
// Each section starts on a new line inside its insets. Items of a full line are spread so the line fills the width
// (at least the minimum interitem spacing apart); the last line of a section keeps the
// minimum spacing. Lines are the minimum line spacing apart and items are centred across
// their line.
//
// Item sizes, insets and spacings come from the collection view's delegate when it gives
// them, else from the layout's properties; they are asked again only when an invalidation
// says the delegate's metrics changed.

#include "platform/ui/collection/CollectionViewFlowLayoutInvalidationContext.hpp"
#include "platform/ui/collection/CollectionViewLayout.hpp"

namespace ui {

enum class ScrollDirection { Vertical, Horizontal };

class CollectionViewFlowLayout : public CollectionViewLayout {
public:
    ScrollDirection scrollDirection = ScrollDirection::Vertical;
    foundation::Size itemSize{50, 50};
    double minimumLineSpacing = 10;
    double minimumInteritemSpacing = 10;
    foundation::EdgeInsets sectionInset;
    void prepareLayout() override;
    foundation::Size collectionViewContentSize() const override { return contentSize_; }
    std::vector<CollectionViewLayoutAttributes>
    layoutAttributesForElementsInRect(const foundation::Rect& rect) const override;
    std::optional<CollectionViewLayoutAttributes>
    layoutAttributesForItemAtIndexPath(const IndexPath& indexPath) const override;

    // A change of the width or height of the visible area moves the items; a scroll does not.
    bool shouldInvalidateLayoutForBoundsChange(const foundation::Rect& newBounds) const override;
    std::shared_ptr<CollectionViewLayoutInvalidationContext>
    invalidationContextForBoundsChange(const foundation::Rect& newBounds) override;
    void invalidateLayoutWithContext(const CollectionViewLayoutInvalidationContext& context) override;

    // How many times the delegate's metrics were read (a new reading after each invalidation
    // that asks for it), for callers that check that a change did not ask for them.
    int metricsReadings() const { return metricsReadings_; }

private:
    struct SectionMetrics {
        foundation::EdgeInsets inset;
        double lineSpacing = 0;
        double interitemSpacing = 0;
        std::vector<foundation::Size> sizes;
    };
    void readMetrics();
    std::vector<SectionMetrics> metrics_;
    bool metricsValid_ = false;
    int metricsReadings_ = 0;
    std::vector<CollectionViewLayoutAttributes> attributes_;
    foundation::Size contentSize_;
};

} // namespace ui
