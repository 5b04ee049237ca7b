#include "engine/StrokeRasterizer.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

struct Interval {
    double lo = 1;
    double hi = 0;
    bool isEmpty() const { return hi < lo; }
    void unite(Interval o)
    {
        if (o.isEmpty())
            return;
        if (isEmpty()) {
            *this = o;
            return;
        }
        lo = std::min(lo, o.lo);
        hi = std::max(hi, o.hi);
    }
    void intersect(Interval o)
    {
        lo = std::max(lo, o.lo);
        hi = std::min(hi, o.hi);
    }
};

// The x values with lo <= a * x + b <= hi.
Interval solveLinear(double a, double b, double lo, double hi)
{
    if (std::abs(a) < 1e-12)
        return (b >= lo && b <= hi) ? Interval{-1e300, 1e300} : Interval{};
    double x0 = (lo - b) / a, x1 = (hi - b) / a;
    if (x0 > x1)
        std::swap(x0, x1);
    return {x0, x1};
}

// The x values on the horizontal line y whose distance to the segment ab is at most rho.
// The set is convex, so it is the union of what the two end discs and the band between them give.
Interval capsuleSpan(StrokePoint a, StrokePoint b, double rho, double y)
{
    Interval result;
    for (StrokePoint p : {a, b}) {
        const double dy = y - p.y;
        if (std::abs(dy) <= rho) {
            const double s = std::sqrt(rho * rho - dy * dy);
            result.unite({p.x - s, p.x + s});
        }
    }
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    if (lengthSquared > 1e-12) {
        const double length = std::sqrt(lengthSquared);
        // The projection onto the segment lies within it...
        Interval band = solveLinear(dx / lengthSquared, ((y - a.y) * dy - a.x * dx) / lengthSquared, 0, 1);
        // ...and the distance across it is at most rho.
        band.intersect(solveLinear(-dy / length, (a.x * dy + (y - a.y) * dx) / length, -rho, rho));
        result.unite(band);
    }
    return result;
}

double distanceToSegment(StrokePoint a, StrokePoint b, double x, double y)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0;
    if (lengthSquared > 1e-12)
        t = std::clamp(((x - a.x) * dx + (y - a.y) * dy) / lengthSquared, 0.0, 1.0);
    const double px = a.x + t * dx - x, py = a.y + t * dy - y;
    return std::sqrt(px * px + py * py);
}

} // namespace

