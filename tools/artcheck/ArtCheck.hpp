#pragma once
// What the colouring engine makes of one line-art picture, for the people who add pictures:
// how many regions a child can fill, how small the smallest is, how many are under the floor a
// finger needs, how many specks (lone ink dots) and grey pixels (shading that would tint any
// colour under it) there are, how thick the lines are, and whether the picture's other densities
// have the same regions.

#include "PageFaults.hpp"
#include "engine/RegionMap.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace artcheck {

struct ArtReport {
    int width = 0;
    int height = 0;
    std::uint64_t regions = 0;
    std::uint64_t smallest = 0;   // pixels of the smallest region; 0 when there is none
    std::uint64_t largest = 0;    // pixels of the largest region; 0 when there is none
    std::uint64_t underFloor = 0; // regions under the floor
    std::uint64_t specks = 0;     // groups of line pixels (eight neighbours) under the speck size
    std::uint64_t grey = 0;       // partly covered pixels that touch no line pixel
    double lineWidth = 0;         // median line thickness in pixels; 0 when there are no lines
    // Regions without one partner region at the other density; -1 when not compared.
    std::int64_t regionDifferences = -1;
    // What a parent sees (PageFaults.hpp), looked for at scale 1 only: the other densities must
    // have the same regions anyway.
    bool faultsChecked = false;
    std::vector<assets::measures::PageFault> faults;
};

// Sizes in pixels at scale 1; a picture at scale s uses them times s squared.
struct ArtRules {
    std::uint64_t floorPixels = 200;
    std::uint64_t speckPixels = 100;
    assets::measures::FaultRules faults; // its line width is the picture's own
};

class ArtCheck {
public:
    // Thresholds and labels the picture (width x height premultiplied ARGB words) as the canvas
    // does, and measures it at screen scale `scale`. `regionsOut`, when given, receives the map.
    static ArtReport check(std::vector<std::uint32_t> pixels, int width, int height, int scale = 1,
                           const ArtRules& rules = {}, engine::RegionMap* regionsOut = nullptr);

    // How many regions of `dense` (scale `factor`) and of `base` (scale 1) have no one partner:
    // each region's partner is the region of the other map under most of its pixels, and two
    // regions are partners when each is the other's. Zero when the two densities have the same
    // regions; a region split in two, two regions joined, or a region only one map has, counts.
    static std::int64_t regionDifferences(const engine::RegionMap& base, const engine::RegionMap& dense, int factor);

    // The median thickness of the lines of a thresholded picture. At every line pixel the
    // thickness is the shortest of the four runs of line pixels through it (across, down and the
    // two diagonals, a diagonal step counting sqrt 2) that have open pixels at both ends; runs
    // that reach the picture's edge say nothing about thickness and are skipped.
    static double medianLineWidth(const std::vector<std::uint32_t>& thresholded, int width, int height);

    // One picture of the regions: each id its own opaque colour, lines black.
    static std::vector<std::uint32_t> regionColours(const engine::RegionMap& map);

    // The report as one line of JSON.
    static std::string json(const std::string& file, const ArtReport& report);
};

} // namespace artcheck
