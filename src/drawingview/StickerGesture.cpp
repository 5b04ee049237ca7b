/*
 * Works out a sticker's centre, width and angle from one or two fingers. `begin` stores a
 * placement and the finger positions that go with it; `follow` computes each result afresh from
 * that pair, so rounding and width limits don't build up between moves. When the fingers change,
 * the current placement becomes the new start and the sticker doesn't jump.
 */
#include "drawingview/StickerGesture.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace drawingview {

namespace {

using foundation::Point;

// Below this distance (in the placement's units) two fingers are one place: their angle and
// distance mean nothing.
constexpr double minimumSpan = 1;

std::vector<Finger> firstTwo(const std::vector<Finger>& fingers)
{
    return {fingers.begin(), fingers.begin() + std::ptrdiff_t(std::min<std::size_t>(2, fingers.size()))};
}

bool sameFingers(const std::vector<Finger>& a, const std::vector<Finger>& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](const Finger& x, const Finger& y) {
               return x.identifier == y.identifier;
           });
}

} // namespace

void StickerGesture::setWidthLimits(double minimumWidth, double maximumWidth)
{
    minimumWidth_ = minimumWidth;
    // `std::clamp` in `follow` needs a lower limit no greater than the upper.
    maximumWidth_ = std::max(minimumWidth, maximumWidth);
}

void StickerGesture::begin(const engine::StickerPlacement& placement, const std::vector<Finger>& fingers)
{
    start_ = current_ = placement;
    anchor_ = firstTwo(fingers);
}

const engine::StickerPlacement& StickerGesture::follow(const std::vector<Finger>& fingers)
{
    const std::vector<Finger> now = firstTwo(fingers);
    // Also true when a finger lifts or the order changes; this call only re-anchors, and movement
    // counts from the next.
    if (!sameFingers(now, anchor_)) {
        begin(current_, now);
        return current_;
    }
    if (now.empty())
        return current_;
    current_ = start_;
    if (now.size() == 1) {
        current_.centre = start_.centre + (now[0].location - anchor_[0].location);
        return current_;
    }
    const Point from = anchor_[1].location - anchor_[0].location;
    const Point to = now[1].location - now[0].location;
    const Point fromMiddle = (anchor_[0].location + anchor_[1].location) * 0.5;
    const Point toMiddle = (now[0].location + now[1].location) * 0.5;
    const double fromSpan = std::hypot(from.x, from.y), toSpan = std::hypot(to.x, to.y);
    if (fromSpan < minimumSpan || toSpan < minimumSpan) {
        current_.centre = start_.centre + (toMiddle - fromMiddle);
        return current_;
    }
    // With width 100, spans 50 to 100 and a maximum of 150, width is 150 and `scale` 1.5, not 2,
    // so the offset below grows only as much as the sticker.
    const double width = std::clamp(start_.width * toSpan / fromSpan, minimumWidth_, maximumWidth_);
    const double scale = start_.width > 0 ? width / start_.width : 1;
    const double turn = std::atan2(to.y, to.x) - std::atan2(from.y, from.x);
    // The sticker's middle, seen from the fingers' centre, turns and scales with them.
    const Point offset = start_.centre - fromMiddle;
    const double c = std::cos(turn), s = std::sin(turn);
    current_.centre = toMiddle + Point{(c * offset.x - s * offset.y) * scale, (s * offset.x + c * offset.y) * scale};
    current_.width = width;
    // Fingers going from 170 to -170 degrees give a turn of -340; the remainder makes that 20.
    current_.angle = std::remainder(start_.angle + turn, 2 * std::numbers::pi);
    return current_;
}

} // namespace drawingview
