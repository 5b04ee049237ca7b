/*
 * Scores how inky each RGBA pixel is, then measures and edits the resulting byte buffer in place.
 * The operations share that buffer and one border threshold: flood fills split it into groups of
 * border pixels or open areas, run lengths give the line width, and a two-pass distance transform
 * grows the lines. Order matters to callers. Specks go before the width is measured, or they would
 * count as lines. Thickening comes before small regions are filled, because thicker lines shrink
 * and split the open areas. Faint ink is dropped after that, when the borders it may touch are
 * settled.
 */
#include "lineart/LineArt.hpp"

#include <algorithm>
#include <cmath>
#include <limits>

namespace lineart {

namespace {

double clamp01(double v)
{
    return std::clamp(v, 0.0, 1.0);
}

// One pass of the exact squared Euclidean distance transform along a line of samples
// (Felzenszwalb and Huttenlocher). `f` holds 0 at ink and infinity elsewhere on the first
// pass, the column results on the second.
void distanceTransform1D(const std::vector<double>& f, std::vector<double>& d, std::vector<int>& v,
                         std::vector<double>& z, int n)
{
    // Builds the lower envelope of the parabolas (x - q)^2 + f[q]. v[0..k] holds the sites of the
    // parabolas on the envelope, and parabola k is the lowest between z[k] and z[k + 1], so z
    // needs n + 1 entries. With f = 0, inf, inf, 0 the two sites meet at 1.5 and d becomes 0, 1,
    // 1, 0.
    int k = 0;
    v[0] = 0;
    z[0] = -std::numeric_limits<double>::infinity();
    z[1] = std::numeric_limits<double>::infinity();
    for (int q = 1; q < n; ++q) {
        // An infinite sample can never be the nearest ink, and it would turn the crossing below
        // into NaN.
        if (std::isinf(f[q]))
            continue;
        if (std::isinf(f[v[k]])) {
            // Every parabola so far was infinitely high: this one replaces them all.
            v[k] = q;
            z[k] = -std::numeric_limits<double>::infinity();
            z[k + 1] = std::numeric_limits<double>::infinity();
            continue;
        }
        // The x where the parabola of q crosses the last one on the envelope; right of it q is
        // lower.
        double s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
        // A crossing at or before the start of the last parabola's range means that parabola is
        // hidden, so it is popped and the crossing is taken with the one before. With f = 0, 5, 0,
        // site 2 crosses site 1 at -1, which is before 3, so site 1 goes and site 2 meets site 0
        // at 1. The loop ends by k = 0 because z[0] is minus infinity.
        while (s <= z[k]) {
            --k;
            s = ((f[q] + double(q) * q) - (f[v[k]] + double(v[k]) * v[k])) / (2.0 * q - 2.0 * v[k]);
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        // q only rises, so k only moves forward and the pass stays linear. The infinite last bound
        // stops it at the final parabola.
        while (z[k + 1] < q)
            ++k;
        double dq = double(q - v[k]);
        // A line without any ink keeps site 0 at infinity, and its distances stay infinite for the
        // next pass.
        d[q] = std::isinf(f[v[k]]) ? std::numeric_limits<double>::infinity() : dq * dq + f[v[k]];
    }
}

} // namespace

// Pixels are indexed by width and height, so `coverage` must hold width * height bytes.
LineArt::LineArt(int width, int height, std::vector<std::uint8_t> coverage)
    : width_(width), height_(height), coverage_(std::move(coverage))
{
}

LineArt LineArt::extractInk(const std::uint8_t* rgba, int width, int height)
{
    std::vector<std::uint8_t> coverage(std::size_t(width) * std::size_t(height));
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        const std::uint8_t* p = rgba + 4 * i;
        double a = p[3] / 255.0;
        // Seen on white paper, so a half-transparent black edge is a mid grey.
        double r = p[0] / 255.0 * a + (1 - a);
        double g = p[1] / 255.0 * a + (1 - a);
        double b = p[2] / 255.0 * a + (1 - a);
        double value = std::max({r, g, b});
        double chroma = value - std::min({r, g, b});
        // Black is full ink; a pixel half covered by a black line (value 0.5) lands just above the
        // border threshold, so lines keep their drawn width; light greys fade out.
        double darkness = clamp01((0.62 - value) / 0.3);
        // Outlines are black or nearly so; clearly coloured pixels are fills, whatever their depth.
        double grey = clamp01((0.35 - chroma) / 0.15);
        // The two factors multiply, so either can veto a pixel: dark blue (0, 0, 120) has value
        // and chroma 0.47, dark enough for some ink, but the grey factor is 0. Opaque black gives
        // 255; black at alpha 128 gives 104, a border, while alpha 127 gives 100, which is not.
        coverage[i] = std::uint8_t(std::lround(255.0 * darkness * grey));
    }
    return LineArt(width, height, std::move(coverage));
}

std::optional<PixelBounds> LineArt::borderBounds() const
{
    // Starts inverted, so the first border pixel sets all four sides. A lone pixel at (3, 5) gives
    // left 3, top 5, right 4, bottom 6.
    PixelBounds bounds{width_, height_, 0, 0};
    bool any = false;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            if (!isBorder(x, y))
                continue;
            any = true;
            bounds.left = std::min(bounds.left, x);
            bounds.right = std::max(bounds.right, x + 1);
            bounds.top = std::min(bounds.top, y);
            bounds.bottom = std::max(bounds.bottom, y + 1);
        }
    }
    if (!any)
        return std::nullopt;
    return bounds;
}

