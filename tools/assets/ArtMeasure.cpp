#include "ArtMeasure.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace assets {

namespace {

// Groups of line pixels joined through all eight neighbours that are smaller than `limit`.
std::uint64_t countSpecks(const LineArt& art, std::uint64_t limit)
{
    const int width = art.width(), height = art.height();
    std::vector<std::uint8_t> seen(art.coverage().size(), 0);
    std::vector<std::size_t> stack;
    std::uint64_t specks = 0;
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            const std::size_t start = std::size_t(y0) * std::size_t(width) + std::size_t(x0);
            if (seen[start] || !art.isBorder(x0, y0))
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
                        if (!seen[n] && art.isBorder(nx, ny)) {
                            seen[n] = 1;
                            stack.push_back(n);
                        }
                    }
            }
            specks += size < limit ? 1 : 0;
        }
    return specks;
}

// Partly covered pixels with no line pixel among their eight neighbours: shading or hatching,
// not the soft edge of a line.
std::uint64_t countGrey(const LineArt& art)
{
    std::uint64_t grey = 0;
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const std::uint8_t c = art.coverage()[std::size_t(y) * std::size_t(art.width()) + std::size_t(x)];
            if (c == 0 || c > LineArt::borderThreshold)
                continue;
            bool touchesLine = false;
            for (int dy = -1; dy <= 1 && !touchesLine; ++dy)
                for (int dx = -1; dx <= 1 && !touchesLine; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    touchesLine = nx >= 0 && ny >= 0 && nx < art.width() && ny < art.height() && art.isBorder(nx, ny);
                }
            grey += touchesLine ? 0 : 1;
        }
    return grey;
}

// Open areas joined through side neighbours, numbered from 1; returns each one's size (index 0
// unused).
std::vector<std::uint64_t> labelRegions(const LineArt& art, std::vector<std::uint32_t>& labels)
{
    const int width = art.width(), height = art.height();
    labels.assign(art.coverage().size(), 0);
    std::vector<std::uint64_t> sizes(1, 0);
    std::vector<std::size_t> stack;
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            const std::size_t start = std::size_t(y0) * std::size_t(width) + std::size_t(x0);
            if (labels[start] || art.isBorder(x0, y0))
                continue;
            const auto id = std::uint32_t(sizes.size());
            std::uint64_t size = 0;
            labels[start] = id;
            stack.push_back(start);
            while (!stack.empty()) {
                const std::size_t i = stack.back();
                stack.pop_back();
                ++size;
                const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
                const int dx[] = {1, -1, 0, 0};
                const int dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    const int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const std::size_t n = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                    if (!labels[n] && !art.isBorder(nx, ny)) {
                        labels[n] = id;
                        stack.push_back(n);
                    }
                }
            }
            sizes.push_back(size);
        }
    return sizes;
}

} // namespace

ArtMeasures ArtMeasure::measure(const LineArt& art, int scale, std::uint64_t floorPixels, std::uint64_t speckPixels,
                                std::vector<std::uint32_t>* labelsOut)
{
    ArtMeasures m;
    m.width = art.width();
    m.height = art.height();
    const std::uint64_t area = std::uint64_t(scale) * std::uint64_t(scale);
    m.specks = countSpecks(art, speckPixels * area);
    m.grey = countGrey(art);
    std::vector<std::uint32_t> labels;
    const std::vector<std::uint64_t> sizes = labelRegions(art, labels);
    m.regions = sizes.size() - 1;
    for (std::size_t id = 1; id < sizes.size(); ++id) {
        m.smallest = m.smallest == 0 ? sizes[id] : std::min(m.smallest, sizes[id]);
        m.largest = std::max(m.largest, sizes[id]);
        m.underFloor += sizes[id] < floorPixels * area ? 1 : 0;
    }
    m.lineWidth = medianLineWidth(art);
    if (labelsOut)
        *labelsOut = std::move(labels);
    return m;
}

std::int64_t ArtMeasure::regionDifferences(const std::vector<std::uint32_t>& base, int baseWidth, int baseHeight,
                                           const std::vector<std::uint32_t>& dense, int denseWidth, int denseHeight,
                                           int factor)
{
    const std::uint32_t baseCount = base.empty() ? 0 : *std::max_element(base.begin(), base.end());
    const std::uint32_t denseCount = dense.empty() ? 0 : *std::max_element(dense.begin(), dense.end());
    // Votes of every dense region for the base regions under its pixels; a dense pixel looks at
    // the base pixel it lies in.
    std::unordered_map<std::uint64_t, std::uint64_t> votes;
    for (int y = 0; y < denseHeight; ++y) {
        const int by = y / factor;
        if (by >= baseHeight)
            continue;
        for (int x = 0; x < denseWidth; ++x) {
            const int bx = x / factor;
            if (bx >= baseWidth)
                continue;
            const std::uint32_t d = dense[std::size_t(y) * std::size_t(denseWidth) + std::size_t(x)];
            const std::uint32_t b = base[std::size_t(by) * std::size_t(baseWidth) + std::size_t(bx)];
            if (d && b)
                ++votes[(std::uint64_t(d) << 32) | b];
        }
    }
    std::vector<std::pair<std::uint64_t, std::int64_t>> denseBest(std::size_t(denseCount) + 1, {0, -1});
    std::vector<std::pair<std::uint64_t, std::int64_t>> baseBest(std::size_t(baseCount) + 1, {0, -1});
    for (const auto& [key, count] : votes) {
        const std::size_t d = std::size_t(key >> 32), b = std::size_t(key & 0xFFFFFFFFu);
        if (count > denseBest[d].first)
            denseBest[d] = {count, std::int64_t(b)};
        if (count > baseBest[b].first)
            baseBest[b] = {count, std::int64_t(d)};
    }
    std::int64_t differences = 0;
    for (std::size_t d = 1; d < denseBest.size(); ++d)
        differences += denseBest[d].second < 0 || baseBest[std::size_t(denseBest[d].second)].second != std::int64_t(d);
    for (std::size_t b = 1; b < baseBest.size(); ++b)
        differences += baseBest[b].second < 0 || denseBest[std::size_t(baseBest[b].second)].second != std::int64_t(b);
    return differences;
}

double ArtMeasure::medianLineWidth(const LineArt& art)
{
    const int width = art.width(), height = art.height();
    if (width <= 0 || height <= 0)
        return 0;
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    constexpr float unknown = std::numeric_limits<float>::infinity();
    std::vector<float> thickness(art.coverage().size(), unknown);
    // Walks one line of pixels from (x, y) in direction (dx, dy) and records its bounded runs.
    auto walk = [&](int x, int y, int dx, int dy, float step) {
        int runStart = -1, i = 0;
        const int sx = x, sy = y;
        for (; inside(x, y); x += dx, y += dy, ++i) {
            if (art.isBorder(x, y)) {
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

} // namespace assets
