/*
 * Turns drags, pinches, wheel events and offsets set in code into changes of the bounds origin and
 * of the zoom view's transform. Offset changes meet in setBounds, which calls the subclass hook,
 * moves the indicators and tells the delegate; setContentOffsetQuietly goes round it. A release, a
 * page turned by the wheel and an animated offset share one timer, started by animateOffset, so a
 * new drag, pinch or wheel scroll stops it first. Zooming goes through zoomAbout, which applies
 * the scale and then moves the content so that one point stays still.
 */
#include "platform/ui/scrolling/ScrollView.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/ui/gestures/PanGestureRecognizer.hpp"
#include "platform/ui/gestures/PinchGestureRecognizer.hpp"
#include "platform/ui/views/Window.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

using foundation::Point;
using foundation::Rect;
using foundation::Size;

namespace {
// How long a page turned by the wheel takes to slide into place, in seconds.
constexpr double wheelPageDuration = 0.3;
} // namespace

ScrollView::ScrollView() : View()
{
    setup();
}

ScrollView::ScrollView(const Rect& frame) : View(frame)
{
    setup();
}

ScrollView::~ScrollView() = default;

void ScrollView::setup()
{
    setClipsToBounds(true);
    multipleTouchEnabled = true;
    // The recognisers point back at this view. A window following a touch may hold one a
    // little longer than the view lives; the view forgets its recognisers when it dies, so
    // each callback first checks that its recogniser still has a view.
    pan_ = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.view())
            handlePan();
    });
    // The callbacks capture raw pointers: a recogniser whose own closure held a shared_ptr to it
    // would never be freed.
    PanGestureRecognizer* pan = pan_.get();
    pan_->shouldBegin = [this, pan]() {
        if (!pan->view())
            return false;
        Point v = pan_->velocityInView(nullptr);
        bool horizontal = std::abs(v.x) >= std::abs(v.y);
        // A scroll view that cannot move along the drag leaves it to the views around it, so
        // that nested scroll views share the fingers sensibly.
        if (horizontal ? !canScrollHorizontally() : !canScrollVertically())
            return false;
        // Without bouncing, a drag that pushes against a limit is refused at once. A finger moving
        // right (v.x > 0) lowers the offset, so with o.x already at lo.x there is nowhere to go.
        if (!bounces) {
            Point o = contentOffset(), lo = minimumContentOffset(), hi = maximumContentOffset();
            if (horizontal && ((v.x > 0 && o.x <= lo.x) || (v.x < 0 && o.x >= hi.x)))
                return false;
            if (!horizontal && ((v.y > 0 && o.y <= lo.y) || (v.y < 0 && o.y >= hi.y)))
                return false;
        }
        return true;
    };
    pinch_ = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer& g) {
        if (g.view())
            handlePinch();
    });
    // Two fingers both pan and pinch: the pinch keeps the point under the fingers in place.
    PinchGestureRecognizer* pinch = pinch_.get();
    pan_->shouldRecognizeSimultaneously = [pinch](const GestureRecognizer& other) { return &other == pinch; };
    pinch_->shouldRecognizeSimultaneously = [pan](const GestureRecognizer& other) { return &other == pan; };
    // Only the pan is added here; the pinch waits for updatePinchPresence to find that zooming is
    // possible.
    addGestureRecognizer(pan_);

    auto makeIndicator = [] {
        auto layer = Layer::create();
        layer->setBackgroundColor(foundation::Color(0, 0, 0, 0.35));
        layer->setCornerRadius(1.5);
        layer->setHidden(true);
        return layer;
    };
    horizontalIndicator_ = makeIndicator();
    verticalIndicator_ = makeIndicator();
    layer().addSublayer(horizontalIndicator_);
    layer().addSublayer(verticalIndicator_);
}

// ---- Content

void ScrollView::setContentSize(Size size)
{
    // The offset is not brought back into range here; zoomAbout clamps it itself after a zoom has
    // changed the size.
    if (size == contentSize_)
        return;
    contentSize_ = size;
    updateIndicators();
}

// Neither clamps nor stops a running motion: rubber-banding needs offsets past the edges, and
// animateOffset calls this on each of its own frames.
void ScrollView::setContentOffset(Point offset)
{
    Rect b = bounds();
    b.origin = offset;
    setBounds(b);
}

