#pragma once
// One swatch of the palette picker: a disc of its colour (the cell's background with rounded
// corners) and a ring 2 points outside it that shows while the cell is selected.

#include "platform/ui/collection/CollectionViewCell.hpp"
#include "platform/ui/layers/ShapeLayer.hpp"
#include "platform/ui/views/ClassName.hpp"

namespace palettes {

class VellPalettePickerSwachCell : public ui::CollectionViewCell {
public:
    // The ring's geometry is taken from this frame once; the picker makes its cells 50 x 50.
    explicit VellPalettePickerSwachCell(const foundation::Rect& frame);
    UI_OBJECT(VellPalettePickerSwachCell)

    std::shared_ptr<ui::ShapeLayer> circleLayer;
    foundation::Color color;

    void setSelected(bool selected) override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;
};

} // namespace palettes
