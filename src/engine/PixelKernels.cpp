#include "engine/PixelKernels.hpp"

#include "engine/StrokeRasterizer.hpp"
#include "engine/WordSpans.hpp"
#include "platform/foundation/Color.hpp"
#include "platform/foundation/Log.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

void thresholdRow(const std::uint32_t* in, std::uint32_t* out, std::size_t width, std::uint64_t* openBits)
{
    std::size_t x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time: compare the alpha bytes, write black or white, and collect one
    // open bit per pixel in a register, stored once per 64 pixels.
    const __m128i limit = _mm_set1_epi32(int(thresholdAlpha));
    const __m128i black = _mm_set1_epi32(int(RegionMap::blackColor));
    const __m128i colourBits = _mm_set1_epi32(0x00FFFFFF);
    auto convert = [&](std::size_t at) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + at));
        const __m128i line = _mm_cmpgt_epi32(_mm_srli_epi32(pixels, 24), limit);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + at), _mm_or_si128(black, _mm_andnot_si128(line, colourBits)));
        return line;
    };
    for (; x + 64 <= width; x += 64) {
        std::uint64_t open = 0;
        for (std::size_t k = 0; k < 64; k += 16) {
            const __m128i a = convert(x + k), b = convert(x + k + 4);
            const __m128i c = convert(x + k + 8), d = convert(x + k + 12);
            const __m128i lines = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, d));
            open |= std::uint64_t(~unsigned(_mm_movemask_epi8(lines)) & 0xFFFFu) << k;
        }
        if (openBits)
            openBits[x >> 6] = open;
    }
#endif
    if (x < width) {
        // The rest of the row, one pixel at a time, into the last (partial) word.
        std::uint64_t open = 0;
        for (; x < width; ++x) {
            const bool line = (in[x] >> 24) > thresholdAlpha;
            out[x] = line ? RegionMap::blackColor : RegionMap::whiteColor;
            if (!line)
                open |= std::uint64_t(1) << (x & 63);
            if (((x + 1) & 63) == 0 || x + 1 == width) {
                if (openBits)
                    openBits[x >> 6] = open;
                open = 0;
            }
        }
    }
}

void threshold(std::span<std::uint32_t> pixels)
{
    thresholdRow(pixels.data(), pixels.data(), pixels.size(), nullptr);
}

std::vector<int> hiddenCornerWidths(int width, int height, double radius)
{
    if (!(radius > 0) || width <= 0 || height <= 0)
        return {};
    // A corner never rounds more than half the picture, as with a stroke's corners.
    radius = std::min({radius, width / 2.0, height / 2.0});
    const int band = std::min({int(std::ceil(radius)), width, height});
    const double reach = (radius - 1) * (radius - 1);
    std::vector<int> widths(std::size_t(band), 0);
    for (int y = 0; y < band; ++y) {
        // Across a row the hidden pixels are the ones nearest the edge, so they are counted from it.
        const double dy = radius - y;
        int x = 0;
        while (x < band && (radius - x) * (radius - x) + dy * dy > reach)
            ++x;
        widths[std::size_t(y)] = x;
    }
    return widths;
}

namespace {

struct Span {
    std::size_t begin, end;
};

// The part of the run [begin, end) on `row` that no rounded corner hides; empty (at `end`) when
// the corner hides all of it.
Span visiblePart(std::size_t row, std::size_t begin, std::size_t end, std::size_t width, std::size_t height,
                 std::span<const int> hidden)
{
    const std::size_t fromEdge = std::min(row, height - 1 - row);
    if (fromEdge >= hidden.size())
        return {begin, end};
    const std::size_t k = std::size_t(hidden[fromEdge]);
    const std::size_t b = std::max(begin, k), e = std::min(end, width > k ? width - k : 0);
    return b < e ? Span{b, e} : Span{end, end};
}

} // namespace

