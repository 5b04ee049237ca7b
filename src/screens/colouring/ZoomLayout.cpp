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
    placeKindRows();
}

void DrawingViewController::updateZoomScales()
{
    auto scroll = scrollView.lock();
    if (!scroll || !imageSize || imageSize->width <= 0 || imageSize->height <= 0)
        return;
    const foundation::Rect b = scroll->bounds();
    if (b.width() <= 0 || b.height() <= 0)
        return;
    // The picture's point in the middle of what showed, read before the new size moves anything.
    std::optional<foundation::Point> middle;
    if (lastZoomScale && lastScrollSize && *lastScrollSize != b.size && contentView)
        middle = contentView->convertPointFromView(
            scroll->contentOffset() + foundation::Point{lastScrollSize->width / 2, lastScrollSize->height / 2},
            scroll.get());
    lastScrollSize = b.size;
    const std::optional<double> previousFit = fitZoomScale;
    const double sides = controlColumnsWidth(*scroll);
    fitZoomScale = std::min(std::max(b.width() - 2 * sides, 1.0) / imageSize->width, b.height() / imageSize->height);
    minZoomScale = *fitZoomScale * 0.5;
    scroll->setMaximumZoomScale(maximumZoom);
    scroll->setMinimumZoomScale(*minZoomScale);
    if (!lastZoomScale) {
        scroll->setZoomScale(*fitZoomScale);
    } else {
        // A new window size moves the fit: the child's zoom stays the same multiple of it, so a
        // fitted picture stays fitted and a zoomed-in one keeps showing as much of itself.
        double zoom = *lastZoomScale;
        if (previousFit && *previousFit != *fitZoomScale)
            zoom = std::min(zoom * *fitZoomScale / *previousFit, maximumZoom);
        scroll->setZoomScale(std::max(zoom, *minZoomScale));
        if (*fitZoomScale < scroll->zoomScale())
            scroll->setMinimumZoomScale(*fitZoomScale);
    }
    lastZoomScale = scroll->zoomScale();
    waitForSwipes();
    centreContent();
    if (middle) {
        const foundation::Point shown = contentView->convertPointToView(*middle, scroll.get());
        const foundation::Point low = scroll->minimumContentOffset(), high = scroll->maximumContentOffset();
        scroll->setContentOffset({std::clamp(shown.x - b.width() / 2, low.x, std::max(low.x, high.x)),
                                  std::clamp(shown.y - b.height() / 2, low.y, std::max(low.y, high.y))});
    }
}

double DrawingViewController::controlColumnsWidth(const ui::ScrollView& scroll) const
{
    // The controls that lie over the picture's area stand in a column at each side (on a phone
    // they sit above and below it, outside it). The fitted picture keeps clear of the wider
    // column on both sides, so that it stays centred.
    const ui::View* screen = scroll.superview();
    if (!screen)
        return 0;
    const foundation::Rect area = scroll.frame();
    double sides = 0;
    for (const auto& sub : screen->subviews()) {
        if (sub.get() == &scroll || sub->isHidden() || dynamic_cast<const MessageView*>(sub.get()))
            continue;
        const foundation::Rect f = sub->frame();
        if (f.width() >= area.width() / 2 || f.intersection(area).isEmpty())
            continue;
        if (f.midX() < area.midX())
            sides = std::max(sides, f.maxX() - area.minX());
        else
            sides = std::max(sides, area.maxX() - f.minX());
    }
    return sides;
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
    // Only the fill lets one finger scroll: the brush and the sticker take it for themselves.
    if (engine::DrawingManager::shared().selectedTool() != engine::DrawingTools::Fill)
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
