/*
 * Gives an existing layer its ring path and colours, replacing the earlier path, so it can be
 * called again after each resize.
 */
#include "palettes/SelectionRing.hpp"

#include <numbers>

namespace palettes {

void shapeSelectionRing(ui::ShapeLayer& ring, double side, const foundation::Color& colour)
{
    const double half = side / 2;
    graphics::Path circle;
    // For a side of 50 the centre is 25 and the radius 27, so the circle runs from -2 to 52.
    circle.addArc({half, half}, half + 2, 0, 2 * std::numbers::pi, true);
    ring.setPath(circle);
    ring.setFillColor(foundation::Color::clear());
    ring.setStrokeColor(colour);
    ring.setLineWidth(1);
}

} // namespace palettes
