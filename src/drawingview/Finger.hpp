#pragma once
// One finger down on the screen as the canvas follows it: the touch's identifier, which stays
// the same from the moment it lands until it lifts, and where it is.

#include "platform/foundation/Geometry.hpp"

namespace drawingview {

struct Finger {
    long long identifier = 0;
    foundation::Point location;
    bool operator==(const Finger&) const = default;
};

} // namespace drawingview
