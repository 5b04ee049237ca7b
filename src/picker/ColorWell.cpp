/*
 * Paints the committed colour over the whole bounds and, while a preview is set, the preview over
 * the right half. Both setters only store their value and request a redraw, so the two colours
 * change independently.
 */
#include "picker/ColorWell.hpp"

#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/Path.hpp"

namespace picker {

using foundation::Color;
using foundation::Rect;

ColorWell::ColorWell()
{
    setUp();
}

ColorWell::ColorWell(const Rect& frame) : ui::View(frame)
{
    setUp();
}

void ColorWell::setUp()
{
    // The colours may be translucent, so whatever lies behind the well shows through them.
    setBackgroundColor(Color::clear());
    setDrawsContent(true);
}

void ColorWell::setColor(const Color& color)
{
    color_ = color;
    setNeedsDisplay();
}

void ColorWell::setPreviewColor(std::optional<Color> color)
{
    previewColor_ = color;
    setNeedsDisplay();
}

void ColorWell::drawRect(const Rect&)
{
    auto* context = ui::currentContext();
    if (!context)
        return;
    const double w = bounds().width(), h = bounds().height();
    graphics::Path whole;
    whole.addRect({0, 0, w, h});
    context->fillPath(whole, color_);
    if (previewColor_) {
        graphics::Path right;
        // Filled after the whole, so it lies on top: in a well 96 points wide the preview takes x
        // 48 to 96.
        right.addRect({w * 0.5, 0, w * 0.5, h});
        context->fillPath(right, *previewColor_);
    }
}

} // namespace picker
