#pragma once
// The pixel kernels of the colouring engine: plain functions over word buffers, with no view
// or image types, so they can be tested on small literal grids and benchmarked alone.
//
// A picture word is 0xAARRGGBB with premultiplied alpha (in memory B, G, R, A); rows run top to
// bottom with no padding, so the pixel (x, y) is at index y * width + x.
//
// Index:
//   threshold, thresholdRow   line art to black lines on white
//   fillRegion                the fill bucket, with clear-on-second-tap, of a colour or a tile
//   hasColouring              whether a picture carries any colour
//   regionBox, regionMask     the box of one region, and its smart-border mask over that box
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
    Ignored, // the point is on a line or outside the picture: nothing changed
    Painted, // at least one pixel of the region changed to the colour
    Cleared, // the region already held exactly the colour and is white again
};

// The canvas's rounded corners hide the pixels of the picture's corners: nothing there is ever
// seen, and a saved picture holds no colouring there. Entry i is how many pixels at each end of
// row i, and of row height - 1 - i, a corner of `radius` pixels hides (a pixel whose outer corner
// lies more than radius - 1 from the corner circle's centre; the radius is at most half the
// picture's width and height). Empty for no radius.
std::vector<int> hiddenCornerWidths(int width, int height, double radius);

// Paints the region under (x, y) with the word `color`, or clears it to white when every pixel of
// it already holds exactly `color`. Touches only the pixels of that region. The pixels that
// `hiddenCorners` (see hiddenCornerWidths) hides are painted too but never decide: what they hold
// is not what the child sees.
FillOutcome fillRegion(std::uint32_t* picture, const RegionMap& map, int x, int y, std::uint32_t color,
                       std::span<const int> hiddenCorners = {});

// A block of picture words repeated over the whole picture: the word at picture pixel (x, y) is
// words[((y - originY) mod height) * width + (x - originX) mod width]. A pattern's tile has its
// origin at the picture's corner, so the pattern runs on unbroken from one region into the next.
struct FillTile {
    std::span<const std::uint32_t> words;
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
};

// The same for a tile: paints the region with the tile's words, or clears it to white when every
// pixel of it already holds exactly the tile's word for it. One pass over the region's runs,
// copying whole stretches of tile rows. An empty tile changes nothing.
FillOutcome fillRegion(std::uint32_t* picture, const RegionMap& map, int x, int y, const FillTile& tile,
                       std::span<const int> hiddenCorners = {});

// True when any pixel is something other than opaque white, opaque black or fully clear.
bool hasColouring(std::span<const std::uint32_t> picture);

// A box of pixels {x0, y0, x1, y1} (half-open).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool isEmpty() const { return x1 <= x0 || y1 <= y0; }
    bool operator==(const PixelBox&) const = default;
};

// The bounding box of a region; empty for anything that is not a region id of the map.
PixelBox regionBox(const RegionMap& map, std::uint32_t region);
// The mask of a region over its bounding box, row by row with no padding, with one mask pixel
// for each `step` x `step` block of picture pixels: black with an alpha of the share of the
// block that is in the region (0xFF000000 on the region's pixels and 0 elsewhere at step 1).
// `box` gets the box in picture pixels, grown to whole blocks (so it may reach past the
// picture). Its cost follows the box, not the picture. Empty (and an empty box) for anything
// that is not a region id.
std::vector<std::uint32_t> regionMask(const RegionMap& map, std::uint32_t region, int step, PixelBox& box);
// The box regionMask covers for these arguments.
PixelBox regionMaskBox(const RegionMap& map, std::uint32_t region, int step);

// A point of a stroke in picture pixels.
struct StrokePoint {
    double x = 0;
    double y = 0;
};

enum class StrokeBorders { None, InsideRegion, LinesOnTop };

// Everything the merge of one stroke needs besides the picture itself.
struct StrokeMerge {
    std::span<const StrokePoint> points; // the polyline in picture pixels
    double width = 0;                    // line width in pixels, round caps and joins
    std::uint32_t color = 0;             // packed colour, not premultiplied
    // How the picture's lines limit the paint, read from its region map (`RegionMap::data()`,
    // which every mode but None needs):
    //   InsideRegion: paint lands only on the pixels of `region` (smart borders), and nowhere
    //                 when `region` is 0 (a stroke begun on a line);
    //   LinesOnTop:   paint lands everywhere, then the lines come back over it (line pixels keep
    //                 only their alpha: black).
    StrokeBorders borders = StrokeBorders::None;
    const std::uint32_t* regionMap = nullptr;
    std::uint32_t region = 0;
    // Pixels outside a rectangle with corners of this radius (in pixels) stay as they are, as
    // the canvas clips everything it renders to its rounded corners. 0 means square corners.
    double cornerRadius = 0;
    // When not empty, the colour of each segment of the polyline (points k and k + 1, or the
    // dot of a single point), packed and opaque, in place of `color`: a pixel takes the colour
    // of the last segment that covers it most.
    std::span<const std::uint32_t> segmentColors = {};
};

// Rasterises the stroke with anti-aliased edges and composites it source-over onto the picture,
// touching only the stroke's bounding rectangle. Returns that rectangle, all zero when the
// stroke covers nothing.
PixelBox mergeStroke(std::uint32_t* picture, int width, int height, const StrokeMerge& stroke);

} // namespace engine
