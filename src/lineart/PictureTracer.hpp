#pragma once
// Turns one rendering of a drawing into colouring-book line art of an even weight, then derives
// every smaller screen density from that one result, so a page has the same regions on a phone
// and on a tablet.
//
// The drawing is rendered once, at the master density (2x: finer adds little to lines ten points
// wide, and costs more than twice the time in every build). Its parts are found there:
// the open areas between dark lines ("lines" style, for black-and-white drawings) or the areas of
// one colour ("shapes" style, for coloured drawings, whose outline is every change of colour or
// of opacity). Gaps narrower than a child would notice are closed first. Every master pixel then
// belongs to its nearest part, and the line art is a band of one width along the borders between
// parts, plus the drawing's own dark details that border nothing (eyes, a smile). Parts too small
// for a finger are merged into the neighbour they share the longest border with, solid dark areas
// become parts of their own, and ink dots too small to be a drawn detail go. In a coloured
// drawing, page shut in by strings or stems (see-through where every drawn surface is opaque)
// joins the page: the strokes stop a hair short of the lines they meet. A black-and-white
// drawing whose shapes are filled on a see-through page is treated alike, more warily.
//
// Other densities are resampled from the master, never rendered on their own: smaller ones are
// area averages, larger ones bilinear. Lines are several pixels wide at the smallest density and
// necks of open area narrower than a few points are closed on the master, so resampling can
// neither join nor split a region.

#include <cstdint>
#include <vector>

namespace lineart {

struct TraceOptions {
    enum class Style { Lines, Shapes };
    Style style = Style::Lines;
    int scale = 2;         // master pixels per point (the master density)
    double lineWidth = 10; // line weight in points
    double gap = 6;        // gaps in the drawing's lines up to this many points are closed
    double floor = 200;    // smallest open area in square points
    double speck = 120;    // smallest ink dot kept, in square points
    double neck = 3;       // open areas narrower than this many points are inked over
    double sliver = 4;     // open areas narrower than this many points on average are inked over
    // In a coloured drawing, page shut in by the drawing through mouths narrower than this many
    // points, over an area of at least `surfaceFloor` square points, is a surface of the drawing
    // (a cube's gaps).
    double surfaceMouth = 32;
    double surfaceFloor = 10000;
    // In a coloured drawing, a part whose open pixels are at least this share see-through, lying
    // between the page and the drawing, is page shut in by strokes that outline nothing (strings,
    // stems); those strokes stop this many points short of the line they meet, so that it joins
    // the page.
    double pocketClear = 0.75;
    // In black-and-white line art, such a part must also face the page across strokes along at
    // least this share of its edge.
    double pocketEdge = 0.2;
    double strokeGap = 2.5;
};

struct TraceResult {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> coverage; // master coverage, 0 = paper, 255 = line
    int parts = 0;                      // parts after merging, the background included
    int merged = 0;                     // parts merged into a neighbour for being too small
};

class PictureTracer {
public:
    // `rgba` is straight 8-bit RGBA of width x height master pixels.
    static TraceResult trace(const std::uint8_t* rgba, int width, int height, const TraceOptions& options);

    // `coverage` at density `from` resampled to density `to`: going down, each target pixel is
    // the area average of the source pixels it covers (fractional shares included, for 3 to 2);
    // going up, bilinear between source pixel centres.
    static std::vector<std::uint8_t> resample(const std::vector<std::uint8_t>& coverage, int width, int height,
                                              int from, int to, int& outWidth, int& outHeight);
};

} // namespace lineart