FillOutcome fillRegion(std::uint32_t* picture, const RegionMap& map, int x, int y, std::uint32_t color,
                       std::span<const int> hiddenCorners)
{
    const std::uint32_t region = map.regionAt(x, y);
    if (!map.isRegionId(region))
        return FillOutcome::Ignored;
    const std::size_t width = std::size_t(map.width()), height = std::size_t(map.height());
    const auto runs = map.runsOf(region);
    // Writing the colour over a pixel that already holds it changes nothing, so every pixel is
    // written and the differences are only gathered. Once one pixel is known to change, the
    // region will be painted whatever the rest holds, so the remaining runs are written without
    // being read.
    std::uint32_t difference = 0;
    std::size_t r = 0;
    for (; r < runs.size() && difference == 0; ++r) {
        std::uint32_t* row = picture + std::size_t(runs[r].row) * width;
        const Span seen = visiblePart(runs[r].row, runs[r].begin, runs[r].end, width, height, hiddenCorners);
        words::fill(row + runs[r].begin, seen.begin - runs[r].begin, color);
        difference |= words::paint(row + seen.begin, seen.end - seen.begin, color);
        words::fill(row + seen.end, runs[r].end - seen.end, color);
    }
    if (r < runs.size()) {
        for (; r < runs.size(); ++r)
            words::fillBypassingCache(picture + std::size_t(runs[r].row) * width + runs[r].begin,
                                      runs[r].end - runs[r].begin, color);
        words::finishStreaming();
    }
    if (difference != 0)
        return FillOutcome::Painted;
    for (const RegionRun& run : runs)
        words::fill(picture + std::size_t(run.row) * width + run.begin, run.end - run.begin, RegionMap::whiteColor);
    return FillOutcome::Cleared;
}

namespace {

// Copies n words and returns the bits in which any of them differed from what it replaced. The
// loop has no early exit, so it is vectorised.
inline std::uint32_t copyGatheringDifference(std::uint32_t* to, const std::uint32_t* from, std::size_t n)
{
    std::uint32_t difference = 0;
    for (std::size_t i = 0; i < n; ++i) {
        difference |= to[i] ^ from[i];
        to[i] = from[i];
    }
    return difference;
}

// a mod b for a positive b, never negative.
inline int wrap(int a, int b)
{
    const int r = a % b;
    return r < 0 ? r + b : r;
}

// Copies the tile's words into the pixels [begin, end) of `row`, copying whole stretches of tile
// rows. While `compare` is set and nothing has differed yet, the words replaced are compared too;
// returns the bits in which they differed.
std::uint32_t copyTile(std::uint32_t* picture, std::size_t width, const FillTile& tile, std::size_t row,
                       std::size_t begin, std::size_t end, bool compare)
{
    std::uint32_t difference = 0;
    std::uint32_t* to = picture + row * width + begin;
    const std::uint32_t* tileRow
        = tile.words.data() + std::size_t(wrap(int(row) - tile.originY, tile.height)) * std::size_t(tile.width);
    int column = wrap(int(begin) - tile.originX, tile.width);
    for (std::size_t left = end - begin; left > 0;) {
        const std::size_t n = std::min(left, std::size_t(tile.width - column));
        if (compare && difference == 0)
            difference = copyGatheringDifference(to, tileRow + column, n);
        else
            std::memcpy(to, tileRow + column, n * sizeof(std::uint32_t));
        to += n;
        left -= n;
        column = 0;
    }
    return difference;
}

} // namespace

