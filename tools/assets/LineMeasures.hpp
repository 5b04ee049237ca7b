#pragma once
// The measures of line art that the line-art check (over the engine's region map) and the asset
// tools (over their own labelling) both take: specks, the median line thickness and the regions
// that differ between two densities. Each is written once, over the caller's own answer to
// "is this a line pixel" or "which region holds this pixel", so that both read a picture alike.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace assets::measures {

// Groups of line pixels joined through all eight neighbours that are smaller than `limit`.
// `isLine(x, y)` answers for a pixel inside the picture.
template <typename IsLine>
std::uint64_t countSpecks(int width, int height, std::uint64_t limit, IsLine isLine)
{
    std::vector<std::uint8_t> seen(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)), 0);
    std::vector<std::size_t> stack;
    std::uint64_t specks = 0;
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            const std::size_t start = std::size_t(y0) * std::size_t(width) + std::size_t(x0);
            if (seen[start] || !isLine(x0, y0))
                continue;
            std::uint64_t size = 0;
            seen[start] = 1;
            stack.push_back(start);
            while (!stack.empty()) {
                const std::size_t i = stack.back();
                stack.pop_back();
                ++size;
                const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const std::size_t n = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                        if (!seen[n] && isLine(nx, ny)) {
                            seen[n] = 1;
                            stack.push_back(n);
                        }
                    }
            }
            specks += size < limit ? 1 : 0;
        }
    return specks;
}

// The median thickness in pixels of the lines, 0 without lines. Every line pixel takes the
// shortest run through it, across, down and along both diagonals, that is bounded by open
// pixels at both ends (runs that reach the picture's edge say nothing about thickness).
template <typename IsLine>
double medianLineWidth(int width, int height, IsLine isLine)
{
    if (width <= 0 || height <= 0)
        return 0;
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    constexpr float unknown = std::numeric_limits<float>::infinity();
    std::vector<float> thickness(std::size_t(width) * std::size_t(height), unknown);
    // Walks one line of pixels from (x, y) in direction (dx, dy) and records its bounded runs.
    auto walk = [&](int x, int y, int dx, int dy, float step) {
        int runStart = -1, i = 0;
        const int sx = x, sy = y;
        for (; inside(x, y); x += dx, y += dy, ++i) {
            if (isLine(x, y)) {
                if (runStart < 0)
                    runStart = i;
                continue;
            }
            // A run that began after an open pixel and ends here at an open pixel is bounded.
            if (runStart > 0) {
                const float length = float(i - runStart) * step;
                for (int k = runStart; k < i; ++k) {
                    float& t = thickness[std::size_t(sy + k * dy) * std::size_t(width) + std::size_t(sx + k * dx)];
                    t = std::min(t, length);
                }
            }
            runStart = -1;
        }
    };
    const float diagonal = float(std::sqrt(2.0));
    for (int y = 0; y < height; ++y) {
        walk(0, y, 1, 0, 1);
        walk(0, y, 1, 1, diagonal);
        walk(0, y, 1, -1, diagonal);
    }
    for (int x = 0; x < width; ++x) {
        walk(x, 0, 0, 1, 1);
        if (x > 0) {
            walk(x, 0, 1, 1, diagonal);
            walk(x, height - 1, 1, -1, diagonal);
        }
    }
    std::vector<float> known;
    for (float t : thickness)
        if (t != unknown)
            known.push_back(t);
    if (known.empty())
        return 0;
    auto middle = known.begin() + std::ptrdiff_t(known.size() / 2);
    std::nth_element(known.begin(), middle, known.end());
    return *middle;
}

// Regions without exactly one partner at the other density. A picture at `factor` times the
// base density is compared pixel by pixel with the base pixel it lies in; each region votes for
// the region of the other picture it overlaps most, and two regions are partners when they
// vote for each other. `baseRegion(x, y)` and `denseRegion(x, y)` answer a region's index
// (0 to count - 1), or -1 for a line pixel.
template <typename BaseRegion, typename DenseRegion>
std::int64_t regionDifferences(int baseWidth, int baseHeight, std::size_t baseCount, BaseRegion baseRegion,
                               int denseWidth, int denseHeight, std::size_t denseCount, DenseRegion denseRegion,
                               int factor)
{
    std::unordered_map<std::uint64_t, std::uint64_t> votes;
    for (int y = 0; y < denseHeight; ++y) {
        const int by = y / factor;
        if (by >= baseHeight)
            continue;
        for (int x = 0; x < denseWidth; ++x) {
            const int bx = x / factor;
            if (bx >= baseWidth)
                continue;
            const std::int64_t d = denseRegion(x, y), b = baseRegion(bx, by);
            if (d >= 0 && b >= 0)
                ++votes[(std::uint64_t(d) << 32) | std::uint64_t(b)];
        }
    }
    std::vector<std::pair<std::uint64_t, std::int64_t>> denseBest(denseCount, {0, -1});
    std::vector<std::pair<std::uint64_t, std::int64_t>> baseBest(baseCount, {0, -1});
    for (const auto& [key, count] : votes) {
        const std::size_t d = std::size_t(key >> 32), b = std::size_t(key & 0xFFFFFFFFu);
        if (count > denseBest[d].first)
            denseBest[d] = {count, std::int64_t(b)};
        if (count > baseBest[b].first)
            baseBest[b] = {count, std::int64_t(d)};
    }
    std::int64_t differences = 0;
    for (std::size_t d = 0; d < denseBest.size(); ++d)
        differences += denseBest[d].second < 0 || baseBest[std::size_t(denseBest[d].second)].second != std::int64_t(d);
    for (std::size_t b = 0; b < baseBest.size(); ++b)
        differences += baseBest[b].second < 0 || denseBest[std::size_t(baseBest[b].second)].second != std::int64_t(b);
    return differences;
}

} // namespace assets::measures
