// The zoom half of the colouring screen: limits computed at every layout, centring of a picture
// smaller than the screen, and the way zooming and panning give way to the brush.

#include "engine/DrawingManager.hpp"
#include "platform/ui/gestures/PinchGestureRecognizer.hpp"
#include "screens/colouring/DrawingViewController.hpp"

#include <algorithm>

namespace colouring {

namespace {

constexpr double maximumZoom = 6.0;

void setConstantIfChanged(const std::shared_ptr<ui::LayoutConstraint>& constraint, double value)
{
    // Skips null constraints and equal values, so a repeated layout pass leaves a settled
    // constraint alone.
    if (constraint && constraint->constant() != value)
        constraint->setConstant(value);
}

} // namespace

void DrawingViewController::viewDidLayoutSubviews()
{
    updateZoomScales();
}

void DrawingViewController::updateZoomScales()
{
    auto scroll = scrollView.lock();
    if (!scroll || !imageSize || imageSize->width <= 0 || imageSize->height <= 0)
        return;
    const foundation::Rect b = scroll->bounds();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    // The smaller ratio shows the whole picture: a 1000 by 1000 picture in 400 by 800 bounds gives
    // min(0.4, 0.8) = 0.4, and a lower limit of 0.2.
    fitZoomScale = std::min(b.width() / imageSize->width, b.height() / imageSize->height);
    minZoomScale = *fitZoomScale * 0.5;
    scroll->setMaximumZoomScale(maximumZoom);
    scroll->setMinimumZoomScale(*minZoomScale);
    // The first usable layout opens at the fit. Later ones, such as after a resize, keep the last
    // zoom, raised to the new lower limit if needed.
    if (!lastZoomScale) {
        scroll->setZoomScale(*fitZoomScale);
    } else {
        scroll->setZoomScale(std::max(*lastZoomScale, *minZoomScale));
        // Above the fit, the lower limit rises from half the fit to the fit itself.
        if (*fitZoomScale < scroll->zoomScale())
            scroll->setMinimumZoomScale(*fitZoomScale);
    }
    lastZoomScale = scroll->zoomScale();
    waitForSwipes();
    centreContent();
}

void DrawingViewController::centreContent()
{
    auto scroll = scrollView.lock();
    if (!scroll || !imageSize)
        return;
    const foundation::Rect b = scroll->bounds();
    const double zoom = scroll->zoomScale();
    // Half the spare room goes on each side, never less than zero. At zoom 0.4 the example picture
    // is 400 wide and 400 high, so h is 0 and v is 200.
    const double h = std::max(0.0, (b.width() - zoom * imageSize->width) * 0.5);
    const double v = std::max(0.0, (b.height() - zoom * imageSize->height) * 0.5);
    setConstantIfChanged(contentViewTop, v);
    setConstantIfChanged(contentViewBottom, v);
    setConstantIfChanged(contentViewTrailing, h);
    setConstantIfChanged(contentViewLeading, h);
    view()->layoutIfNeeded();
}

ui::View* DrawingViewController::viewForZoomingInScrollView(ui::ScrollView&)
{
    return contentView.get();
}

void DrawingViewController::scrollViewWillBeginZooming(ui::ScrollView& scroll, ui::View*)
{
    // Scrolling is turned on for any tool as a pinch starts; the first zoom step then leaves it on
    // only for Fill.
    scroll.setScrollEnabled(true);
}

void DrawingViewController::scrollViewDidZoom(ui::ScrollView& scroll)
{
    scroll.setScrollEnabled(engine::DrawingManager::shared().selectedTool() == engine::DrawingTools::Fill);
    lastZoomScale = scroll.zoomScale();
    centreContent();
}

void DrawingViewController::scrollViewDidScroll(ui::ScrollView& scroll)
{
    // With Pen selected, the first scroll reported turns further scrolling off, leaving drags to
    // the brush.
    if (engine::DrawingManager::shared().selectedTool() == engine::DrawingTools::Pen)
        scroll.setScrollEnabled(false);
}

void DrawingViewController::scrollViewDidEndZooming(ui::ScrollView& scroll, ui::View*, double)
{
    // Chosen afresh after each pinch: ending at 1.0 with a fit of 0.4 sets the limit to 0.4, while
    // ending at 0.4 or below sets it to 0.2. Shrinking below the fit therefore takes a further
    // pinch.
    if (fitZoomScale && minZoomScale)
        scroll.setMinimumZoomScale(*fitZoomScale < scroll.zoomScale() ? *fitZoomScale : *minZoomScale);
}

} // namespace colouring