FillOutcome fillRegion(std::uint32_t* picture, const RegionMap& map, int x, int y, const FillTile& tile,
                       std::span<const int> hiddenCorners)
{
    const std::uint32_t region = map.regionAt(x, y);
    if (!map.isRegionId(region) || tile.width <= 0 || tile.height <= 0
        || tile.words.size() < std::size_t(tile.width) * std::size_t(tile.height))
        return FillOutcome::Ignored;
    const std::size_t width = std::size_t(map.width()), height = std::size_t(map.height());
    const auto runs = map.runsOf(region);
    // As with a colour, every pixel is written and the differences only gathered: a region that
    // already held exactly these words is cleared afterwards. Once one word is known to change,
    // the region will be painted whatever the rest holds, so the remaining runs are copied
    // without being compared.
    std::uint32_t difference = 0;
    for (const RegionRun& run : runs) {
        if (difference != 0) {
            copyTile(picture, width, tile, run.row, run.begin, run.end, false);
            continue;
        }
        const Span seen = visiblePart(run.row, run.begin, run.end, width, height, hiddenCorners);
        copyTile(picture, width, tile, run.row, run.begin, seen.begin, false);
        difference = copyTile(picture, width, tile, run.row, seen.begin, seen.end, true);
        copyTile(picture, width, tile, run.row, seen.end, run.end, false);
    }
    if (difference != 0)
        return FillOutcome::Painted;
    for (const RegionRun& run : runs)
        words::fill(picture + std::size_t(run.row) * width + run.begin, run.end - run.begin, RegionMap::whiteColor);
    return FillOutcome::Cleared;
}

bool hasColouring(std::span<const std::uint32_t> picture)
{
    // Checked in blocks so the inner loop has no early exit and can be vectorised.
    constexpr std::size_t block = 256;
    const std::uint32_t* p = picture.data();
    const std::size_t n = picture.size();
    for (std::size_t start = 0; start < n; start += block) {
        const std::size_t end = std::min(n, start + block);
        std::uint32_t found = 0;
        for (std::size_t i = start; i < end; ++i) {
            const std::uint32_t v = p[i];
            found |= std::uint32_t(v != RegionMap::whiteColor && v != 0 && v != RegionMap::blackColor);
        }
        if (found)
            return true;
    }
    return false;
}

PixelBox regionBox(const RegionMap& map, std::uint32_t region)
{
    // The runs come in raster order: the first and last give the rows.
    const auto runs = map.runsOf(region);
    if (runs.empty())
        return {};
    PixelBox box{int(runs.front().begin), int(runs.front().row), int(runs.front().end), int(runs.back().row) + 1};
    for (const RegionRun& run : runs) {
        box.x0 = std::min(box.x0, int(run.begin));
        box.x1 = std::max(box.x1, int(run.end));
    }
    return box;
}

PixelBox regionMaskBox(const RegionMap& map, std::uint32_t region, int step)
{
    PixelBox box = regionBox(map, region);
    step = std::max(step, 1);
    if (box.isEmpty() || step == 1)
        return box;
    box.x0 -= box.x0 % step;
    box.y0 -= box.y0 % step;
    box.x1 += (step - box.x1 % step) % step;
    box.y1 += (step - box.y1 % step) % step;
    return box;
}

std::vector<std::uint32_t> regionMask(const RegionMap& map, std::uint32_t region, int step, PixelBox& box)
{
    box = regionMaskBox(map, region, step);
    if (box.isEmpty())
        return {};
    step = std::max(step, 1);
    const std::size_t width = std::size_t((box.x1 - box.x0) / step);
    std::vector<std::uint32_t> mask(width * std::size_t((box.y1 - box.y0) / step), 0);
    if (step == 1) {
        for (const RegionRun& run : map.runsOf(region))
            words::fill(mask.data() + (run.row - box.y0) * width + (run.begin - box.x0), run.end - run.begin,
                        RegionMap::blackColor);
        return mask;
    }
    // Count each block's pixels of the region, then turn the counts into alphas.
    for (const RegionRun& run : map.runsOf(region)) {
        std::uint32_t* row = mask.data() + std::size_t((int(run.row) - box.y0) / step) * width;
        for (int x = int(run.begin); x < int(run.end);) {
            const int block = (x - box.x0) / step;
            const int blockEnd = std::min(int(run.end), box.x0 + (block + 1) * step);
            row[block] += std::uint32_t(blockEnd - x);
            x = blockEnd;
        }
    }
    const std::uint32_t area = std::uint32_t(step * step);
    for (std::uint32_t& word : mask)
        word = (word * 255 + area / 2) / area << 24;
    return mask;
}