int LineArt::removeSpecks(int minimumArea)
{
    // Doomed pixels are only marked during the search and erased afterwards, so the fringe step
    // can tell removed pixels from ones that were already clear.
    std::vector<std::uint8_t> seen(coverage_.size(), 0);
    std::vector<std::uint8_t> removed(coverage_.size(), 0);
    std::vector<std::size_t> stack;
    std::vector<std::size_t> group;
    int removedGroups = 0;
    for (int y0 = 0; y0 < height_; ++y0) {
        for (int x0 = 0; x0 < width_; ++x0) {
            std::size_t start = index(x0, y0);
            if (seen[start] || !isBorder(x0, y0))
                continue;
            group.clear();
            stack.push_back(start);
            // Marked when pushed, not when popped, so a pixel reached from several neighbours
            // enters the group once and its size is a true area.
            seen[start] = 1;
            while (!stack.empty()) {
                std::size_t i = stack.back();
                stack.pop_back();
                group.push_back(i);
                int x = int(i % std::size_t(width_));
                int y = int(i / std::size_t(width_));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_)
                            continue;
                        std::size_t n = index(nx, ny);
                        if (!seen[n] && coverage_[n] > borderThreshold) {
                            seen[n] = 1;
                            stack.push_back(n);
                        }
                    }
                }
            }
            // A group of exactly `minimumArea` pixels stays; a minimum of 1 or less removes
            // nothing.
            if (int(group.size()) >= minimumArea)
                continue;
            ++removedGroups;
            for (std::size_t i : group)
                removed[i] = 1;
        }
    }
    if (removedGroups == 0)
        return 0;
    // The faint fringe around a removed dot would stay as a grey smudge, so pixels below the
    // border threshold within two pixels of a removed one go too.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            std::size_t i = index(x, y);
            if (removed[i]) {
                coverage_[i] = 0;
                continue;
            }
            // Pixels of surviving groups are above the threshold and are never touched here.
            if (coverage_[i] > borderThreshold || coverage_[i] == 0)
                continue;
            bool nearRemoved = false;
            for (int dy = -2; dy <= 2 && !nearRemoved; ++dy)
                for (int dx = -2; dx <= 2 && !nearRemoved; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    nearRemoved = nx >= 0 && ny >= 0 && nx < width_ && ny < height_ && removed[index(nx, ny)];
                }
            if (nearRemoved)
                coverage_[i] = 0;
        }
    }
    return removedGroups;
}

void LineArt::thicken(double radius)
{
    // An empty picture must stop here, since the transform writes its first entries without
    // checking the length.
    if (radius <= 0 || coverage_.empty())
        return;
    const double infinity = std::numeric_limits<double>::infinity();
    // One set of line buffers serves both columns and rows, so it is sized for the longer side.
    int longest = std::max(width_, height_);
    const auto n = static_cast<std::size_t>(longest);
    std::vector<double> f(n), d(n), z(n + 1);
    std::vector<int> v(n);
    std::vector<double> squared(coverage_.size());
    // The middle of a line's soft edge (half coverage) is where the line really ends.
    for (int x = 0; x < width_; ++x) {
        for (int y = 0; y < height_; ++y)
            f[std::size_t(y)] = coverage_[index(x, y)] >= 128 ? 0.0 : infinity;
        distanceTransform1D(f, d, v, z, height_);
        for (int y = 0; y < height_; ++y)
            squared[index(x, y)] = d[std::size_t(y)];
    }
    // The column pass left each pixel's squared distance to ink in its own column. Running the
    // rows over those values adds the squared horizontal offset and takes the minimum, which gives
    // the exact distance in the plane.
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x)
            f[std::size_t(x)] = squared[index(x, y)];
        distanceTransform1D(f, d, v, z, width_);
        for (int x = 0; x < width_; ++x) {
            // Distances run between pixel centres. With radius 1, a pixel at distance 1 gets 0.5,
            // stored as 128 and so a border, while a diagonal one at 1.41 gets about 22. Without
            // any ink the distance is infinite and this is 0.
            double grown = clamp01(radius + 0.5 - std::sqrt(d[std::size_t(x)]));
            std::uint8_t& c = coverage_[index(x, y)];
            // Taking the larger value means thickening never lightens existing ink.
            c = std::max(c, std::uint8_t(std::lround(grown * 255.0)));
        }
    }
}

