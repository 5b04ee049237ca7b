#pragma once
// The swatch grid of the palette picker: vertical scrolling, 50-point items at least 8 points
// apart in a row, 8-point insets. Every row, the last one too, uses the gap that spreads a full
// row across the width, so the swatches stand in columns.

#include "platform/ui/collection/CollectionViewFlowLayout.hpp"

namespace palettes {

class VellPalettePickerLayoutFlow : public ui::CollectionViewFlowLayout {
public:
    VellPalettePickerLayoutFlow();

    void prepareLayout() override;
    // Item metrics are asked for again only when the grid changes size; a pure move keeps them.
    std::shared_ptr<ui::CollectionViewLayoutInvalidationContext>
    invalidationContextForBoundsChange(const foundation::Rect& newBounds) override;
};

} // namespace palettes