void StrokeRasterizer::rasterize(std::span<const StrokePoint> points, double lineWidth, int width, int height,
                                 bool trackSegments)
{
    box_ = {};
    coverage_.clear();
    segments_.clear();
    trackSegments_ = trackSegments;
    rowBegin_.clear();
    rowEnd_.clear();
    const double radius = lineWidth / 2;
    if (points.empty() || !(radius > 0) || !std::isfinite(radius) || width <= 0 || height <= 0)
        return;
    for (const StrokePoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return;
    }

    double minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
    for (const StrokePoint& p : points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // A pixel can be covered when its centre is within radius + 1/2 of the polyline.
    const double reach = radius + 0.5;
    // Clamped while still a double, so that no coordinate (not even NaN) overflows the conversion.
    auto clampTo = [](double v, int limit) { return !(v >= 0) ? 0 : v > limit ? limit : int(v); };
    box_.x0 = clampTo(std::floor(minX - reach), width);
    box_.x1 = clampTo(std::ceil(maxX + reach), width);
    box_.y0 = clampTo(std::floor(minY - reach), height);
    box_.y1 = clampTo(std::ceil(maxY + reach), height);
    if (box_.isEmpty()) {
        box_ = {};
        return;
    }
    const std::size_t boxWidth = std::size_t(box_.x1 - box_.x0), boxHeight = std::size_t(box_.y1 - box_.y0);
    coverage_.assign(boxWidth * boxHeight, 0);
    if (trackSegments_)
        segments_.assign(boxWidth * boxHeight, 0);
    rowBegin_.assign(boxHeight, box_.x1);
    rowEnd_.assign(boxHeight, box_.x0);

    if (points.size() == 1) {
        addCapsule(points[0], points[0], radius, 0);
    } else {
        // A merged stroke has at most a few hundred points; later segments share the last index.
        for (std::size_t i = 1; i < points.size(); ++i)
            addCapsule(points[i - 1], points[i], radius, std::uint16_t(std::min<std::size_t>(i - 1, 0xFFFF)));
    }
}

namespace {

// A pixel index from a whole-numbered coordinate, clamped to [lo, hi] while still a double:
// a point far outside the picture (or not a number) must not overflow the conversion to int.
int pixelIndex(double value, int lo, int hi)
{
    if (!(value >= lo))
        return lo;
    if (value > hi)
        return hi;
    return static_cast<int>(value);
}

} // namespace

void StrokeRasterizer::addCapsule(StrokePoint a, StrokePoint b, double radius, std::uint16_t segment)
{
    const double outer = radius + 0.5, inner = radius - 0.5;
    const double top = std::min(a.y, b.y) - outer, bottom = std::max(a.y, b.y) + outer;
    const int y0 = pixelIndex(std::ceil(top - 0.5), box_.y0, box_.y1);
    const int y1 = pixelIndex(std::floor(bottom - 0.5), box_.y0 - 1, box_.y1 - 1);
    const std::size_t boxWidth = std::size_t(box_.x1 - box_.x0);
    for (int y = y0; y <= y1; ++y) {
        const double centreY = y + 0.5;
        const Interval reach = capsuleSpan(a, b, outer, centreY);
        if (reach.isEmpty())
            continue;
        const int x0 = pixelIndex(std::ceil(reach.lo - 0.5), box_.x0, box_.x1);
        const int x1 = pixelIndex(std::floor(reach.hi - 0.5), box_.x0 - 1, box_.x1 - 1);
        if (x1 < x0)
            continue;
        // Pixels whose centres lie inside the inner interval are covered fully.
        int full0 = x1 + 1, full1 = x1;
        if (inner > 0) {
            const Interval solid = capsuleSpan(a, b, inner, centreY);
            if (!solid.isEmpty()) {
                full0 = pixelIndex(std::ceil(solid.lo - 0.5), x0, x1 + 1);
                full1 = pixelIndex(std::floor(solid.hi - 0.5), x0 - 1, x1);
                if (full1 < full0) {
                    full0 = x1 + 1;
                    full1 = x1;
                }
            }
        }
        std::uint8_t* row = coverage_.data() + std::size_t(y - box_.y0) * boxWidth - std::size_t(box_.x0);
        std::uint16_t* owners
            = trackSegments_ ? segments_.data() + std::size_t(y - box_.y0) * boxWidth - std::size_t(box_.x0) : nullptr;
        auto edge = [&](int x) {
            const double d = distanceToSegment(a, b, x + 0.5, centreY);
            const double c = std::clamp(outer - d, 0.0, 1.0);
            const auto value = std::uint8_t(std::lround(c * 255));
            if (owners && value > 0 && value >= row[x])
                owners[x] = segment;
            row[x] = std::max(row[x], value);
        };
        for (int x = x0; x < std::min(full0, x1 + 1); ++x)
            edge(x);
        if (full0 <= full1) {
            std::fill(row + full0, row + full1 + 1, std::uint8_t(255));
            if (owners)
                std::fill(owners + full0, owners + full1 + 1, segment);
        }
        for (int x = std::max(full0, full1 + 1); x <= x1; ++x)
            edge(x);
        const std::size_t r = std::size_t(y - box_.y0);
        rowBegin_[r] = std::min(rowBegin_[r], x0);
        rowEnd_[r] = std::max(rowEnd_[r], x1 + 1);
    }
}

} // namespace engine
