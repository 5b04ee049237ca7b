#pragma once
// The words a fill of one kind pours into a region, as a tile the fill kernel repeats: a pattern
// in the chosen colour over a light tint of it (stripes, dots, hearts, stars, checks), or the
// rainbow across the region's box. The tint keeps every pixel of a patterned region coloured,
// so it never reads as a region left white, and the pattern shows even in a pale colour.
//
// A pattern's tile is anchored at the picture's corner and sized in points times the picture's
// density, so a pattern looks the same on a picture at 1x, 2x or 3x and runs on unbroken across
// neighbouring regions. The tile depends only on its arguments: the same kind, colour, density
// and region give the same words every time, which is how a second tap with the same fill is
// recognised (and cleared) even on a picture reopened from its saved pixels.

#include "engine/DrawingTools.hpp"
#include "engine/PixelKernels.hpp"

#include <cstdint>
#include <vector>

namespace engine {

class FillPattern {
public:
    // The tile of `kind` in the packed colour `color` (its alpha is ignored: fills are opaque),
    // at `scale` picture pixels per point. The rainbow spans `regionBox`; the other kinds ignore it.
    static FillPattern make(FillKind kind, std::uint32_t color, double scale, const PixelBox& regionBox);

    FillTile tile() const { return {words_, width_, height_, originX_, originY_}; }
    // The tint a pattern of this colour lies on.
    static std::uint32_t tintOf(std::uint32_t color);

private:
    std::vector<std::uint32_t> words_;
    int width_ = 0;
    int height_ = 0;
    int originX_ = 0;
    int originY_ = 0;
};

} // namespace engine
