#pragma once
// Where the fingers take a sticker that is being placed. One finger drags it; two scale and
// turn it as a pinch would, about the fingers' centre, so the part under each finger stays
// under it; a third finger is ignored. Whenever a finger lands or lifts, the gesture starts
// again from where the sticker is, so it never jumps. Plain geometry, with no views or touches.

#include "drawingview/Finger.hpp"
#include "engine/StickerPlacement.hpp"

#include <vector>

namespace drawingview {

class StickerGesture {
public:
    // The narrowest and widest a sticker may become, in the placement's units (no limits until set).
    void setWidthLimits(double minimumWidth, double maximumWidth);
    // Starts following the fingers from the placement.
    void begin(const engine::StickerPlacement& placement, const std::vector<Finger>& fingers);
    // The placement the fingers now make. Fingers in the same space as the placement.
    const engine::StickerPlacement& follow(const std::vector<Finger>& fingers);
    const engine::StickerPlacement& placement() const { return current_; }

private:
    double minimumWidth_ = 0;
    double maximumWidth_ = 1e9;
    engine::StickerPlacement start_;
    engine::StickerPlacement current_;
    // The first two fingers as they were when the gesture last started.
    std::vector<Finger> anchor_;
};

} // namespace drawingview
