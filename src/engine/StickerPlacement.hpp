#pragma once
// Where a sticker goes on the canvas: its middle and width in canvas points (the height follows
// the sticker's own proportions) and how far it is turned, in radians clockwise on screen. The
// view shows the sticker where this says while the finger is down, and the canvas stamps it there
// when the finger lifts, so both use the one description.

#include "platform/foundation/Geometry.hpp"

namespace engine {

struct StickerPlacement {
    foundation::Point centre;
    double width = 0;
    double angle = 0;
    bool operator==(const StickerPlacement&) const = default;
};

// A new sticker's width: a fifth of the picture's shorter side, big enough for a child to see
// what it is at once and small enough that several fit on a page.
constexpr double stickerShareOfPicture = 0.2;

} // namespace engine