namespace {

inline std::uint32_t divide255(std::uint32_t v)
{
    v += 128;
    return (v + (v >> 8)) >> 8;
}

// Coverage of the pixel (x, y) by a width x height rectangle with rounded corners of radius r.
std::uint32_t cornerCoverage(int x, int y, int width, int height, double r)
{
    const double cx = x + 0.5, cy = y + 0.5;
    double dx = 0, dy = 0;
    if (cx < r)
        dx = r - cx;
    else if (cx > width - r)
        dx = cx - (width - r);
    if (cy < r)
        dy = r - cy;
    else if (cy > height - r)
        dy = cy - (height - r);
    if (dx == 0 || dy == 0)
        return 255;
    const double c = std::clamp(r + 0.5 - std::sqrt(dx * dx + dy * dy), 0.0, 1.0);
    return std::uint32_t(std::lround(c * 255));
}

} // namespace

namespace {

// The merge of a stroke whose colour changes from segment to segment: each pixel blends in the
// colour of the segment that covers it most. The colours are opaque, so a fully covered pixel
// simply takes its segment's colour.
PixelBox mergeSegmentColours(std::uint32_t* picture, int width, int height, const StrokeMerge& stroke,
                             const StrokeRasterizer& rasterizer)
{
    const PixelBox box = rasterizer.box();
    const double radius = std::min({stroke.cornerRadius, width / 2.0, height / 2.0});
    const std::size_t stride = std::size_t(width);
    const std::size_t lastColour = stroke.segmentColors.size() - 1;
    for (int y = box.y0; y < box.y1; ++y) {
        std::uint32_t* row = picture + std::size_t(y) * stride;
        const std::uint8_t* coverage = rasterizer.row(y) - box.x0;
        const std::uint16_t* owners = rasterizer.segmentRow(y) - box.x0;
        const std::uint32_t* mapRow = stroke.regionMap ? stroke.regionMap + std::size_t(y) * stride : nullptr;
        const bool inside = stroke.borders == StrokeBorders::InsideRegion && mapRow;
        const bool nearCorner = radius > 0 && (y < radius || y + 1 > height - radius);
        for (int x = rasterizer.rowBegin(y), end = rasterizer.rowEnd(y); x < end; ++x) {
            std::uint32_t c = coverage[x];
            if (c == 0 || (inside && mapRow[x] != stroke.region))
                continue;
            if (nearCorner)
                c = divide255(c * cornerCoverage(x, y, width, height, radius));
            if (c == 0)
                continue;
            const std::uint32_t colour
                = stroke.segmentColors[std::min<std::size_t>(owners[x], lastColour)] | 0xFF000000u;
            if (c == 255) {
                row[x] = colour;
                continue;
            }
            const std::uint32_t keep = 255 - c;
            const std::uint32_t d = row[x];
            auto channel = [&](int shift) {
                return std::min(divide255(((colour >> shift) & 0xFF) * c) + divide255(((d >> shift) & 0xFF) * keep),
                                255u);
            };
            row[x] = channel(24) << 24 | channel(16) << 16 | channel(8) << 8 | channel(0);
        }
        if (stroke.borders == StrokeBorders::LinesOnTop && mapRow) {
            for (int lineX = box.x0; lineX < box.x1; ++lineX) {
                if (mapRow[lineX] == RegionMap::blackColor)
                    row[lineX] &= 0xFF000000u;
            }
        }
    }
    return box;
}

} // namespace

