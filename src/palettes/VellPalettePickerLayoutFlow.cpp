#include "palettes/VellPalettePickerLayoutFlow.hpp"

#include "platform/ui/collection/CollectionView.hpp"

namespace palettes {

VellPalettePickerLayoutFlow::VellPalettePickerLayoutFlow()
{
    scrollDirection = ui::ScrollDirection::Vertical;
    minimumInteritemSpacing = 8;
    sectionInset = foundation::EdgeInsets {8, 8, 8, 8};
}

void VellPalettePickerLayoutFlow::prepareLayout()
{
    CollectionViewFlowLayout::prepareLayout();
    if (collectionView())
        itemSize = {50, 50};
}

std::shared_ptr<ui::CollectionViewLayoutInvalidationContext> VellPalettePickerLayoutFlow::invalidationContextForBoundsChange(
    const foundation::Rect& newBounds)
{
    auto context = CollectionViewFlowLayout::invalidationContextForBoundsChange(newBounds);
    if (auto* flow = dynamic_cast<ui::CollectionViewFlowLayoutInvalidationContext*>(context.get())) {
        const ui::CollectionView* view = collectionView();
        flow->invalidateFlowLayoutDelegateMetrics = !view || newBounds.width() != view->bounds().width()
            || newBounds.height() != view->bounds().height();
    }
    return context;
}

} // namespace palettes
