#include "ArtCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace artcheck {

using engine::RegionMap;

namespace {

// The canvas's border rule on premultiplied ARGB words.
bool isLine(std::uint32_t word) { return (word >> 24) > 100; }

// Groups of line pixels joined through all eight neighbours that are smaller than `limit`.
std::uint64_t countSpecks(const std::vector<std::uint32_t>& pixels, int width, int height, std::uint64_t limit)
{
    std::vector<std::uint8_t> seen(pixels.size(), 0);
    std::vector<std::size_t> stack;
    std::uint64_t specks = 0;
    for (std::size_t start = 0; start < pixels.size(); ++start) {
        if (seen[start] || !isLine(pixels[start]))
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
                    if (!seen[n] && isLine(pixels[n])) {
                        seen[n] = 1;
                        stack.push_back(n);
                    }
                }
        }
        if (size < limit)
            ++specks;
    }
    return specks;
}

// Partly covered pixels with no line pixel among their eight neighbours: shading or hatching,
// not the soft edge of a line.
std::uint64_t countGrey(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    std::uint64_t grey = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t alpha = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] >> 24;
            if (alpha == 0 || alpha > 100)
                continue;
            bool touchesLine = false;
            for (int dy = -1; dy <= 1 && !touchesLine; ++dy)
                for (int dx = -1; dx <= 1 && !touchesLine; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    touchesLine = nx >= 0 && ny >= 0 && nx < width && ny < height
                        && isLine(pixels[std::size_t(ny) * std::size_t(width) + std::size_t(nx)]);
                }
            grey += touchesLine ? 0 : 1;
        }
    return grey;
}

} // namespace

ArtReport ArtCheck::check(std::vector<std::uint32_t> pixels, int width, int height, int scale, const ArtRules& rules,
    RegionMap* regionsOut)
{
    ArtReport report;
    report.width = width;
    report.height = height;
    const std::uint64_t area = std::uint64_t(scale) * std::uint64_t(scale);
    // Measured before labelling, which writes the thresholded picture over the pixels.
    report.specks = countSpecks(pixels, width, height, rules.speckPixels * area);
    report.grey = countGrey(pixels, width, height);
    RegionMap map = RegionMap::thresholdAndLabel(pixels.data(), width, height);
    report.regions = map.regionCount();
    for (std::uint32_t id = RegionMap::firstRegionId; map.isRegionId(id); ++id) {
        const std::uint64_t count = map.pixelCount(id);
        report.smallest = report.smallest == 0 ? count : std::min(report.smallest, count);
        report.largest = std::max(report.largest, count);
        if (count < rules.floorPixels * area)
            ++report.underFloor;
    }
    report.lineWidth = medianLineWidth(pixels, width, height);
    if (regionsOut)
        *regionsOut = std::move(map);
    return report;
}

double ArtCheck::medianLineWidth(const std::vector<std::uint32_t>& thresholded, int width, int height)
{
    if (width <= 0 || height <= 0)
        return 0;
    const auto inside = [&](int x, int y) { return x >= 0 && y >= 0 && x < width && y < height; };
    const auto isLine = [&](int x, int y) { return thresholded[std::size_t(y) * std::size_t(width) + std::size_t(x)] == RegionMap::blackColor; };
    constexpr float unknown = std::numeric_limits<float>::infinity();
    std::vector<float> thickness(thresholded.size(), unknown);

    // Walks one line of pixels from (x, y) in direction (dx, dy) and records its bounded runs.
    auto walk = [&](int x, int y, int dx, int dy, float step) {
        int runStart = -1, i = 0;
        int sx = x, sy = y;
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

std::int64_t ArtCheck::regionDifferences(const RegionMap& base, const RegionMap& dense, int factor)
{
    // Votes of every region of one map for the regions of the other under its pixels; a dense
    // pixel looks at the base pixel it lies in.
    std::unordered_map<std::uint64_t, std::uint64_t> votes;
    for (int y = 0; y < dense.height(); ++y) {
        const int by = y / factor;
        if (by >= base.height())
            continue;
        for (int x = 0; x < dense.width(); ++x) {
            const int bx = x / factor;
            if (bx >= base.width())
                continue;
            const std::uint32_t d = dense.data()[std::size_t(y) * std::size_t(dense.width()) + std::size_t(x)];
            const std::uint32_t b = base.data()[std::size_t(by) * std::size_t(base.width()) + std::size_t(bx)];
            if (dense.isRegionId(d) && base.isRegionId(b))
                ++votes[(std::uint64_t(d - RegionMap::firstRegionId) << 32) | (b - RegionMap::firstRegionId)];
        }
    }
    std::vector<std::pair<std::uint64_t, std::int64_t>> denseBest(dense.regionCount(), {0, -1});
    std::vector<std::pair<std::uint64_t, std::int64_t>> baseBest(base.regionCount(), {0, -1});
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

std::vector<std::uint32_t> ArtCheck::regionColours(const RegionMap& map)
{
    std::vector<std::uint32_t> out(map.words().size());
    for (std::size_t i = 0; i < out.size(); ++i) {
        const std::uint32_t v = map.words()[i];
        if (!map.isRegionId(v)) {
            out[i] = 0xFF000000u;
            continue;
        }
        // A multiplicative hash spreads neighbouring ids over distant colours; the floor of 0x40
        // per channel keeps every region distinguishable from the black lines.
        const std::uint32_t h = (v - RegionMap::firstRegionId + 1) * 2654435761u;
        out[i] = 0xFF000000u | (((h >> 8) & 0x00BFBFBFu) + 0x00404040u);
    }
    return out;
}

namespace {

std::string jsonString(const std::string& text)
{
    std::string out = "\"";
    for (unsigned char c : text) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default:
            if (c < 0x20) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += char(c);
            }
        }
    }
    return out + "\"";
}

} // namespace

std::string ArtCheck::json(const std::string& file, const ArtReport& r)
{
    char width[32];
    std::snprintf(width, sizeof width, "%.2f", r.lineWidth);
    return "{\"file\": " + jsonString(file) + ", \"width\": " + std::to_string(r.width) + ", \"height\": "
        + std::to_string(r.height) + ", \"regions\": " + std::to_string(r.regions) + ", \"smallest\": "
        + std::to_string(r.smallest) + ", \"largest\": " + std::to_string(r.largest) + ", \"underFloor\": "
        + std::to_string(r.underFloor) + ", \"specks\": " + std::to_string(r.specks) + ", \"grey\": "
        + std::to_string(r.grey) + ", \"lineWidth\": " + width
        + (r.regionDifferences < 0 ? std::string() : ", \"regionDifferences\": " + std::to_string(r.regionDifferences))
        + "}";
}

} // namespace artcheck
