#include "picker/ColorPicker.hpp"

#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/Path.hpp"

#include <algorithm>

namespace picker {

using foundation::Color;
using foundation::Point;
using foundation::Rect;

namespace {

double clampUnit(double value)
{
    return std::min(std::max(value, 0.0), 1.0);
}

// The whole pixels a bitmap of the bounds holds in each direction.
int wholePixels(double points)
{
    return points >= 1 ? static_cast<int>(points) : 0;
}

} // namespace

ColorPicker::ColorPicker()
{
    setUp();
}

ColorPicker::ColorPicker(const Rect& frame) : ui::View(frame)
{
    setUp();
}

// Queued repaints keep the picker alive until their completion has run, so the operation
// queue is idle by the time it is destroyed here.
ColorPicker::~ColorPicker() = default;

void ColorPicker::setUp()
{
    userInteractionEnabled = true;
    // The handle is drawn around its centre and may reach past the square's edges.
    setClipsToBounds(false);
    setDrawsContent(true);
}

dispatch::OperationQueue& ColorPicker::opQueue()
{
    if (!opQueue_)
        opQueue_ = std::make_unique<dispatch::OperationQueue>();
    return *opQueue_;
}

void ColorPicker::setH(double value)
{
    h_ = clampUnit(value);
    scheduleRepaint();
    setNeedsDisplay();
}

void ColorPicker::setA(double value)
{
    a_ = clampUnit(value);
}

double ColorPicker::saturation() const
{
    const double width = bounds().width();
    return width > 0 ? (1 / width) * currentPoint.x : 0;
}

double ColorPicker::brightness() const
{
    const double height = bounds().height();
    return height > 0 ? (1 / height) * currentPoint.y : 0;
}

Color ColorPicker::color() const
{
    return Color::fromHSB(h_, saturation(), brightness(), a_);
}

void ColorPicker::setColor(const Color& color)
{
    const auto hsba = color.hsbaOr(1);
    setA(hsba.alpha);
    if (hsba.hue != h_ || !pickerImage1)
        setH(hsba.hue);
    currentPoint = {hsba.saturation * bounds().width(), hsba.brightness * bounds().height()};
    setNeedsDisplay();
}

void ColorPicker::setBounds(const Rect& bounds)
{
    ui::View::setBounds(bounds);
    rebuildBuffers();
}

void ColorPicker::rebuildBuffers()
{
    if (!lock.tryLock()) {
        // The worker may be painting into one of the bitmaps; resize them once it is done.
        rebuildPending_ = true;
        setNeedsDisplay();
        return;
    }
    resizeBitmaps();
    lock.unlock();
    scheduleRepaint();
    setNeedsDisplay();
}

void ColorPicker::resizeBitmaps()
{
    const int width = wholePixels(bounds().width());
    const int height = wholePixels(bounds().height());
    // A bitmap needs a whole pixel each way; below that the old bitmaps stay as they are and
    // no repaint starts until the square is large enough again.
    if (width < 1 || height < 1)
        return;
    for (auto* picture : {pickerImage1.get(), pickerImage2.get()}) {
        if (!picture || (picture->width == width && picture->height == height))
            continue;
        picture->width = width;
        picture->height = height;
        picture->makeContext();
    }
}

void ColorPicker::touchesBegan(const ui::TouchList& touches)
{
    if (!touches.empty())
        followTouch(*touches.front(), false);
}

void ColorPicker::touchesMoved(const ui::TouchList& touches)
{
    if (!touches.empty())
        followTouch(*touches.front(), false);
}

void ColorPicker::touchesEnded(const ui::TouchList& touches)
{
    if (!touches.empty())
        followTouch(*touches.front(), true);
}

void ColorPicker::followTouch(const ui::Touch& touch, bool ended)
{
    const Point p = convertPointFromView(touch.windowLocation, nullptr);
    const Rect b = bounds();
    if (b.contains(p))
        currentPoint = p;
    else
        currentPoint = {std::min(std::max(p.x, 0.0), b.width()), std::min(std::max(p.y, 0.0), b.height())};
    announce(colorUnder(p), !ended);
}

Color ColorPicker::colorUnder(Point point) const
{
    const Rect b = bounds();
    const double s = b.width() > 0 ? clampUnit((1 / b.width()) * point.x) : 0;
    const double v = b.height() > 0 ? clampUnit((1 / b.height()) * point.y) : 0;
    return Color::fromHSB(h_, s, v, a_);
}

void ColorPicker::announce(const Color& color, bool moving)
{
    if (onColorChange)
        onColorChange(color, !moving);
    setNeedsDisplay();
}

void ColorPicker::scheduleRepaint()
{
    const int width = wholePixels(bounds().width());
    const int height = wholePixels(bounds().height());
    if (width < 1 || height < 1)
        return;
    if (!lock.tryLock()) {
        rerender = true;
        return;
    }
    rerender = false;
    if (!pickerImage1) {
        pickerImage1 = std::make_shared<PickerImage>(width, height);
        pickerImage2 = std::make_shared<PickerImage>(width, height);
    }
    // The work holds the picker until its completion has run on the main thread. The worker
    // hands its reference on to the completion rather than keeping a copy, so the last
    // reference is never dropped on the worker's thread.
    auto self = this->self<ColorPicker>();
    opQueue().addOperationWithBlock([self = std::move(self), hue = h_, alpha = a_]() mutable {
        auto snapshot = self->repaintWorker(hue, alpha);
        dispatch::OperationQueue::mainQueue().addOperationWithBlock(
            [self = std::move(self), snapshot = std::move(snapshot)] { self->finishRepaint(snapshot); });
    });
}

graphics::ImagePtr ColorPicker::repaintWorker(double hue, double alpha)
{
    PickerImage& target = data1Shown ? *pickerImage2 : *pickerImage1;
    target.paintSaturationBrightness(hue, alpha);
    auto snapshot = target.image;
    data1Shown = !data1Shown;
    return snapshot;
}

void ColorPicker::finishRepaint(graphics::ImagePtr snapshot)
{
    image = std::move(snapshot);
    setNeedsDisplay();
    lock.unlock();
    if (rebuildPending_) {
        // The rebuild repaints for the hue current now, which also answers any folded request.
        rebuildPending_ = false;
        rebuildBuffers();
    } else if (rerender) {
        scheduleRepaint();
    }
}

void ColorPicker::drawRect(const Rect& rect)
{
    auto* context = ui::currentContext();
    if (!context)
        return;
    if (image)
        context->drawImage(*image, rect);
    const double x = currentPoint.x, y = currentPoint.y;
    graphics::Path outer;
    outer.addOval({x - 5, y - 5, 10, 10});
    context->strokePath(outer, Color::whiteColor(), 1);
    graphics::Path inner;
    inner.addOval({x - 4, y - 4, 8, 8});
    context->strokePath(inner, Color::black(), 1);
}

} // namespace picker
