#include "ArtCheck.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

namespace artcheck {

using engine::RegionMap;

ArtReport ArtCheck::check(std::vector<std::uint32_t> pixels, int width, int height, RegionMap* regionsOut)
{
    ArtReport report;
    report.width = width;
    report.height = height;
    RegionMap map = RegionMap::thresholdAndLabel(pixels.data(), width, height);
    report.regions = map.regionCount();
    for (std::uint32_t id = RegionMap::firstRegionId; map.isRegionId(id); ++id) {
        const std::uint64_t count = map.pixelCount(id);
        report.smallest = report.smallest == 0 ? count : std::min(report.smallest, count);
        report.largest = std::max(report.largest, count);
        if (count < speckPixels)
            ++report.specks;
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
        + std::to_string(r.smallest) + ", \"largest\": " + std::to_string(r.largest) + ", \"specks\": "
        + std::to_string(r.specks) + ", \"lineWidth\": " + width + "}";
}

} // namespace artcheck
