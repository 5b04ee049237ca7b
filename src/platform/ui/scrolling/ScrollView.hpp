#pragma once
// A view that shows a part of a larger content and moves it under the fingers. The content
// offset is the origin of the bounds. Dragging pans (rubber-banding past the edges when
// bouncing); lifting the finger lets the content decelerate to a target offset that the
// delegate (or a collection layout) may replace; paging rests on whole pages. A pinch zooms the
// view the delegate names between the minimum and maximum zoom scale; the pinch recogniser is
// present only while zooming is possible. Wheel steps scroll and zoom steps zoom: a view that
// scrolls only sideways takes the wheel's up and down as left and right, a paging view turns
// one page per step, and a view with `wheelZooms` zooms with the plain wheel too.
//
// Index: content - zoom - recognisers - motion - delegate calls.

#include "platform/ui/layers/FrameTimer.hpp"
#include "platform/ui/scrolling/ScrollViewDelegate.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <memory>

namespace ui {

class PanGestureRecognizer;
class PinchGestureRecognizer;

class ScrollView : public View {
public:
    ScrollView();
    explicit ScrollView(const foundation::Rect& frame);
    ~ScrollView() override;
    UI_OBJECT(ScrollView)

    // ---- Content.
    foundation::Size contentSize() const { return contentSize_; }
    void setContentSize(foundation::Size size);
    foundation::Point contentOffset() const { return bounds().origin; }
    void setContentOffset(foundation::Point offset);
    // Animated changes move frame by frame, telling the delegate of every step.
    void setContentOffset(foundation::Point offset, bool animated);
    foundation::EdgeInsets contentInset() const { return contentInset_; }
    void setContentInset(const foundation::EdgeInsets& inset);
    // The smallest and largest offsets at rest.
    foundation::Point minimumContentOffset() const;
    foundation::Point maximumContentOffset() const;
    // Scrolls as little as possible so that `rect` (content space) is visible.
    void scrollRectToVisible(const foundation::Rect& rect, bool animated);

    bool scrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled);
    bool bounces = true;
    bool alwaysBounceHorizontal = false;
    bool alwaysBounceVertical = false;
    bool pagingEnabled = false;
    bool showsHorizontalScrollIndicator = true;
    bool showsVerticalScrollIndicator = true;
    // A plain wheel rolled up or down zooms about the pointer instead of scrolling.
    bool wheelZooms = false;
    // The fraction of speed kept per millisecond while decelerating.
    double decelerationRate = 0.998;
    static constexpr double decelerationRateNormal = 0.998;
    static constexpr double decelerationRateFast = 0.99;

    bool isTracking() const { return tracking_; }
    bool isDecelerating() const { return decelerating_; }
    // Dragged, decelerating or moving to an offset asked for in code.
    bool isMoving() const { return dragging_ || motion_.isRunning(); }

    // ---- Zoom.
    double zoomScale() const { return zoomScale_; }
    void setZoomScale(double scale);
    void setZoomScale(double scale, bool animated);
    double minimumZoomScale() const { return minimumZoomScale_; }
    void setMinimumZoomScale(double scale);
    double maximumZoomScale() const { return maximumZoomScale_; }
    void setMaximumZoomScale(double scale);

    // ---- Recognisers.
    PanGestureRecognizer& panGestureRecognizer() const { return *pan_; }
    // nullptr while zooming is not possible (no zoom view, or minimum equal to maximum).
    std::shared_ptr<PinchGestureRecognizer> pinchGestureRecognizer() const;

    // ---- Delegate (never kept alive by the scroll view).
    std::weak_ptr<ScrollViewDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<ScrollViewDelegate> delegate);

    void layoutSubviews() override;
    bool scrollWheel(const ScrollEvent& event) override;
    void setBounds(const foundation::Rect& bounds) override;

protected:
    // Where a scroll that would stop at `proposed` after a release at `velocity` stops instead;
    // the default asks the delegate. Collection views ask their layout first.
    virtual foundation::Point targetOffsetForRelease(foundation::Point proposed, foundation::Point velocity);
    // Told after every change of the offset, before the delegate.
    virtual void didChangeContentOffset() {}
    // Told when a drag begins (before the delegate), and when the content has come to rest
    // after a drag, a deceleration or an animated change of the offset.
    virtual void willBeginDragging() {}
    virtual void didComeToRest() {}
    // Moves the content without telling anyone: for a container that rearranges its content
    // so that nothing on screen moves.
    void setContentOffsetQuietly(foundation::Point offset);

private:
    void setup();
    void handlePan();
    void handlePinch();
    void zoomAbout(double scale, foundation::Point anchorInScrollView, foundation::Point anchorInZoomView);
    bool zoomByWheel(const ScrollEvent& event, double factor);
    bool turnPageByWheel(double delta, bool horizontal);
    bool insideMovingScrollView() const;
    void applyZoomScale(double scale);
    void updatePinchPresence();
    View* zoomView();
    foundation::Point clampOffset(foundation::Point offset) const;
    foundation::Point rubberBand(foundation::Point offset) const;
    bool canScrollHorizontally() const;
    bool canScrollVertically() const;
    void animateOffset(foundation::Point target, double duration, bool fromRelease);
    void stopMotion();
    void updateIndicators();
    void hideIndicators();
    std::shared_ptr<ScrollViewDelegate> lockedDelegate() const { return delegate_.lock(); }

    foundation::Size contentSize_;
    foundation::EdgeInsets contentInset_;
    bool scrollEnabled_ = true;
    bool tracking_ = false;
    bool dragging_ = false;
    bool decelerating_ = false;
    bool zooming_ = false;
    bool animatingFromCode_ = false;
    double zoomScale_ = 1;
    double minimumZoomScale_ = 1;
    double maximumZoomScale_ = 1;
    std::shared_ptr<PanGestureRecognizer> pan_;
    std::shared_ptr<PinchGestureRecognizer> pinch_;
    bool pinchInstalled_ = false;
    std::weak_ptr<ScrollViewDelegate> delegate_;
    foundation::Point dragStartOffset_;
    // The point of the zoom view (its own space) held under the fingers while pinching.
    foundation::Point pinchAnchor_;
    double pinchStartScale_ = 1;
    // Wheel movement towards the next page turn, in points (a trackpad sends it in small parts).
    double wheelTowardsPage_ = 0;
    FrameTimer motion_;
    std::shared_ptr<Layer> horizontalIndicator_;
    std::shared_ptr<Layer> verticalIndicator_;
};

} // namespace ui
