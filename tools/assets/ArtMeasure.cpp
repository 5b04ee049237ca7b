/*
 * Measures a LineArt picture straight from its coverage and border test, finding the open regions
 * with a flood fill of its own. measure() gathers all the figures in one pass over these helpers
 * and can hand out the label array, one number per pixel. Two such arrays, from a plain and a
 * denser picture, are what regionDifferences() compares. Specks, line width and the comparison
 * itself run in the shared measures templates, which reach the pixels through small lambdas.
 */
#include "ArtMeasure.hpp"

#include "LineMeasures.hpp"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <utility>

namespace assets {

namespace {

// Partly covered pixels with no line pixel among their eight neighbours: shading or hatching,
// not the soft edge of a line.
std::uint64_t countGrey(const LineArt& art)
{
    std::uint64_t grey = 0;
    for (int y = 0; y < art.height(); ++y)
        for (int x = 0; x < art.width(); ++x) {
            const std::uint8_t c = art.coverage()[std::size_t(y) * std::size_t(art.width()) + std::size_t(x)];
            // Open pixels and those above the border threshold are no shading; only partial cover
            // up to and including the threshold goes on.
            if (c == 0 || c > LineArt::borderThreshold)
                continue;
            bool touchesLine = false;
            for (int dy = -1; dy <= 1 && !touchesLine; ++dy)
                for (int dx = -1; dx <= 1 && !touchesLine; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // Short-circuiting keeps isBorder() from being asked about a pixel outside the
                    // picture.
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
    // The unused entry 0 makes sizes.size() the next free id, so the first region gets 1 and label
    // 0 is left for line pixels.
    std::vector<std::uint64_t> sizes(1, 0);
    std::vector<std::size_t> stack;
    for (int y0 = 0; y0 < height; ++y0)
        for (int x0 = 0; x0 < width; ++x0) {
            const std::size_t start = std::size_t(y0) * std::size_t(width) + std::size_t(x0);
            if (labels[start] || art.isBorder(x0, y0))
                continue;
            const auto id = std::uint32_t(sizes.size());
            std::uint64_t size = 0;
            // Labelled when pushed, not when popped; otherwise a pixel reached from two neighbours
            // would be stacked and counted twice.
            labels[start] = id;
            stack.push_back(start);
            while (!stack.empty()) {
                const std::size_t i = stack.back();
                stack.pop_back();
                ++size;
                // Undoes the row-major index: at width 10, index 25 is x 5, y 2.
                const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
                // Side steps only, so a fill cannot slip through a thin diagonal line whose pixels
                // meet just at their corners.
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
            // Lands at index id, because nothing has been added to sizes since id was taken from
            // its length.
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
    // At scale 3 this is 9, so a floor of 200 becomes 1800 pixels, and a region of exactly 1800 is
    // not under it.
    const std::uint64_t area = std::uint64_t(scale) * std::uint64_t(scale);
    m.specks = measures::countSpecks(art.width(), art.height(), speckPixels * area,
                                     [&](int x, int y) { return art.isBorder(x, y); });
    m.grey = countGrey(art);
    std::vector<std::uint32_t> labels;
    const std::vector<std::uint64_t> sizes = labelRegions(art, labels);
    m.regions = sizes.size() - 1;
    for (std::size_t id = 1; id < sizes.size(); ++id) {
        // Every region holds at least its starting pixel, so 0 can safely mean that no size has
        // been seen yet.
        m.smallest = m.smallest == 0 ? sizes[id] : std::min(m.smallest, sizes[id]);
        m.largest = std::max(m.largest, sizes[id]);
        m.underFloor += sizes[id] < floorPixels * area ? 1 : 0;
    }
    m.lineWidth
        = measures::medianLineWidth(art.width(), art.height(), [&](int x, int y) { return art.isBorder(x, y); });
    // The labels are not needed after this point, so they are moved rather than copied.
    if (labelsOut)
        *labelsOut = std::move(labels);
    return m;
}

std::int64_t ArtMeasure::regionDifferences(const std::vector<std::uint32_t>& base, int baseWidth, int baseHeight,
                                           const std::vector<std::uint32_t>& dense, int denseWidth, int denseHeight,
                                           int factor)
{
    // Labels run from 1 without gaps, so the largest one is also the region count. The empty case
    // is split off because max_element would return end(), which must not be dereferenced.
    const std::uint32_t baseCount = base.empty() ? 0 : *std::max_element(base.begin(), base.end());
    const std::uint32_t denseCount = dense.empty() ? 0 : *std::max_element(dense.begin(), dense.end());
    // Labels count from 1, and 0 marks a line pixel.
    auto regionIn = [](const std::vector<std::uint32_t>& labels, int width) {
        // The width is captured by value, since the outer lambda's parameter is gone by the time
        // this one is called; the labels stay a reference to the caller's array.
        return [&labels, width](int x, int y) {
            // Widened to a signed type before subtracting, so a line pixel's 0 becomes -1 instead
            // of wrapping round to a huge index.
            return std::int64_t(labels[std::size_t(y) * std::size_t(width) + std::size_t(x)]) - 1;
        };
    };
    return measures::regionDifferences(baseWidth, baseHeight, baseCount, regionIn(base, baseWidth), denseWidth,
                                       denseHeight, denseCount, regionIn(dense, denseWidth), factor);
}

double ArtMeasure::medianLineWidth(const LineArt& art)
{
    // Needs no labels, only the border test, and gives the same figure as measure() does for
    // lineWidth.
    return measures::medianLineWidth(art.width(), art.height(), [&](int x, int y) { return art.isBorder(x, y); });
}

} // namespace assets
