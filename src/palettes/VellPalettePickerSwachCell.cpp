/*
 * Builds a round swatch once from its frame; after that only the selection ring changes, a
 * sublayer that selection shows or hides and a switch of interface style recolours.
 */
#include "palettes/VellPalettePickerSwachCell.hpp"

#include "palettes/PaletteColors.hpp"
#include "palettes/SelectionRing.hpp"

namespace palettes {

namespace {

const foundation::Color swatchOutline{0.55, 0.53, 0.63, 1};
constexpr double swatchOutlineWidth = 2;

} // namespace

VellPalettePickerSwachCell::VellPalettePickerSwachCell(const foundation::Rect& frame)
    : CollectionViewCell(frame), circleLayer(ui::ShapeLayer::create()), color(palette_colors::systemBlue())
{
    shapeSelectionRing(*circleLayer, frame.width(), traitCollection().labelColor());
    circleLayer->setHidden(true);
    layer().addSublayer(circleLayer);
    // Half the height gives a full circle only for a square frame: 50 x 50 gives a radius of 25.
    layer().setCornerRadius(frame.height() / 2);
    // Every swatch has a grey outline, so white shows on the white popover and pale colours
    // keep their edge.
    layer().setBorderWidth(swatchOutlineWidth);
    layer().setBorderColor(swatchOutline);
}

void VellPalettePickerSwachCell::setSelected(bool selected)
{
    CollectionViewCell::setSelected(selected);
    circleLayer->setHidden(!selected);
}

void VellPalettePickerSwachCell::traitCollectionDidChange(const ui::TraitCollection& previous)
{
    CollectionViewCell::traitCollectionDidChange(previous);
    // The label colour depends on the style, so the ring is stroked again; the outline's colour is
    // fixed and stays.
    if (traitCollection().userInterfaceStyle != previous.userInterfaceStyle)
        circleLayer->setStrokeColor(traitCollection().labelColor());
}

} // namespace palettes
