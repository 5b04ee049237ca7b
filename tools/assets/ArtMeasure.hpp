#pragma once
// The line-art check's measures, taken by the asset tools themselves: regions the colouring canvas
// would fill (open areas joined through side neighbours, alpha 100 or less), regions under the
// floor, specks, grey shading, the median line thickness and the regions that differ between two
// densities. paintpot-artcheck measures the same through the engine's own labelling; this copy
// serves builds whose engine is compiled with sanitizers, far too slow for the whole bundle, so
// that every build refuses the same pictures.

#include "lineart/LineArt.hpp"

#include <cstdint>
#include <vector>

namespace assets {

using lineart::LineArt;

struct ArtMeasures {
    int width = 0;
    int height = 0;
    std::uint64_t regions = 0;
    std::uint64_t smallest = 0; // pixels of the smallest region; 0 when there is none
    std::uint64_t largest = 0;
    std::uint64_t underFloor = 0; // regions under the floor
    std::uint64_t specks = 0;     // groups of line pixels (eight neighbours) under the speck size
    std::uint64_t grey = 0;       // partly covered pixels that touch no line pixel
    double lineWidth = 0;         // median line thickness in pixels; 0 without lines
};

class ArtMeasure {
public:
    // Measures `art` shown at screen scale `scale`: the floor and speck sizes (pixels at scale 1)
    // grow with its square. `labels`, when given, receives one region number per pixel (from 1,
    // in row-major order of each region's first pixel; 0 on lines).
    static ArtMeasures measure(const LineArt& art, int scale, std::uint64_t floorPixels, std::uint64_t speckPixels,
                               std::vector<std::uint32_t>* labels = nullptr);

    // Regions of `dense` (scale `factor`, labels as above) and of `base` (scale 1) without one
    // partner at the other density: a region's partner is the region of the other map under most
    // of its pixels, and two regions are partners when each is the other's. Zero when both have the
    // same regions.
    static std::int64_t regionDifferences(const std::vector<std::uint32_t>& base, int baseWidth, int baseHeight,
                                          const std::vector<std::uint32_t>& dense, int denseWidth, int denseHeight,
                                          int factor);

    // The median thickness of the lines: at every line pixel, the shortest of the four runs of line
    // pixels through it (across, down and both diagonals, a diagonal step counting sqrt 2) that
    // have open pixels at both ends; runs reaching the picture's edge are skipped.
    static double medianLineWidth(const LineArt& art);
};

} // namespace assets
