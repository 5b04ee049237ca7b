#pragma once
// Turns a picture the family brings (a scan, a drawing app's export, a photo) into a colouring
// page by the rules the bundle's pictures meet: the dark unsaturated ink is kept and colours and
// grey shading go, ink dots too small to be drawn details go, lines are made at least as bold as
// ours and open areas too small for a finger are inked over. A picture left with fewer than two
// regions, or with more than a page of ours may have, is not a colouring page at all.
//
// Measures are in points and squared points; `scale` pixels per point gives their size in pixels,
// so a page cleaned for a scale-2 screen has the regions of the same page at scale 1, doubled.

#include "lineart/LineArt.hpp"

#include <cstdint>
#include <optional>
#include <string>

namespace lineart {

struct PageRules {
    double minimumLineWidth = 8; // points: the thinnest median line of our own pictures
    double floor = 200;          // square points: the smallest open area a page keeps
    double speck = 100;          // square points: smaller ink dots are dropped
    int minimumRegions = 2;      // fewer: nothing to colour but the paper
    int maximumRegions = 200;    // more: a photo's texture, not a drawing
};

struct CleanedPage {
    std::optional<LineArt> art; // nothing when the picture makes no usable page
    int regions = 0;
    std::string refusal; // why there is no page, for the log
};

class PageCleaner {
public:
    // `rgba` is straight 8-bit RGBA of width x height pixels, already laid out on the page.
    static CleanedPage clean(const std::uint8_t* rgba, int width, int height, int scale, const PageRules& rules = {});
};

} // namespace lineart