void ScrollView::setContentOffset(Point offset, bool animated)
{
    // A motion left running would overwrite the new offset on its next frame.
    stopMotion();
    if (!animated) {
        setContentOffset(offset);
        return;
    }
    animateOffset(offset, 0.3, false);
}

void ScrollView::setContentOffsetQuietly(Point offset)
{
    Rect b = bounds();
    b.origin = offset;
    // Calling the base version skips the override below, so neither didChangeContentOffset nor the
    // delegate hears of the move.
    View::setBounds(b);
    updateIndicators();
}

void ScrollView::setBounds(const Rect& newBounds)
{
    Point old = bounds().origin;
    View::setBounds(newBounds);
    // A change of size alone is not a scroll and is not reported. The subclass hook runs before
    // the delegate, so the delegate sees whatever the subclass has already rearranged.
    if (newBounds.origin != old) {
        didChangeContentOffset();
        updateIndicators();
        if (auto d = lockedDelegate())
            d->scrollViewDidScroll(*this);
    }
}

void ScrollView::setContentInset(const foundation::EdgeInsets& inset)
{
    contentInset_ = inset;
}

Point ScrollView::minimumContentOffset() const
{
    // A top inset of 20 gives a smallest y of -20, which leaves 20 points free above the content.
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const
{
    // Content 1000 high with a bottom inset of 10 in a view 400 high gives 610. Content shorter
    // than the view would give a value below the minimum, so it is raised to the minimum;
    // clampOffset relies on this, since std::clamp needs ordered bounds.
    Point lo = minimumContentOffset();
    Size b = bounds().size;
    return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height)};
}

Point ScrollView::clampOffset(Point o) const
{
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(o.x, lo.x, hi.x), std::clamp(o.y, lo.y, hi.y)};
}

Point ScrollView::rubberBand(Point o) const
{
    // Past an edge the content follows the finger at a falling rate, as if on a spring.
    Point lo = minimumContentOffset(), hi = maximumContentOffset();
    auto band = [](double v, double min, double max, double extent) {
        // The overshoot approaches the extent but never reaches it: 100 points past the edge of a
        // 400 point view show as about 48. The inner max keeps a view of zero size from dividing
        // by zero.
        auto resist = [extent](double over) { return (1 - 1 / (over * 0.55 / std::max(extent, 1.0) + 1)) * extent; };
        if (v < min)
            return min - resist(min - v);
        if (v > max)
            return max + resist(v - max);
        return v;
    };
    return {band(o.x, lo.x, hi.x, bounds().width()), band(o.y, lo.y, hi.y, bounds().height())};
}

bool ScrollView::canScrollHorizontally() const
{
    return alwaysBounceHorizontal || contentSize_.width + contentInset_.left + contentInset_.right > bounds().width();
}

bool ScrollView::canScrollVertically() const
{
    return alwaysBounceVertical || contentSize_.height + contentInset_.top + contentInset_.bottom > bounds().height();
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated)
{
    Point o = contentOffset();
    Size b = bounds().size;
    // The far edge is tested before the near one, so a rect larger than the view ends with its
    // left or top edge showing. With offset 0 and width 100, a rect from 50 to 250 first gives
    // 150, then 50.
    if (rect.maxX() > o.x + b.width)
        o.x = rect.maxX() - b.width;
    if (rect.minX() < o.x)
        o.x = rect.minX();
    if (rect.maxY() > o.y + b.height)
        o.y = rect.maxY() - b.height;
    if (rect.minY() < o.y)
        o.y = rect.minY();
    setContentOffset(clampOffset(o), animated);
}

void ScrollView::setScrollEnabled(bool enabled)
{
    // The flag is kept as well because scrollWheel reads it. Zooming, by pinch or wheel, does not
    // depend on it.
    scrollEnabled_ = enabled;
    pan_->setEnabled(enabled);
}

// ---- Zoom

void ScrollView::setDelegate(std::weak_ptr<ScrollViewDelegate> delegate)
{
    delegate_ = std::move(delegate);
    updatePinchPresence();
}

