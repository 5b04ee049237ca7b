#pragma once
// The pixel kernels of the colouring engine: plain functions over word buffers, with no view
// or image types, so they can be tested on small literal grids and benchmarked alone.
//
// A picture word is 0xAARRGGBB with premultiplied alpha (in memory B, G, R, A); rows run top to
// bottom with no padding, so the pixel (x, y) is at index y * width + x.
//
// Index:
//   threshold, thresholdRow   line art to black lines on white
//   fillRegion                the fill bucket, with clear-on-second-tap
//   hasColouring              whether a picture carries any colour
//   buildMask                 the smart-border mask of one region
//   mergeStroke               a brush stroke composited into the picture

#include "engine/RegionMap.hpp"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace foundation {
class Color;
}

namespace engine {

// Alpha above this value makes a pixel a line.
constexpr std::uint32_t thresholdAlpha = 100;

// Thresholds one row (alpha > 100 becomes 0xFF000000, anything else 0xFFFFFFFF) from `in` into
// `out`, which may be the same row, and, when openBits is given, sets bit x of it for every open
// pixel x; bits past the row are cleared.
void thresholdRow(const std::uint32_t* in, std::uint32_t* out, std::size_t width, std::uint64_t* openBits);
void threshold(std::span<std::uint32_t> pixels);

enum class FillOutcome {
    Ignored,  // the point is on a line or outside the picture: nothing changed
    Painted,  // at least one pixel of the region changed to the colour
    Cleared,  // the region already held exactly the colour and is white again
};

// Paints the region under (x, y) with the word `color`, or clears it to white when every pixel of
// it already holds exactly `color`. Touches only the pixels of that region.
FillOutcome fillRegion(std::uint32_t* picture, const RegionMap& map, int x, int y, std::uint32_t color);

// True when any pixel is something other than opaque white, opaque black or fully clear.
bool hasColouring(std::span<const std::uint32_t> picture);

// The mask of the region under (x, y): 0xFF000000 on its pixels, 0 elsewhere. The mask buffer is
// expected to hold the mask of `previousRegion` (any value that is not a region id, such as 0,
// means "unknown", and the whole buffer is cleared first). Returns the region whose mask the buffer
// now holds: the new region, or `previousRegion` unchanged when (x, y) is on a line or outside
// the picture, in which case the mask is left as it was.
std::uint32_t buildMask(std::uint32_t* mask, const RegionMap& map, int x, int y, std::uint32_t previousRegion);

// A point of a stroke in picture pixels.
struct StrokePoint {
    double x = 0;
    double y = 0;
};

// Everything the merge of one stroke needs besides the picture itself.
struct StrokeMerge {
    std::span<const StrokePoint> points;  // the polyline in picture pixels
    double width = 0;                     // line width in pixels, round caps and joins
    std::uint32_t color = 0;              // packed colour, not premultiplied
    // With smart borders, paint stays where the mask is opaque; without, every channel of the
    // result is then darkened to the same channel of `borders` (black lines on white).
    const std::uint32_t* mask = nullptr;
    const std::uint32_t* borders = nullptr;
    // Pixels outside a rectangle with corners of this radius (in pixels) stay as they are, as
    // the canvas clips everything it renders to its rounded corners. 0 means square corners.
    double cornerRadius = 0;
};

// Rasterises the stroke with anti-aliased edges and composites it source-over onto the picture,
// touching only the stroke's bounding rectangle. Returns that rectangle as
// {x0, y0, x1, y1} (half-open), all zero when the stroke covers nothing.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelBox&) const = default;
};
PixelBox mergeStroke(std::uint32_t* picture, int width, int height, const StrokeMerge& stroke);

} // namespace engine
