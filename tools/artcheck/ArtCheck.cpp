/*
 * Turns one line-art picture, held as 32-bit pixel words, into a report of counts and sizes.
 * check() takes specks and grey pixels from the words as given, has RegionMap threshold and label
 * them, then reads region sizes, line width and page faults from the result. The pixel algorithms
 * shared with the asset tools come from assets::measures, which asks about single pixels through
 * lambdas written here. Finished maps can then be compared or coloured, and the report printed as
 * JSON.
 */
#include "ArtCheck.hpp"

#include "LineMeasures.hpp"

#include "platform/foundation/Json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <unordered_map>

namespace artcheck {

using engine::RegionMap;

namespace {

// The canvas's border rule on premultiplied ARGB words.
bool isLine(std::uint32_t word)
{
    // Alpha is the top byte and the comparison is strict: alpha 100 is still open, 101 is line.
    return (word >> 24) > 100;
}

// Partly covered pixels with no line pixel among their eight neighbours: shading or hatching,
// not the soft edge of a line.
std::uint64_t countGrey(const std::vector<std::uint32_t>& pixels, int width, int height)
{
    std::uint64_t grey = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const std::uint32_t alpha = pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)] >> 24;
            // Leaves alpha 1 to 100, so the centre pixel, which the loops below visit too, never
            // counts as its own line neighbour.
            if (alpha == 0 || alpha > 100)
                continue;
            bool touchesLine = false;
            for (int dy = -1; dy <= 1 && !touchesLine; ++dy)
                for (int dx = -1; dx <= 1 && !touchesLine; ++dx) {
                    const int nx = x + dx, ny = y + dy;
                    // The bounds tests must stay in front of the pixel read; beyond the picture's
                    // edge there is no line.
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
    // Pixel counts grow with the square of the scale: at scale 2 a floor of 200 becomes 800.
    const std::uint64_t area = std::uint64_t(scale) * std::uint64_t(scale);
    // Measured before labelling, which writes the thresholded picture over the pixels.
    report.specks = assets::measures::countSpecks(width, height, rules.speckPixels * area, [&](int x, int y) {
        return isLine(pixels[std::size_t(y) * std::size_t(width) + std::size_t(x)]);
    });
    report.grey = countGrey(pixels, width, height);
    RegionMap map = RegionMap::thresholdAndLabel(pixels.data(), width, height);
    report.regions = map.regionCount();
    // Region ids are consecutive, so the first id the map does not know ends the loop; without
    // regions all three figures stay 0.
    for (std::uint32_t id = RegionMap::firstRegionId; map.isRegionId(id); ++id) {
        const std::uint64_t count = map.pixelCount(id);
        // Zero stands for "none yet": sizes 500 and then 300 give 500, then 300.
        report.smallest = report.smallest == 0 ? count : std::min(report.smallest, count);
        report.largest = std::max(report.largest, count);
        if (count < rules.floorPixels * area)
            ++report.underFloor;
    }
    // Has to follow the labelling, because it looks for the exact thresholded black.
    report.lineWidth = medianLineWidth(pixels, width, height);
    if (scale == 1) {
        // A copy, since the caller's rules are const and the measured width replaces theirs.
        assets::measures::FaultRules faultRules = rules.faults;
        faultRules.lineWidth = report.lineWidth;
        report.faults = assets::measures::findPageFaults(
            width, height, map.regionCount(),
            [&map, width](int x, int y) {
                const std::uint32_t v = map.data()[std::size_t(y) * std::size_t(width) + std::size_t(x)];
                return map.isRegionId(v) ? std::int64_t(v - RegionMap::firstRegionId) : std::int64_t(-1);
            },
            faultRules);
        report.faultsChecked = true;
    }
    // Moved out last, because the region loop and the fault search above still read the map.
    if (regionsOut)
        *regionsOut = std::move(map);
    return report;
}

double ArtCheck::medianLineWidth(const std::vector<std::uint32_t>& thresholded, int width, int height)
{
    return assets::measures::medianLineWidth(width, height, [&](int x, int y) {
        return thresholded[std::size_t(y) * std::size_t(width) + std::size_t(x)] == RegionMap::blackColor;
    });
}

std::int64_t ArtCheck::regionDifferences(const RegionMap& base, const RegionMap& dense, int factor)
{
    // Each closure indexes with its own map's width, as the two row lengths differ, and shifts ids
    // to count from 0, with -1 for anything that is no region.
    auto regionIn = [](const RegionMap& map) {
        return [&map](int x, int y) {
            const std::uint32_t v = map.data()[std::size_t(y) * std::size_t(map.width()) + std::size_t(x)];
            return map.isRegionId(v) ? std::int64_t(v - RegionMap::firstRegionId) : std::int64_t(-1);
        };
    };
    return assets::measures::regionDifferences(base.width(), base.height(), base.regionCount(), regionIn(base),
                                               dense.width(), dense.height(), dense.regionCount(), regionIn(dense),
                                               factor);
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
        // The mask caps each channel at 0xBF, so adding 0x40 reaches at most 0xFF and never
        // carries into the next channel. The first region hashes to 0x9E3779B1 and becomes
        // 0xFFDE7779.
        out[i] = 0xFF000000u | (((h >> 8) & 0x00BFBFBFu) + 0x00404040u);
    }
    return out;
}

std::string ArtCheck::json(const std::string& file, const ArtReport& r)
{
    char width[32];
    std::snprintf(width, sizeof width, "%.2f", r.lineWidth);
    // A negative regionDifferences is left out, so that "not compared" cannot be taken for 0;
    // faults appear whenever they were looked for, even if none were found.
    return "{\"file\": " + foundation::Json::quoted(file) + ", \"width\": " + std::to_string(r.width)
        + ", \"height\": " + std::to_string(r.height) + ", \"regions\": " + std::to_string(r.regions)
        + ", \"smallest\": " + std::to_string(r.smallest) + ", \"largest\": " + std::to_string(r.largest)
        + ", \"underFloor\": " + std::to_string(r.underFloor) + ", \"specks\": " + std::to_string(r.specks)
        + ", \"grey\": " + std::to_string(r.grey) + ", \"lineWidth\": " + width
        + (r.regionDifferences < 0 ? std::string() : ", \"regionDifferences\": " + std::to_string(r.regionDifferences))
        + (r.faultsChecked ? ", \"faults\": " + assets::measures::faultsJson(r.faults) : std::string()) + "}";
}

} // namespace artcheck