View* ScrollView::zoomView()
{
    // The delegate is asked afresh on every call, so the answer can change or become null between
    // two calls; callers test it each time.
    auto d = lockedDelegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::setMinimumZoomScale(double scale)
{
    minimumZoomScale_ = scale;
    updatePinchPresence();
}

void ScrollView::setMaximumZoomScale(double scale)
{
    maximumZoomScale_ = scale;
    updatePinchPresence();
}

std::shared_ptr<PinchGestureRecognizer> ScrollView::pinchGestureRecognizer() const
{
    return pinchInstalled_ ? pinch_ : nullptr;
}

void ScrollView::updatePinchPresence()
{
    // This is worked out only when the delegate or a zoom limit is set. A delegate that starts or
    // stops naming a zoom view later has no effect on the recogniser until one of those setters
    // runs again.
    bool possible = maximumZoomScale_ > minimumZoomScale_ && zoomView() != nullptr;
    if (possible == pinchInstalled_)
        return;
    pinchInstalled_ = possible;
    // The same recogniser comes back each time, so requirements set on it stay.
    if (possible)
        addGestureRecognizer(pinch_);
    else
        removeGestureRecognizer(pinch_.get());
}

void ScrollView::setZoomScale(double scale)
{
    setZoomScale(scale, false);
}

void ScrollView::setZoomScale(double scale, bool)
{
    // The lower bound is the smaller of the two limits because they are set one at a time and may
    // briefly be out of order; std::clamp needs them ordered. With minimum 2 and maximum 1 the
    // scale becomes 1.
    scale = std::clamp(scale, std::min(minimumZoomScale_, maximumZoomScale_), maximumZoomScale_);
    View* z = zoomView();
    if (!z) {
        zoomScale_ = scale;
        return;
    }
    // A zoom asked for in code keeps the middle of what is visible in place.
    Point middle{bounds().width() / 2, bounds().height() / 2};
    // The bounds origin is the offset, so a point of the visible area has the offset added to
    // become a point in this view's space.
    Point anchor = z->convertPointFromView(contentOffset() + middle, this);
    zoomAbout(scale, middle, anchor);
}

void ScrollView::applyZoomScale(double scale)
{
    View* z = zoomView();
    zoomScale_ = scale;
    if (z) {
        // The frame is taken before the transform changes so that its top left corner can be kept.
        // For bounds 200 wide at x 10 and scale 2, the centre goes to 210 and the frame spans 10
        // to 410.
        Rect before = z->frame();
        z->setTransform(foundation::AffineTransform::scale(scale, scale));
        Size zb = z->bounds().size;
        z->setCenter({before.minX() + zb.width * scale / 2, before.minY() + zb.height * scale / 2});
        setContentSize(z->frame().size);
        // Constraints pinning the zoom view give the content size its padding.
        setNeedsLayout();
        // Layout runs now, not on the next pass, because zoomAbout converts its anchor and clamps
        // against the content size as soon as this returns.
        layoutIfNeeded();
    }
    if (auto d = lockedDelegate())
        d->scrollViewDidZoom(*this);
}

void ScrollView::zoomAbout(double scale, Point visiblePoint, Point anchorInZoomView)
{
    applyZoomScale(scale);
    // Asked again because scrollViewDidZoom has just run and the delegate may answer differently
    // now.
    View* z = zoomView();
    if (!z)
        return;
    // If the anchor now lies at x 500 and belongs 120 points into the visible area, the offset
    // becomes 380. Near an edge the clamp wins and the anchor shifts.
    Point content = z->convertPointToView(anchorInZoomView, this);
    setContentOffset(clampOffset(content - visiblePoint));
}

// ---- Recognisers

void ScrollView::handlePan()
{
    GestureState state = pan_->state();
    if (state == GestureState::Began) {
        stopMotion();
        tracking_ = dragging_ = true;
        dragStartOffset_ = contentOffset();
        // Translation is counted from here, so that it matches the offset stored as the start of
        // the drag.
        pan_->setTranslation({}, this);
        willBeginDragging();
        // Read again because the hook may have moved the content, for instance with
        // setContentOffsetQuietly, and later moves are measured from this value.
        dragStartOffset_ = contentOffset();
        if (auto d = lockedDelegate())
            d->scrollViewWillBeginDragging(*this);
        updateIndicators();
        return;
    }
    if (state == GestureState::Changed) {
        Point t = pan_->translationInView(this);
        if (zooming_) {
            // The pinch places the content; the drag carries on from wherever that leaves it.
            dragStartOffset_ = contentOffset() + t;
            return;
        }
        Point o = dragStartOffset_ - t;
        if (!canScrollHorizontally())
            o.x = contentOffset().x;
        if (!canScrollVertically())
            o.y = contentOffset().y;
        setContentOffset(bounces ? rubberBand(o) : clampOffset(o));
        return;
    }
    if (state != GestureState::Ended && state != GestureState::Cancelled)
        return;
    tracking_ = dragging_ = false;
    // The content moves against the finger, so the offset's velocity is the negated one. A
    // cancelled drag or one during a pinch gets none, but still goes on below, which brings
    // overshoot back into range.
    Point velocity = pan_->velocityInView(this) * -1.0;
    if (state == GestureState::Cancelled || zooming_)
        velocity = {};
    if (!canScrollHorizontally())
        velocity.x = 0;
    if (!canScrollVertically())
        velocity.y = 0;
    Point o = contentOffset();
    Point proposed;
    if (pagingEnabled) {
        // A page turns when the release is quick enough or past the middle of the page.
        Size page = bounds().size;
        auto pageFor = [](double offset, double start, double v, double size) {
            if (size <= 0)
                return offset;
            // The start is rounded to its nearest page, and a quick release goes at most one page
            // from there. With pages of 400, a start at 400 and a release at 480, a velocity of
            // 500 gives page 2 (offset 800), while 100 rounds 1.2 back to page 1.
            double current = std::floor((start + size / 2) / size);
            double position = offset / size;
            double target = std::round(position);
            if (v > 300)
                target = std::min(current + 1, std::ceil(position));
            else if (v < -300)
                target = std::max(current - 1, std::floor(position));
            return target * size;
        };
        proposed = {pageFor(o.x, dragStartOffset_.x, velocity.x, page.width),
                    pageFor(o.y, dragStartOffset_.y, velocity.y, page.height)};
    } else {
        // Sums the speed kept over successive milliseconds, r / (1 - r), and converts it to
        // seconds. A rate of 0.998 gives 0.499, so 1000 points per second carry 499 points. The
        // rate must stay below 1.
        double k = decelerationRate / (1 - decelerationRate) / 1000;
        proposed = o + velocity * k;
    }
    proposed = clampOffset(proposed);
    // Clamped a second time because a delegate or subclass may answer with an offset out of range.
    Point target = clampOffset(targetOffsetForRelease(proposed, velocity));
    // When there is nowhere to go, no motion starts and scrollViewDidEndDecelerating is not sent;
    // didComeToRest is called at once instead.
    bool decelerate = target != o;
    if (auto d = lockedDelegate())
        d->scrollViewDidEndDragging(*this, decelerate);
    if (!decelerate) {
        hideIndicators();
        didComeToRest();
        return;
    }
    double distance = std::hypot(target.x - o.x, target.y - o.y);
    double speed = std::hypot(velocity.x, velocity.y);
    // The cubic ease out in animateOffset starts at three times its average speed, so 3 * distance
    // / speed makes the slide begin at the speed of the finger. 499 points at 1000 per second take
    // about 1.5 seconds.
    double duration = pagingEnabled || speed < 1 ? 0.3 : std::clamp(3 * distance / speed, 0.2, 2.0);
    animateOffset(target, duration, true);
}

void ScrollView::handlePinch()
{
    View* z = zoomView();
    GestureState state = pinch_->state();
    if (!z)
        return;
    if (state == GestureState::Began) {
        stopMotion();
        zooming_ = true;
        pinchStartScale_ = zoomScale_;
        // Kept in the zoom view's own space, where the point stays the same whatever the scale
        // becomes.
        pinchAnchor_ = z->convertPointFromView(pinch_->locationInView(this), this);
        if (auto d = lockedDelegate())
            d->scrollViewWillBeginZooming(*this, z);
    }
    // Began comes through here too, so the first event already zooms.
    if (state == GestureState::Began || state == GestureState::Changed) {
        double scale = std::clamp(pinchStartScale_ * pinch_->scale, minimumZoomScale_, maximumZoomScale_);
        // The location includes the offset, since it is in bounds space; taking the offset away
        // leaves the place within the visible area, which zoomAbout expects.
        Point visible = pinch_->locationInView(this) - contentOffset();
        zoomAbout(scale, visible, pinchAnchor_);
        return;
    }
    if (state == GestureState::Ended || state == GestureState::Cancelled) {
        zooming_ = false;
        setContentOffset(clampOffset(contentOffset()));
        if (auto d = lockedDelegate())
            d->scrollViewDidEndZooming(*this, zoomView(), zoomScale_);
        hideIndicators();
    }
}

bool ScrollView::scrollWheel(const ScrollEvent& event)
{
    // Content sliding under the pointer (a page turning) leaves the wheel to what slides it.
    if (insideMovingScrollView())
        return false;
    // Zooming is tried before scrollEnabled_ is tested, so it works while scrolling is turned off.
    if (event.zoomFactor != 1)
        return zoomByWheel(event, event.zoomFactor);
    // The exponent counts notches and its sign is reversed: one notch of negative dy multiplies
    // the scale by zoomPerNotch, and one of positive dy divides by it.
    if (wheelZooms && event.dy != 0 && event.dx == 0)
        return zoomByWheel(event, std::pow(ScrollEvent::zoomPerNotch, -event.dy / ScrollEvent::pointsPerNotch));
    if (!scrollEnabled_)
        return false;
    Point step{event.dx, event.dy};
    // A mouse has no sideways wheel: a row that scrolls only sideways takes up and down as
    // left and right, as desktop lists do.
    if (step.x == 0 && canScrollHorizontally() && !canScrollVertically())
        step = {step.y, 0};
    if (pagingEnabled) {
        // A paging view that can scroll both ways turns its pages sideways only.
        bool horizontal = canScrollHorizontally() || !canScrollVertically();
        return turnPageByWheel(horizontal ? step.x : step.y, horizontal);
    }
    Point o = contentOffset();
    Point next
        = clampOffset({canScrollHorizontally() ? o.x + step.x : o.x, canScrollVertically() ? o.y + step.y : o.y});
    // At a limit the step is reported as unused, and any motion under way is left alone.
    if (next == o)
        return false;
    stopMotion();
    setContentOffset(next);
    return true;
}

bool ScrollView::zoomByWheel(const ScrollEvent& event, double factor)
{
    View* z = zoomView();
    // pinchInstalled_ also means the maximum was above the minimum, which the clamp below needs.
    if (!pinchInstalled_ || !z)
        return false;
    Point location = convertPointFromView(event.location, nullptr);
    Point anchor = z->convertPointFromView(location, this);
    // Each wheel step is told as a complete zoom, with its own beginning and end.
    if (auto d = lockedDelegate())
        d->scrollViewWillBeginZooming(*this, z);
    double scale = std::clamp(zoomScale_ * factor, minimumZoomScale_, maximumZoomScale_);
    zoomAbout(scale, location - contentOffset(), anchor);
    if (auto d = lockedDelegate())
        d->scrollViewDidEndZooming(*this, zoomView(), zoomScale_);
    return true;
}

bool ScrollView::turnPageByWheel(double delta, bool horizontal)
{
    if (delta == 0)
        return false;
    // A step of the wheel turns a whole page, as a swipe would, and the roll is spent while the
    // page slides, so one turn of the wheel never skips pages. A trackpad's small steps add up
    // to a notch first.
    if (isMoving())
        return true;
    // A change of direction drops what had built up the other way. Steps of 0.4 of a notch turn
    // the page on the third, and the surplus 0.2 is dropped as well.
    if ((wheelTowardsPage_ > 0) != (delta > 0))
        wheelTowardsPage_ = 0;
    wheelTowardsPage_ += delta;
    if (std::abs(wheelTowardsPage_) < ScrollEvent::pointsPerNotch)
        return true;
    wheelTowardsPage_ = 0;
    Point o = contentOffset();
    double page = horizontal ? bounds().width() : bounds().height();
    if (page <= 0)
        return false;
    // Counted from the nearest whole page: at offset 410 with pages of 400, a forward step goes to
    // 800. On the last page the clamp gives back the current offset and the step is reported as
    // unused.
    double at = std::round((horizontal ? o.x : o.y) / page) * page + (delta > 0 ? page : -page);
    Point target = clampOffset(horizontal ? Point{at, o.y} : Point{o.x, at});
    if (target == o)
        return false;
    // The turn is told as a drag that ends with the page sliding into place, so whoever follows
    // swipes follows the wheel too.
    willBeginDragging();
    if (auto d = lockedDelegate())
        d->scrollViewWillBeginDragging(*this);
    animateOffset(target, wheelPageDuration, true);
    return true;
}

bool ScrollView::insideMovingScrollView() const
{
    // The walk starts at the superview, so this view's own motion does not count.
    for (const View* v = superview(); v; v = v->superview()) {
        if (auto* scroll = dynamic_cast<const ScrollView*>(v); scroll && scroll->isMoving())
            return true;
    }
    return false;
}

// ---- Motion

foundation::Point ScrollView::targetOffsetForRelease(Point proposed, Point velocity)
{
    // The delegate is handed the proposal to change; without a delegate it stands.
    Point target = proposed;
    if (auto d = lockedDelegate())
        d->scrollViewWillEndDragging(*this, velocity, target);
    return target;
}

void ScrollView::animateOffset(Point target, double duration, bool fromRelease)
{
    Point start = contentOffset();
    double begin = dispatch::Clock::now();
    decelerating_ = fromRelease;
    animatingFromCode_ = !fromRelease;
    motion_.start([this, start, target, begin, duration, fromRelease](double now) {
        // A duration of zero or less goes straight to the target on the first frame instead of
        // dividing by zero.
        double f = duration <= 0 ? 1 : std::min(1.0, (now - begin) / duration);
        // Ease out: quick at first, settling gently.
        double eased = 1 - std::pow(1 - f, 3);
        setContentOffset(start + (target - start) * eased);
        if (f < 1)
            return true;
        // The flags are cleared before the delegate is told, so isDecelerating already answers
        // false. The indicators are hidden after the last offset change, which would have shown
        // them again.
        decelerating_ = animatingFromCode_ = false;
        hideIndicators();
        if (auto d = lockedDelegate(); d && fromRelease)
            d->scrollViewDidEndDecelerating(*this);
        didComeToRest();
        return false;
    });
}

void ScrollView::stopMotion()
{
    if (!motion_.isRunning())
        return;
    // An interrupted motion ends silently: neither scrollViewDidEndDecelerating nor didComeToRest
    // is called for it.
    motion_.stop();
    decelerating_ = animatingFromCode_ = false;
}

// ---- Indicators

void ScrollView::layoutSubviews()
{
    // Covers changes of size that leave the offset alone, for which setBounds does not move the
    // indicators.
    updateIndicators();
}

void ScrollView::updateIndicators()
{
    // A motion asked for in code is not counted, so the indicators stay hidden during it.
    bool moving = dragging_ || decelerating_ || zooming_;
    Rect b = bounds();
    const double thickness = 3, inset = 2;
    auto place = [&](Layer& indicator, bool show, bool horizontal) {
        double visible = horizontal ? b.width() : b.height();
        double content = horizontal ? contentSize_.width : contentSize_.height;
        if (!show || !moving || content <= visible || visible <= 0) {
            indicator.setHidden(true);
            return;
        }
        // With 400 visible of 1600 the bar is 100 long; at offset 600, half of the 1200 range, it
        // sits 150 along. The clamp keeps it on its track while the content is pulled past an
        // edge.
        double length = std::max(20.0, visible * visible / content);
        double offset = horizontal ? b.minX() : b.minY();
        double range = std::max(1.0, content - visible);
        double along = std::clamp(offset / range, 0.0, 1.0) * (visible - length - 2 * inset) + inset;
        // The bars are sublayers and scroll with the bounds, so the bounds origin is added to hold
        // them at the visible edge.
        if (horizontal)
            indicator.setFrame(Rect(b.minX() + along, b.maxY() - thickness - inset, length, thickness));
        else
            indicator.setFrame(Rect(b.maxX() - thickness - inset, b.minY() + along, thickness, length));
        indicator.setHidden(false);
        // Subviews added later would otherwise cover the indicators.
        layer().bringSublayerToFront(&indicator);
    };
    place(*horizontalIndicator_, showsHorizontalScrollIndicator, true);
    place(*verticalIndicator_, showsVerticalScrollIndicator, false);
}

void ScrollView::hideIndicators()
{
    horizontalIndicator_->setHidden(true);
    verticalIndicator_->setHidden(true);
}

} // namespace ui
