#pragma once
// One finger on the screen, followed from the moment it lands until it lifts or is cancelled.
// The window creates touches and keeps them alive while they last; views and recognisers
// receive non-owning pointers valid for the duration of the call.

#include "platform/foundation/Geometry.hpp"

#include <vector>

namespace ui {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    TouchPhase phase = TouchPhase::Began;
    // Seconds on the dispatch clock of the last change.
    double timestamp = 0;
    // Number of quick taps at about the same place, counting this one.
    int tapCount = 1;

    // The location in `view`'s bounds space; nullptr means window points.
    foundation::Point locationInView(const View* view) const;

    // The view hit when the touch began; it keeps receiving the touch wherever the finger goes.
    View* view() const { return view_; }
    Window* window() const { return window_; }

    // Window coordinates, set by the window.
    foundation::Point windowLocation;
    // An identifier unique among the touches currently down (backend finger id).
    long long identifier = 0;

private:
    friend class Window;
    View* view_ = nullptr;
    Window* window_ = nullptr;
};

using TouchList = std::vector<Touch*>;

} // namespace ui