// Open areas join through sides only while border groups also join through corners, so a one-pixel
// diagonal line still separates the areas beside it. The vector passed to `visit` is reused for
// the next area, so a visitor must copy what it wants to keep.
template <typename Visit>
void LineArt::forEachOpenArea(Visit&& visit) const
{
    std::vector<std::uint8_t> seen(coverage_.size(), 0);
    std::vector<std::size_t> stack;
    std::vector<std::size_t> area;
    for (int y0 = 0; y0 < height_; ++y0) {
        for (int x0 = 0; x0 < width_; ++x0) {
            std::size_t start = index(x0, y0);
            if (seen[start] || isBorder(x0, y0))
                continue;
            area.clear();
            stack.push_back(start);
            seen[start] = 1;
            while (!stack.empty()) {
                std::size_t i = stack.back();
                stack.pop_back();
                area.push_back(i);
                int x = int(i % std::size_t(width_));
                int y = int(i / std::size_t(width_));
                const int dx[] = {1, -1, 0, 0};
                const int dy[] = {0, 0, 1, -1};
                for (int k = 0; k < 4; ++k) {
                    int nx = x + dx[k], ny = y + dy[k];
                    if (nx < 0 || ny < 0 || nx >= width_ || ny >= height_)
                        continue;
                    std::size_t n = index(nx, ny);
                    if (!seen[n] && coverage_[n] <= borderThreshold) {
                        seen[n] = 1;
                        stack.push_back(n);
                    }
                }
            }
            visit(area);
        }
    }
}

int LineArt::fillSmallRegions(int minimumArea)
{
    std::vector<std::size_t> small;
    int filled = 0;
    forEachOpenArea([&](const std::vector<std::size_t>& area) {
        if (int(area.size()) >= minimumArea)
            return;
        ++filled;
        small.insert(small.end(), area.begin(), area.end());
    });
    // Filling waits until every area is known, so the walk never sees a half-changed picture.
    for (std::size_t i : small)
        coverage_[i] = 255;
    return filled;
}

std::vector<int> LineArt::regionAreas() const
{
    std::vector<int> areas;
    forEachOpenArea([&](const std::vector<std::size_t>& area) { areas.push_back(int(area.size())); });
    return areas;
}

int LineArt::medianLineWidth() const
{
    // Holds the length of the horizontal run through each border pixel. In a bar 10 wide and 3
    // high, each pixel has runs of 10 and 3 and counts as 3.
    std::vector<int> across(coverage_.size(), 0);
    // Horizontal runs first, then each pixel keeps the shorter of its two runs.
    for (int y = 0; y < height_; ++y) {
        int x = 0;
        while (x < width_) {
            if (!isBorder(x, y)) {
                ++x;
                continue;
            }
            int end = x;
            while (end < width_ && isBorder(end, y))
                ++end;
            for (int i = x; i < end; ++i)
                across[index(i, y)] = end - x;
            x = end;
        }
    }
    std::vector<int> widths;
    for (int x = 0; x < width_; ++x) {
        int y = 0;
        while (y < height_) {
            if (!isBorder(x, y)) {
                ++y;
                continue;
            }
            int end = y;
            while (end < height_ && isBorder(x, end))
                ++end;
            // Adds one entry per border pixel, not per run, so long lines weigh more than short
            // ones.
            for (int i = y; i < end; ++i)
                widths.push_back(std::min(across[index(x, i)], end - y));
            y = end;
        }
    }
    if (widths.empty())
        return 0;
    // With an even count this picks the upper of the two middle values. A partial sort is enough
    // to put it in place.
    auto middle = widths.begin() + std::ptrdiff_t(widths.size() / 2);
    std::nth_element(widths.begin(), middle, widths.end());
    return *middle;
}

void LineArt::dropFaintInk()
{
    std::vector<std::uint8_t> kept = coverage_;
    for (int y = 0; y < height_; ++y) {
        for (int x = 0; x < width_; ++x) {
            std::uint8_t c = coverage_[index(x, y)];
            // Only values that already count as open are cleared, so borders and region areas stay
            // as they were.
            if (c == 0 || c > borderThreshold)
                continue;
            bool touchesLine = false;
            for (int dy = -1; dy <= 1 && !touchesLine; ++dy)
                for (int dx = -1; dx <= 1 && !touchesLine; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    touchesLine = nx >= 0 && ny >= 0 && nx < width_ && ny < height_ && isBorder(nx, ny);
                }
            if (!touchesLine)
                kept[index(x, y)] = 0;
        }
    }
    coverage_ = std::move(kept);
}

std::vector<std::uint8_t> LineArt::toRGBA() const
{
    // The zero fill already makes each pixel black, so only alpha is written.
    std::vector<std::uint8_t> rgba(coverage_.size() * 4, 0);
    for (std::size_t i = 0; i < coverage_.size(); ++i)
        rgba[4 * i + 3] = coverage_[i];
    return rgba;
}

} // namespace lineart
