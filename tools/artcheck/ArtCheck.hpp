#pragma once
// What the colouring engine makes of one line-art picture, for the people who add pictures:
// how many regions a child can fill, how small the smallest is, how many specks (regions too
// small to hit with a finger) there are, and how thick the lines are.

#include "engine/RegionMap.hpp"

#include <cstdint>
#include <string>
#include <vector>

namespace artcheck {

struct ArtReport {
    int width = 0;
    int height = 0;
    std::uint64_t regions = 0;
    std::uint64_t smallest = 0;  // pixels of the smallest region; 0 when there is none
    std::uint64_t largest = 0;   // pixels of the largest region; 0 when there is none
    std::uint64_t specks = 0;    // regions under `speckPixels`
    double lineWidth = 0;        // median line thickness in pixels; 0 when there are no lines
};

class ArtCheck {
public:
    static constexpr std::uint64_t speckPixels = 64;

    // Thresholds and labels the picture (width x height premultiplied ARGB words) as the canvas
    // does, and measures it. `regionsOut`, when given, receives the region map.
    static ArtReport check(std::vector<std::uint32_t> pixels, int width, int height,
        engine::RegionMap* regionsOut = nullptr);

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
