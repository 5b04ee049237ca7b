#pragma once
// The thin ring drawn just outside a round colour swatch to mark it as the current colour,
// shared by the palette button and the popover's swatches.

#include "platform/foundation/Color.hpp"
#include "platform/ui/layers/ShapeLayer.hpp"

namespace palettes {

// Makes `ring` a 1-point circle of `colour`, 2 points outside a round swatch `side` points wide
// (in the swatch's own bounds).
void shapeSelectionRing(ui::ShapeLayer& ring, double side, const foundation::Color& colour);

} // namespace palettes
