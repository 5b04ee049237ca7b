#pragma once
// The kernel that puts a sticker into a picture: the sticker's pixels, scaled and turned about
// their middle, composited source-over onto the picture words. Like the other pixel kernels it
// works on word buffers alone (premultiplied 0xAARRGGBB, rows without padding), so it can be
// tested on small literal grids.

#include "engine/PixelKernels.hpp"

#include <cstdint>

namespace engine {

// Where the sticker lands, in picture pixels.
struct StickerStamp {
    double centreX = 0;
    double centreY = 0;
    // The sticker's width once drawn; its height keeps the sticker's proportions.
    double width = 0;
    // Radians, clockwise (y grows downwards).
    double angle = 0;
};

// Draws the sticker (stickerWidth x stickerHeight words) into the picture with bilinear
// sampling, transparent beyond the sticker's edges, touching only the pixels its turned
// rectangle covers. Returns the box of pixels it may have changed, clipped to the picture, and
// an empty box when it covers none (off the picture, no size, or a width that is not a number).
PixelBox stampSticker(std::uint32_t* picture, int width, int height, const std::uint32_t* sticker, int stickerWidth,
                      int stickerHeight, const StickerStamp& stamp);

} // namespace engine
