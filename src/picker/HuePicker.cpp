/*
 * Keeps a hue and the matching marker position in step, whether the hue is written through setH or
 * derived from a touch. The touch handlers pass the first touch to followTouch, the one path that
 * calls the callback. Drawing builds the strip picture on demand, then lays the markers over it.
 */
#include "picker/HuePicker.hpp"

#include "picker/PickerPaint.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/Path.hpp"

#include <algorithm>

namespace picker {

using foundation::Color;
using foundation::Point;
using foundation::Rect;

HuePicker::HuePicker()
{
    setUp();
}

HuePicker::HuePicker(const Rect& frame) : ui::View(frame)
{
    setUp();
}

void HuePicker::setUp()
{
    userInteractionEnabled = true;
    setDrawsContent(true);
}

void HuePicker::setH(double value)
{
    _h = std::min(std::max(value, 0.0), 1.0);
    // The marker is stored in points for the current width, so the hue must be written again after
    // a resize. At width 200, hue 0.25 puts the marker at x 50 and the rectangle from 47 to 53.
    currentPoint = {bounds().width() * _h, 0};
    handleRect = {currentPoint.x - 3, 0, 6, bounds().height()};
    setNeedsDisplay();
}

void HuePicker::adoptHue(const Color& color)
{
    setH(color.hsbaOr(0).hue);
}

void HuePicker::touchesBegan(const ui::TouchList& touches)
{
    if (!touches.empty())
        followTouch(*touches.front(), false);
}

void HuePicker::touchesMoved(const ui::TouchList& touches)
{
    if (!touches.empty())
        followTouch(*touches.front(), false);
}

void HuePicker::touchesEnded(const ui::TouchList& touches)
{
    if (!touches.empty())
        followTouch(*touches.front(), true);
}

void HuePicker::followTouch(const ui::Touch& touch, bool ended)
{
    const double width = bounds().width();
    double x = convertPointFromView(touch.windowLocation, nullptr).x;
    x = x < width ? x : width;
    x = x >= 0 ? x : 0;
    currentPoint = {x, 0};
    handleRect = {x - 3, 0, 6, bounds().height()};
    // A strip without width cannot be touched, but a hue must stay a number whatever happens.
    _h = width > 0 ? (1 / width) * x : 0;
    // The hue and marker are already updated here, so a handler that reads them sees the new
    // values.
    if (onHueChange)
        onHueChange(_h, ended);
    setNeedsDisplay();
}

void HuePicker::paintHueStrip()
{
    const Rect b = bounds();
    if (!paintHueStripPixels(data, b.width(), b.height()))
        return;
    image = graphics::Image::make(static_cast<int>(b.width()), static_cast<int>(b.height()), data);
}

void HuePicker::drawRect(const Rect& rect)
{
    if (!image)
        paintHueStrip();
    auto* context = ui::currentContext();
    if (!context)
        return;
    if (image)
        context->drawImage(*image, rect);
    drawMarkers(handleRect);
}

void HuePicker::drawMarkers(const Rect& r)
{
    auto* context = ui::currentContext();
    if (!context)
        return;
    graphics::Path lower;
    // With the marker at x 50 the rectangle starts at 47, so the tip sits at 51 and the base runs
    // from 47.54 to 54.46, slightly past the rectangle's right edge at 53.
    lower.moveTo({r.minX() + 4, r.maxY() - 6});
    lower.lineTo({r.minX() + 7.46, r.maxY()});
    lower.lineTo({r.minX() + 0.54, r.maxY()});
    lower.closePath();
    context->fillPath(lower, Color::black());

    graphics::Path upper;
    upper.moveTo({r.minX() + 4, r.minY() + 6});
    upper.lineTo({r.minX() + 7.46, r.minY()});
    upper.lineTo({r.minX() + 0.54, r.minY()});
    upper.closePath();
    context->fillPath(upper, Color::whiteColor());
}

} // namespace picker
