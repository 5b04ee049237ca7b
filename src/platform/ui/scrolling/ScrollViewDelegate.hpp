#pragma once
// What a scroll view tells its delegate, and the view it asks for when zooming. Every call has
// an empty default. The order of the calls of one pinch: scrollViewWillBeginZooming once, then
// for each step scrollViewDidZoom followed by scrollViewDidScroll when the offset moved, and
// scrollViewDidEndZooming once when the fingers lift.

#include "platform/foundation/Geometry.hpp"

namespace ui {

class ScrollView;
class View;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    virtual void scrollViewDidScroll(ScrollView&) {}
    virtual void scrollViewWillBeginDragging(ScrollView&) {}
    // `velocity` in points per second; the delegate may replace the offset where the scroll
    // will come to rest.
    virtual void scrollViewWillEndDragging(ScrollView&, foundation::Point /*velocity*/,
                                           foundation::Point& /*targetContentOffset*/)
    {
    }
    virtual void scrollViewDidEndDragging(ScrollView&, bool /*willDecelerate*/) {}
    virtual void scrollViewDidEndDecelerating(ScrollView&) {}

    // The view that zooms; nullptr means the scroll view does not zoom.
    virtual View* viewForZoomingInScrollView(ScrollView&) { return nullptr; }
    virtual void scrollViewWillBeginZooming(ScrollView&, View* /*view*/) {}
    virtual void scrollViewDidZoom(ScrollView&) {}
    virtual void scrollViewDidEndZooming(ScrollView&, View* /*view*/, double /*scale*/) {}
};

} // namespace ui