PixelBox mergeStroke(std::uint32_t* picture, int width, int height, const StrokeMerge& stroke)
{
    // Each thread keeps its own coverage buffer, so strokes of one size reuse its memory.
    thread_local StrokeRasterizer rasterizer;
    const bool perSegment = !stroke.segmentColors.empty();
    rasterizer.rasterize(stroke.points, stroke.width, width, height, perSegment);
    const PixelBox box = rasterizer.box();
    if (box.isEmpty())
        return {};
    if (perSegment)
        return mergeSegmentColours(picture, width, height, stroke, rasterizer);

    const std::uint32_t alpha = stroke.color >> 24;
    const std::uint32_t red = (stroke.color >> 16) & 0xFF, green = (stroke.color >> 8) & 0xFF,
                        blue = stroke.color & 0xFF;
    const double radius = std::min({stroke.cornerRadius, width / 2.0, height / 2.0});
    const std::size_t stride = std::size_t(width);

    for (int y = box.y0; y < box.y1; ++y) {
        std::uint32_t* row = picture + std::size_t(y) * stride;
        const std::uint8_t* coverage = rasterizer.row(y) - box.x0;
        const std::uint32_t* mapRow = stroke.regionMap ? stroke.regionMap + std::size_t(y) * stride : nullptr;
        const bool inside = stroke.borders == StrokeBorders::InsideRegion && mapRow;
        const bool nearCorner = radius > 0 && (y < radius || y + 1 > height - radius);
        auto blend = [&](int x) {
            std::uint32_t c = coverage[x];
            if (c == 0)
                return;
            if (inside && mapRow[x] != stroke.region)
                return;
            if (nearCorner)
                c = divide255(c * cornerCoverage(x, y, width, height, radius));
            if (c == 0)
                return;
            if (c == 255 && alpha == 255) {
                // Inside an opaque stroke the colour simply replaces the pixel.
                row[x] = stroke.color;
                return;
            }
            // The colour is stored unpremultiplied; premultiply it by its alpha and the coverage.
            const std::uint32_t sourceAlpha = divide255(alpha * c);
            const std::uint32_t keep = 255 - sourceAlpha;
            const std::uint32_t d = row[x];
            const std::uint32_t outA = sourceAlpha + divide255((d >> 24) * keep);
            const std::uint32_t outR = divide255(red * sourceAlpha) + divide255(((d >> 16) & 0xFF) * keep);
            const std::uint32_t outG = divide255(green * sourceAlpha) + divide255(((d >> 8) & 0xFF) * keep);
            const std::uint32_t outB = divide255(blue * sourceAlpha) + divide255((d & 0xFF) * keep);
            row[x] = std::min(outA, 255u) << 24 | std::min(outR, 255u) << 16 | std::min(outG, 255u) << 8
                | std::min(outB, 255u);
        };
        const int end = rasterizer.rowEnd(y);
        int x = rasterizer.rowBegin(y);
#if defined(__SSE2__)
        // Sixteen pixels at a time where the stroke is untouched or solid: most of a wide stroke
        // is one or the other, and only its rim needs blending.
        if (alpha == 255 && !nearCorner) {
            const __m128i solid = _mm_set1_epi8(char(0xFF)), none = _mm_setzero_si128();
            const __m128i region = _mm_set1_epi32(int(stroke.region));
            const __m128i colour = _mm_set1_epi32(int(stroke.color));
            for (; x + 16 <= end; x += 16) {
                const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(coverage + x));
                if (_mm_movemask_epi8(_mm_cmpeq_epi8(c, none)) == 0xFFFF)
                    continue;
                bool replace = _mm_movemask_epi8(_mm_cmpeq_epi8(c, solid)) == 0xFFFF;
                if (replace && inside) {
                    __m128i all = _mm_set1_epi32(-1);
                    for (int k = 0; k < 16; k += 4)
                        all = _mm_and_si128(
                            all,
                            _mm_cmpeq_epi32(region, _mm_loadu_si128(reinterpret_cast<const __m128i*>(mapRow + x + k))));
                    replace = _mm_movemask_epi8(all) == 0xFFFF;
                }
                if (replace) {
                    for (int k = 0; k < 16; k += 4)
                        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x + k), colour);
                } else {
                    for (int k = 0; k < 16; ++k)
                        blend(x + k);
                }
            }
        }
#endif
        for (; x < end; ++x)
            blend(x);
        if (stroke.borders == StrokeBorders::LinesOnTop && mapRow) {
            // Without smart borders the lines come back over the paint: a line pixel is black
            // again, with the alpha it has.
            for (int lineX = box.x0; lineX < box.x1; ++lineX) {
                if (mapRow[lineX] == RegionMap::blackColor)
                    row[lineX] &= 0xFF000000u;
            }
        }
    }
    return box;
}

} // namespace engine
