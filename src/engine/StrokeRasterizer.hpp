#pragma once
// Coverage of a thick polyline with round caps and round joins, as 8-bit alpha per pixel.
//
// A polyline of width 2r with round caps and joins is exactly the union of one capsule (a
// segment grown by r in every direction) per segment, so each capsule is rasterised on its own
// and the coverages are united with max. Within a row a capsule is one interval, found in closed
// form; only the pixels on its edges need a distance, and the pixels inside get full coverage
// without one. A pixel's coverage is r + 1/2 minus the distance from its centre to the polyline,
// clamped to [0, 1]: a one-pixel anti-aliased edge.
//
// Only the bounding rectangle of the stroke (clipped to the picture) is allocated and visited.

#include "engine/PixelKernels.hpp"

#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class StrokeRasterizer {
public:
    // Rasterises the polyline (picture pixels) with the given width, clipped to width x height.
    // A single point gives a round dot of that diameter. With `trackSegments`, it also notes for
    // every covered pixel the segment that covers it most (the later one on a tie).
    void rasterize(std::span<const StrokePoint> points, double lineWidth, int width, int height,
                   bool trackSegments = false);

    // The touched rectangle in picture pixels; empty when nothing is covered.
    const PixelBox& box() const { return box_; }
    // Coverage of picture pixel (x, y) for x in [box.x0, box.x1), y in [box.y0, box.y1).
    std::uint8_t coverage(int x, int y) const
    {
        return coverage_[std::size_t(y - box_.y0) * std::size_t(box_.x1 - box_.x0) + std::size_t(x - box_.x0)];
    }
    const std::uint8_t* row(int y) const
    {
        return coverage_.data() + std::size_t(y - box_.y0) * std::size_t(box_.x1 - box_.x0);
    }
    // The segments of row y, as `row` gives the coverage; only after a rasterisation that tracks them.
    const std::uint16_t* segmentRow(int y) const
    {
        return segments_.data() + std::size_t(y - box_.y0) * std::size_t(box_.x1 - box_.x0);
    }
    // The covered columns of row y, half-open; begin == end when the row has no coverage.
    int rowBegin(int y) const { return rowBegin_[std::size_t(y - box_.y0)]; }
    int rowEnd(int y) const { return rowEnd_[std::size_t(y - box_.y0)]; }

private:
    void addCapsule(StrokePoint a, StrokePoint b, double radius, std::uint16_t segment);

    PixelBox box_;
    std::vector<std::uint8_t> coverage_;
    std::vector<std::uint16_t> segments_;
    bool trackSegments_ = false;
    std::vector<int> rowBegin_;
    std::vector<int> rowEnd_;
};

} // namespace engine
