#include "screens/gallery/CenterCellCollectionViewFlowLayout.hpp"

#include "platform/ui/collection/CollectionView.hpp"

#include <cmath>
#include <optional>

namespace gallery {

using foundation::Point;

Point CenterCellCollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(Point proposed, Point velocity)
{
    ui::CollectionView* view = collectionView();
    if (!view)
        return CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(proposed, velocity);
    // Only the cells visible now can be chosen, which keeps a flick from skipping past the
    // thumbnails the child saw when letting go.
    foundation::Rect visible = view->bounds();
    double half = visible.width() * 0.5;
    double target = proposed.x + half;
    std::optional<ui::CollectionViewLayoutAttributes> candidate;
    for (const auto& attributes : layoutAttributesForElementsInRect(visible)) {
        if (attributes.representedElementCategory != ui::CollectionElementCategory::Cell)
            continue;
        if (!candidate) {
            candidate = attributes;
            continue;
        }
        if (velocity.x > 0) {
            candidate = attributes;
        } else if (velocity.x == 0) {
            // Compared in single precision, so that cells an imperceptible distance apart count
            // as equally near and the earlier one stays.
            float mine = static_cast<float>(std::abs(attributes.center().x - target));
            float best = static_cast<float>(std::abs(candidate->center().x - target));
            if (mine < best)
                candidate = attributes;
        }
    }
    if (!candidate)
        return CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(proposed, velocity);
    return {candidate->center().x - half, proposed.y};
}

Point CenterCellCollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(Point proposed)
{
    if (!collectionView())
        return CollectionViewFlowLayout::targetContentOffsetForProposedContentOffset(proposed);
    return targetContentOffsetForProposedContentOffset(proposed, {0, 0});
}

} // namespace gallery
