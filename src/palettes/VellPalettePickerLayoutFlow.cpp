#include "palettes/VellPalettePickerLayoutFlow.hpp"

#include "platform/ui/collection/CollectionView.hpp"

namespace palettes {

#include <algorithm>
#include <cmath>

namespace {

constexpr double swatchSide = 50;
constexpr double minimumGap = 8;

} // namespace

VellPalettePickerLayoutFlow::VellPalettePickerLayoutFlow()
{
    scrollDirection = ui::ScrollDirection::Vertical;
    minimumInteritemSpacing = minimumGap;
    sectionInset = foundation::EdgeInsets{8, 8, 8, 8};
}

void VellPalettePickerLayoutFlow::prepareLayout()
{
    if (const ui::CollectionView* view = collectionView()) {
        itemSize = {swatchSide, swatchSide};
        // Full rows spread their swatches across the width while the last row would keep the
        // minimum gap, so its swatches would sit out of their columns. The gap that spreads a
        // full row is used for every row instead.
        double available = view->bounds().width() - sectionInset.left - sectionInset.right;
        double perRow = std::max(1.0, std::floor((available + minimumGap) / (swatchSide + minimumGap)));
        minimumInteritemSpacing
            = perRow > 1 ? std::max(minimumGap, (available - perRow * swatchSide) / (perRow - 1)) : minimumGap;
    }
    CollectionViewFlowLayout::prepareLayout();
}

std::shared_ptr<ui::CollectionViewLayoutInvalidationContext>
VellPalettePickerLayoutFlow::invalidationContextForBoundsChange(const foundation::Rect& newBounds)
{
    auto context = CollectionViewFlowLayout::invalidationContextForBoundsChange(newBounds);
    if (auto* flow = dynamic_cast<ui::CollectionViewFlowLayoutInvalidationContext*>(context.get())) {
        const ui::CollectionView* view = collectionView();
        flow->invalidateFlowLayoutDelegateMetrics
            = !view || newBounds.width() != view->bounds().width() || newBounds.height() != view->bounds().height();
    }
    return context;
}

} // namespace palettes
