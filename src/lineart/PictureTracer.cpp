#include "lineart/PictureTracer.hpp"

#include "lineart/LineArt.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <map>
#include <numeric>
#include <set>

namespace lineart {

namespace {

constexpr float infinity = std::numeric_limits<float>::infinity();

struct Grid {
    int width, height;
    std::size_t size() const { return std::size_t(width) * std::size_t(height); }
    std::size_t at(int x, int y) const { return std::size_t(y) * std::size_t(width) + std::size_t(x); }
};

// The exact squared Euclidean distance transform along one line (Felzenszwalb and Huttenlocher),
// also giving for every sample the position of the sample it is nearest to (-1 when none).
void transform1D(const float* f, float* d, int* nearest, int n, std::vector<int>& v, std::vector<float>& z)
{
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (std::isinf(f[q]))
            continue;
        if (k < 0) {
            k = 0;
            v[0] = q;
            z[0] = -infinity;
            z[1] = infinity;
            continue;
        }
        float s = ((f[q] + float(q) * q) - (f[v[k]] + float(v[k]) * v[k])) / (2.0f * float(q - v[k]));
        while (s <= z[k]) {
            if (--k < 0)
                break;
            s = ((f[q] + float(q) * q) - (f[v[k]] + float(v[k]) * v[k])) / (2.0f * float(q - v[k]));
        }
        if (k < 0) {
            k = 0;
            v[0] = q;
            z[0] = -infinity;
            z[1] = infinity;
            continue;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = infinity;
    }
    if (k < 0) {
        std::fill(d, d + n, infinity);
        std::fill(nearest, nearest + n, -1);
        return;
    }
    int j = 0;
    for (int q = 0; q < n; ++q) {
        while (z[j + 1] < float(q))
            ++j;
        float dq = float(q - v[j]);
        d[q] = dq * dq + f[v[j]];
        nearest[q] = v[j];
    }
}

// Squared distance from every pixel to the nearest source pixel, and that source's index.
void distanceTransform(const Grid& g, const std::vector<std::uint8_t>& source, std::vector<float>& squared,
                       std::vector<std::uint32_t>* nearestIndex)
{
    const auto n = std::size_t(std::max(g.width, g.height));
    std::vector<float> f(n), d(n), z(n + 1);
    std::vector<int> v(n), nearest(n);
    std::vector<float> column(g.size());
    std::vector<int> columnRow(nearestIndex ? g.size() : 0);
    // Columns go in blocks of eight so that every row is read and written in contiguous runs.
    constexpr int block = 8;
    std::vector<float> fs(n * block), ds(n * block);
    std::vector<int> ns(n * block);
    for (int x0 = 0; x0 < g.width; x0 += block) {
        const int columns = std::min(block, g.width - x0);
        for (int y = 0; y < g.height; ++y)
            for (int c = 0; c < columns; ++c)
                fs[std::size_t(c) * n + std::size_t(y)] = source[g.at(x0 + c, y)] ? 0.0f : infinity;
        for (int c = 0; c < columns; ++c)
            transform1D(&fs[std::size_t(c) * n], &ds[std::size_t(c) * n], &ns[std::size_t(c) * n], g.height, v, z);
        for (int y = 0; y < g.height; ++y)
            for (int c = 0; c < columns; ++c) {
                column[g.at(x0 + c, y)] = ds[std::size_t(c) * n + std::size_t(y)];
                if (nearestIndex)
                    columnRow[g.at(x0 + c, y)] = ns[std::size_t(c) * n + std::size_t(y)];
            }
    }
    squared.assign(g.size(), infinity);
    if (nearestIndex)
        nearestIndex->assign(g.size(), 0);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x)
            f[std::size_t(x)] = column[g.at(x, y)];
        transform1D(f.data(), d.data(), nearest.data(), g.width, v, z);
        for (int x = 0; x < g.width; ++x) {
            squared[g.at(x, y)] = d[std::size_t(x)];
            if (nearestIndex && nearest[std::size_t(x)] >= 0) {
                int sx = nearest[std::size_t(x)];
                (*nearestIndex)[g.at(x, y)] = std::uint32_t(g.at(sx, columnRow[g.at(sx, y)]));
            }
        }
    }
}

// Pixels within `radius` of a set pixel.
std::vector<std::uint8_t> dilate(const Grid& g, const std::vector<std::uint8_t>& mask, double radius)
{
    if (radius <= 0)
        return mask;
    std::vector<float> squared;
    distanceTransform(g, mask, squared, nullptr);
    std::vector<std::uint8_t> out(g.size());
    const float limit = float(radius * radius);
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = squared[i] <= limit;
    return out;
}

std::vector<std::uint8_t> invert(const std::vector<std::uint8_t>& mask)
{
    std::vector<std::uint8_t> out(mask.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        out[i] = !mask[i];
    return out;
}

// Labels the connected components of set pixels from 1 (four or eight neighbours); 0 elsewhere.
int labelComponents(const Grid& g, const std::vector<std::uint8_t>& mask, bool eightNeighbours,
                    std::vector<std::uint32_t>& labels, std::vector<std::uint32_t>* areas = nullptr)
{
    labels.assign(g.size(), 0);
    if (areas)
        areas->assign(1, 0);
    std::vector<std::size_t> stack;
    std::uint32_t next = 0;
    for (int y0 = 0; y0 < g.height; ++y0) {
        for (int x0 = 0; x0 < g.width; ++x0) {
            std::size_t start = g.at(x0, y0);
            if (!mask[start] || labels[start])
                continue;
            ++next;
            std::uint32_t area = 0;
            labels[start] = next;
            stack.push_back(start);
            while (!stack.empty()) {
                std::size_t i = stack.back();
                stack.pop_back();
                ++area;
                int x = int(i % std::size_t(g.width));
                int y = int(i / std::size_t(g.width));
                for (int dy = -1; dy <= 1; ++dy) {
                    for (int dx = -1; dx <= 1; ++dx) {
                        if ((dx == 0 && dy == 0) || (!eightNeighbours && dx != 0 && dy != 0))
                            continue;
                        int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= g.width || ny >= g.height)
                            continue;
                        std::size_t n = g.at(nx, ny);
                        if (mask[n] && !labels[n]) {
                            labels[n] = next;
                            stack.push_back(n);
                        }
                    }
                }
            }
            if (areas)
                areas->push_back(area);
        }
    }
    return int(next);
}

// What the drawing's own lines are: dark unsaturated pixels, and for coloured drawings every
// change of colour or of opacity as well.
std::vector<std::uint8_t> drawnLines(const Grid& g, const std::uint8_t* rgba, TraceOptions::Style style)
{
    const LineArt ink = LineArt::extractInk(rgba, g.width, g.height);
    std::vector<std::uint8_t> mask(g.size());
    for (std::size_t i = 0; i < mask.size(); ++i)
        mask[i] = ink.coverage()[i] > LineArt::borderThreshold;
    if (style == TraceOptions::Style::Lines)
        return mask;
    // Colours seen on white paper, opacity apart: a white shape on a transparent page still has an
    // outline. Pixels two apart are compared, because an anti-aliased edge spreads one change of
    // colour over two pixels.
    auto seen = [&](std::size_t i, int c) {
        const std::uint8_t* p = rgba + 4 * i;
        return c == 3 ? int(p[3]) : (int(p[c]) * p[3] + 255 * (255 - p[3])) / 255;
    };
    auto differ = [&](std::size_t a, std::size_t b) {
        int colour = 0;
        for (int c = 0; c < 3; ++c)
            colour += std::abs(seen(a, c) - seen(b, c));
        return colour > 72 || std::abs(seen(a, 3) - seen(b, 3)) > 110;
    };
    const int step = 2;
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            std::size_t i = g.at(x, y);
            if (x + step < g.width && differ(i, g.at(x + step, y)))
                mask[i] = mask[g.at(x + 1, y)] = mask[g.at(x + step, y)] = 1;
            if (y + step < g.height && differ(i, g.at(x, y + step)))
                mask[i] = mask[g.at(x, y + 1)] = mask[g.at(x, y + step)] = 1;
        }
    }
    return mask;
}

// Pixels where the part changes, on both sides of the change.
std::vector<std::uint8_t> partBorders(const Grid& g, const std::vector<std::uint32_t>& part)
{
    std::vector<std::uint8_t> border(g.size(), 0);
    for (int y = 0; y < g.height; ++y) {
        for (int x = 0; x < g.width; ++x) {
            std::size_t i = g.at(x, y);
            if (x + 1 < g.width && part[i] != part[i + 1])
                border[i] = border[i + 1] = 1;
            if (y + 1 < g.height && part[i] != part[g.at(x, y + 1)])
                border[i] = border[g.at(x, y + 1)] = 1;
        }
    }
    return border;
}

// The part that holds most of the picture's edge: the page round the drawing.
std::uint32_t pagePart(const Grid& g, const std::vector<std::uint32_t>& part, std::size_t count)
{
    std::vector<std::uint64_t> onEdge(count, 0);
    for (int x = 0; x < g.width; ++x)
        for (int y : {0, g.height - 1})
            ++onEdge[part[g.at(x, y)]];
    for (int y = 0; y < g.height; ++y)
        for (int x : {0, g.width - 1})
            ++onEdge[part[g.at(x, y)]];
    return std::uint32_t(std::max_element(onEdge.begin(), onEdge.end()) - onEdge.begin());
}

std::uint32_t findRoot(std::vector<std::uint32_t>& parent, std::uint32_t a)
{
    while (parent[a] != a) {
        parent[a] = parent[parent[a]];
        a = parent[a];
    }
    return a;
}

} // namespace

TraceResult PictureTracer::trace(const std::uint8_t* rgba, int width, int height, const TraceOptions& options)
{
    const Grid g{width, height};
    const double s = options.scale;
    const double halfLine = options.lineWidth * s / 2;
    const double floorArea = options.floor * s * s;
    TraceResult result;
    result.width = width;
    result.height = height;

    // 1. The drawing's lines, and its parts: the open areas once small gaps are closed, and the
    //    cores of solid dark areas, which become parts with an outline of their own.
    const std::vector<std::uint8_t> lines = drawnLines(g, rgba, options.style);
    std::vector<std::uint8_t> seeds = invert(dilate(g, lines, options.gap * s / 2));
    std::vector<std::uint32_t> seedLabels;
    int seedCount = labelComponents(g, seeds, false, seedLabels);
    // (Parts from here on, up to the surfaces below, are solid dark areas.)
    const std::uint32_t coresFrom = std::uint32_t(seedCount) + 1;
    {
        std::vector<float> inside;
        distanceTransform(g, invert(lines), inside, nullptr);
        std::vector<std::uint8_t> cores(g.size());
        const float coreDepth = float(std::pow(4.4 * halfLine, 2));
        for (std::size_t i = 0; i < cores.size(); ++i)
            cores[i] = lines[i] && inside[i] > coreDepth;
        std::vector<std::uint32_t> coreLabels;
        labelComponents(g, cores, true, coreLabels);
        for (std::size_t i = 0; i < cores.size(); ++i)
            if (coreLabels[i]) {
                seedLabels[i] = std::uint32_t(seedCount) + coreLabels[i];
                seeds[i] = 1;
            }
        seedCount += *std::max_element(coreLabels.begin(), coreLabels.end());
    }

    // A drawing of parts with gaps between them (the tiles of a cube) shows the gaps as one
    // surface, though the page shows through them: left to the page, one tap on the cube would
    // colour the whole page. Where the page reaches into the drawing through mouths narrower than
    // a few lines, and the area so shut in is large, it becomes a part of its own, and the line
    // along its border closes the mouths. Smaller inlets (between two legs, beside a stem) stay
    // page. Only a coloured drawing says what is surface: in a black-and-white one the page
    // shows through every shape, so a closed-off inlet there is as likely a gap between an arm and
    // a head.
    std::vector<std::uint8_t> opaque(g.size());
    for (std::size_t i = 0; i < opaque.size(); ++i)
        opaque[i] = rgba[4 * i + 3] > 20;
    const std::uint32_t surfacesFrom = std::uint32_t(seedCount) + 1;
    if (options.style == TraceOptions::Style::Shapes) {
        const double reach = options.surfaceMouth * s / 2;
        // The drawing's outline: its mouths closed, and every hole inside it filled (where the
        // gaps between four rounded tiles meet, the page is wider than any mouth).
        std::vector<std::uint8_t> closed = invert(dilate(g, invert(dilate(g, opaque, reach)), reach));
        {
            std::vector<std::uint32_t> open;
            labelComponents(g, invert(closed), false, open);
            std::vector<std::uint8_t> reachesEdge(std::size_t(*std::max_element(open.begin(), open.end())) + 1, 0);
            for (int x = 0; x < width; ++x)
                for (int y : {0, height - 1})
                    reachesEdge[open[g.at(x, y)]] = 1;
            for (int y = 0; y < height; ++y)
                for (int x : {0, width - 1})
                    reachesEdge[open[g.at(x, y)]] = 1;
            for (std::size_t i = 0; i < closed.size(); ++i)
                closed[i] = !open[i] || !reachesEdge[open[i]];
        }
        std::vector<std::uint64_t> onEdge(std::size_t(seedCount) + 1, 0);
        for (int x = 0; x < width; ++x)
            for (int y : {0, height - 1})
                ++onEdge[seedLabels[g.at(x, y)]];
        for (int y = 0; y < height; ++y)
            for (int x : {0, width - 1})
                ++onEdge[seedLabels[g.at(x, y)]];
        onEdge[0] = 0;
        const std::uint32_t page = std::uint32_t(std::max_element(onEdge.begin(), onEdge.end()) - onEdge.begin());
        std::vector<std::uint8_t> inlet(g.size());
        for (std::size_t i = 0; i < inlet.size(); ++i)
            inlet[i] = closed[i] && !opaque[i] && (seedLabels[i] == page || !seeds[i]);
        std::vector<std::uint32_t> inlets, areas;
        labelComponents(g, inlet, false, inlets, &areas);
        const double surfaceArea = options.surfaceFloor * s * s;
        for (std::size_t i = 0; i < inlets.size(); ++i)
            if (inlets[i] && seedLabels[i] == page && double(areas[inlets[i]]) >= surfaceArea)
                seedLabels[i] = std::uint32_t(seedCount) + inlets[i];
        seedCount += int(areas.size()) - 1;
    }

    // 2. Every pixel joins its nearest part.
    std::vector<float> unused;
    std::vector<std::uint32_t> nearest;
    distanceTransform(g, seeds, unused, &nearest);
    std::vector<std::uint32_t> part(g.size());
    for (std::size_t i = 0; i < part.size(); ++i)
        part[i] = seedLabels[nearest[i]];

    // 3. Parts whose open area would be too small merge into the neighbour they share the longest
    //    border with, smallest first. A merged part's open area grows by the band that separated
    //    the two; what this estimate misses is inked over at the end.
    std::vector<float> toBorder;
    {
        distanceTransform(g, partBorders(g, part), toBorder, nullptr);
        const float openFrom = float(std::pow(halfLine + 0.5, 2));
        const std::size_t count = std::size_t(seedCount) + 1;
        std::vector<double> open(count, 0);
        std::vector<std::uint8_t> present(count, 0);
        for (std::size_t i = 0; i < part.size(); ++i) {
            present[part[i]] = 1;
            if (toBorder[i] > openFrom)
                open[part[i]] += 1;
        }
        std::vector<std::map<std::uint32_t, double>> neighbours(count);
        for (int y = 0; y + 1 < g.height; ++y)
            for (int x = 0; x + 1 < g.width; ++x) {
                std::size_t i = g.at(x, y);
                for (std::size_t n : {i + 1, g.at(x, y + 1)})
                    if (part[i] != part[n]) {
                        neighbours[part[i]][part[n]] += 1;
                        neighbours[part[n]][part[i]] += 1;
                    }
            }
        std::vector<std::uint32_t> parent(count);
        std::iota(parent.begin(), parent.end(), 0u);
        for (;;) {
            std::uint32_t smallest = 0;
            for (std::uint32_t p = 1; p < count; ++p)
                if (present[p] && open[p] < floorArea * 1.3 && !neighbours[p].empty()
                    && (!smallest || open[p] < open[smallest]))
                    smallest = p;
            if (!smallest)
                break;
            auto longest = std::max_element(neighbours[smallest].begin(), neighbours[smallest].end(),
                                            [](const auto& a, const auto& b) { return a.second < b.second; });
            const std::uint32_t into = longest->first;
            open[into] += open[smallest] + longest->second * 2 * halfLine;
            for (const auto& [other, length] : neighbours[smallest]) {
                neighbours[other].erase(smallest);
                if (other != into) {
                    neighbours[other][into] += length;
                    neighbours[into][other] += length;
                }
            }
            neighbours[smallest].clear();
            present[smallest] = 0;
            parent[smallest] = into;
            ++result.merged;
        }
        for (std::uint32_t& p : part)
            p = findRoot(parent, p);
    }
    const std::uint32_t page = pagePart(g, part, std::size_t(seedCount) + 1);
    // Strokes that outline nothing (strings, stems) shut in pockets of page between them and the
    // drawing's shapes. In a coloured drawing every drawn surface is opaque, so a part that is
    // mostly see-through is such a pocket (the gaps between a cube's tiles, which are surfaces,
    // apart): it is the page. The strokes round it are then details of the page, and they are
    // opened further down where they meet the drawing, so that the pocket joins the page.
    // A black-and-white drawing whose shapes are filled on a see-through page (white, or coloured
    // under its lines) says the same, but there the page also shows through shapes drawn as an
    // outline only: only parts filled over most of their area count as drawn, never a solid dark
    // area (a face drawn as an outline round two black eyes is no pocket). The width of the
    // strokes is no help: a hand-drawn string is often as heavy as the balloon it hangs from.
    std::vector<std::uint8_t> pocket(g.size(), 0);
    {
        const bool shapes = options.style == TraceOptions::Style::Shapes;
        const std::size_t count = std::size_t(seedCount) + 1;
        std::vector<std::uint64_t> pixels(count, 0), clear(count, 0);
        // (Measured off the drawn lines: a part is half line where two strings run close.)
        for (std::size_t i = 0; i < part.size(); ++i)
            if (!lines[i]) {
                ++pixels[part[i]];
                clear[part[i]] += opaque[i] ? 0 : 1;
            }
        // Which parts touch which: the page, see-through parts and opaque (drawn) ones.
        // And how much of each part's edge faces the page across a drawn stroke.
        std::vector<std::set<std::uint32_t>> touching(count);
        std::vector<std::uint64_t> edge(count, 0), strokeToPage(count, 0);
        for (int y = 0; y + 1 < g.height; ++y)
            for (int x = 0; x + 1 < g.width; ++x) {
                const std::size_t i = g.at(x, y);
                for (std::size_t n : {i + 1, g.at(x, y + 1)})
                    if (part[i] != part[n]) {
                        touching[part[i]].insert(part[n]);
                        touching[part[n]].insert(part[i]);
                        ++edge[part[i]];
                        ++edge[part[n]];
                        if (lines[i] || lines[n]) {
                            strokeToPage[part[i]] += part[n] == page ? 1 : 0;
                            strokeToPage[part[n]] += part[i] == page ? 1 : 0;
                        }
                    }
            }
        std::vector<std::uint8_t> seeThrough(count, 0);
        for (std::size_t p = 1; p < count; ++p)
            seeThrough[p] = p != page && p < surfacesFrom && pixels[p] > 0
                && double(clear[p]) >= options.pocketClear * double(pixels[p]);
        // A see-through part is page shut in when it lies between the page and two drawn parts or
        // more (a hole inside one shape does not touch the page; a shape drawn as an outline only,
        // an ear, stands out from one); or between the page and such pockets alone (where two
        // strings cross twice below them).
        std::vector<std::uint8_t> isPocket(count, 0);
        for (std::size_t p = 1; p < count; ++p) {
            if (!seeThrough[p] || !touching[p].count(page))
                continue;
            // In line art, the page must lie beyond strokes along a good share of the part's edge:
            // a gap between two filled legs, met by the page only where its end was closed, is no
            // pocket.
            if (!shapes && double(strokeToPage[p]) < options.pocketEdge * double(edge[p]))
                continue;
            int drawn = 0;
            for (std::uint32_t q : touching[p])
                drawn += q != page && !seeThrough[q]
                        && (shapes
                            || (q < coresFrom && double(pixels[q] - clear[q]) >= floorArea
                                && double(clear[q]) < (1 - options.pocketClear) * double(pixels[q])))
                    ? 1
                    : 0;
            isPocket[p] = drawn >= 2;
        }
        for (bool grew = true; grew;) {
            grew = false;
            for (std::size_t p = 1; p < count; ++p) {
                if (!seeThrough[p] || isPocket[p] || !touching[p].count(page))
                    continue;
                bool onlyPockets = true, anyPocket = false;
                for (std::uint32_t q : touching[p]) {
                    onlyPockets = onlyPockets && (q == page || isPocket[q]);
                    anyPocket = anyPocket || isPocket[q];
                }
                if (onlyPockets && anyPocket)
                    isPocket[p] = grew = true;
            }
        }
        for (std::size_t i = 0; i < part.size(); ++i)
            if (isPocket[part[i]]) {
                pocket[i] = 1;
                part[i] = page;
            }
    }
    distanceTransform(g, partBorders(g, part), toBorder, nullptr);

    // 4. The line art: a band along the borders between parts, and the drawing's own dark details
    //    away from them, kept no thinner than about half a line.
    double sourceWidth = 0;
    {
        std::vector<std::uint8_t> asCoverage(lines.size());
        for (std::size_t i = 0; i < lines.size(); ++i)
            asCoverage[i] = lines[i] ? 255 : 0;
        sourceWidth = LineArt(width, height, std::move(asCoverage)).medianLineWidth();
    }
    const float detailFrom = float(std::pow(std::max(halfLine, sourceWidth / 2 + 1.5 * s), 2));
    std::vector<std::uint8_t> details(g.size());
    for (std::size_t i = 0; i < details.size(); ++i)
        details[i] = lines[i] && toBorder[i] > detailFrom;
    // Small dots are stipple or noise, not details.
    {
        std::vector<std::uint32_t> labels, areas;
        labelComponents(g, details, true, labels, &areas);
        for (std::size_t i = 0; i < details.size(); ++i)
            if (labels[i] && areas[labels[i]] < options.speck * s * s)
                details[i] = 0;
    }
    // The end of a stroke beyond a sharp tip (a star's point, a sun's ray) lies far from the
    // border between the shape and the page, which the closing of small gaps pulls back from a
    // narrow point, so it would stay as a cap floating off the tip. A piece of drawn line lying in
    // the page, no bigger than a cap, that the drawing's own stroke joins to the outline is such
    // an end, not a detail: it goes, and the line along the border closes the tip on its own.
    // (Keeping the stroke between them instead joins the cap but leaves a solid blob on every
    // point.) Longer strokes in the page, an antenna or a string, stay, and so does any stroke
    // that shut in a pocket: it is a string, however short the piece of it beyond the line.
    {
        std::vector<std::uint32_t> strokes, pieces;
        labelComponents(g, lines, true, strokes);
        std::vector<std::uint32_t> pieceAreas;
        const int pieceCount = labelComponents(g, details, true, pieces, &pieceAreas);
        const double capArea = std::pow(3 * options.lineWidth * s, 2);
        const float bandTo = float(halfLine * halfLine);
        std::vector<std::uint8_t> strokeMeetsBand(
            strokes.empty() ? 1 : *std::max_element(strokes.begin(), strokes.end()) + 1, 0);
        for (std::size_t i = 0; i < strokes.size(); ++i)
            if (strokes[i] && toBorder[i] <= bandTo)
                strokeMeetsBand[strokes[i]] = 1;
        std::vector<std::uint8_t> inPageOnly(std::size_t(pieceCount) + 1, 1), joined(std::size_t(pieceCount) + 1, 0);
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i]) {
                inPageOnly[pieces[i]] = inPageOnly[pieces[i]] && part[i] == page && !pocket[i];
                joined[pieces[i]] = joined[pieces[i]] || strokeMeetsBand[strokes[i]];
            }
        for (std::size_t i = 0; i < pieces.size(); ++i)
            if (pieces[i] && inPageOnly[pieces[i]] && joined[pieces[i]] && pieceAreas[pieces[i]] < capArea)
                details[i] = 0;
    }
    details = dilate(g, details, std::max(0.0, (options.lineWidth * 0.6 * s - sourceWidth) / 2));
    // A stroke that shut a pocket in stops short of the line it meets, by a gap narrow enough that
    // the stroke still reads as joined but clear of ink at every density, so that the pocket and
    // the page round it are one area. Only strokes that reach out into the page count: where a
    // drawn outline is merely thicker than the line along it, what lies beyond the line is a
    // sliver, and it stays joined.
    std::vector<std::uint8_t> gaps(g.size(), 0), shutting;
    const float gapTo = float(std::pow(halfLine + 0.5 + options.strokeGap * s, 2));
    if (std::find(pocket.begin(), pocket.end(), 1) != pocket.end()) {
        const float bandTo = float(std::pow(halfLine + 0.5, 2));
        std::vector<std::uint8_t> beyond(g.size());
        for (std::size_t i = 0; i < beyond.size(); ++i)
            beyond[i] = details[i] && toBorder[i] > gapTo;
        std::vector<std::uint32_t> strokes, strokeAreas;
        const int strokeCount = labelComponents(g, beyond, true, strokes, &strokeAreas);
        std::vector<std::uint8_t> shuts(std::size_t(strokeCount) + 1, 0);
        for (std::size_t i = 0; i < strokes.size(); ++i)
            if (strokes[i] && pocket[i] && double(strokeAreas[strokes[i]]) >= floorArea)
                shuts[strokes[i]] = 1;
        shutting.assign(g.size(), 0);
        for (std::size_t i = 0; i < strokes.size(); ++i)
            shutting[i] = strokes[i] && shuts[strokes[i]];
        // The stroke's own ink next to the gap, where it runs on towards the line.
        shutting = dilate(g, shutting, options.strokeGap * s + 2);
        for (std::size_t i = 0; i < details.size(); ++i)
            if (shutting[i] && toBorder[i] <= gapTo) {
                details[i] = 0;
                gaps[i] = toBorder[i] > bandTo;
            }
    }
    std::vector<std::uint8_t> coverage(g.size());
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        double band = std::clamp(halfLine + 0.5 - std::sqrt(double(toBorder[i])), 0.0, 1.0);
        coverage[i] = details[i] ? 255 : std::uint8_t(std::lround(band * 255));
    }
    // A pocket shut in by strokes alone (where two strings cross twice) is opened where it comes
    // nearest the drawing, which is where its strokes cross: a small gap there clears the crossing.
    for (int round = 0; round < 4 && shutting.size(); ++round) {
        std::vector<std::uint8_t> open(g.size());
        for (std::size_t i = 0; i < open.size(); ++i)
            open[i] = coverage[i] < 128;
        std::vector<std::uint32_t> areas, sizes;
        const int areaCount = labelComponents(g, open, false, areas, &sizes);
        const std::uint32_t outer = pagePart(g, areas, std::size_t(areaCount) + 1);
        std::vector<std::uint64_t> inPocket(std::size_t(areaCount) + 1, 0);
        std::vector<std::size_t> closest(std::size_t(areaCount) + 1, g.size());
        for (std::size_t i = 0; i < areas.size(); ++i) {
            const std::uint32_t a = areas[i];
            if (!a || a == outer)
                continue;
            inPocket[a] += pocket[i];
            if (closest[a] == g.size() || toBorder[i] < toBorder[closest[a]])
                closest[a] = i;
        }
        bool opened = false;
        const double radius = options.lineWidth * 0.6 * s + options.strokeGap * s / 2;
        const int reach = int(std::ceil(radius));
        for (int a = 1; a <= areaCount; ++a) {
            if (std::uint32_t(a) == outer || 2 * inPocket[std::size_t(a)] < sizes[std::size_t(a)]
                || closest[std::size_t(a)] == g.size())
                continue;
            const int cx = int(closest[std::size_t(a)] % std::size_t(width));
            const int cy = int(closest[std::size_t(a)] / std::size_t(width));
            for (int y = std::max(0, cy - reach); y <= std::min(height - 1, cy + reach); ++y)
                for (int x = std::max(0, cx - reach); x <= std::min(width - 1, cx + reach); ++x) {
                    const std::size_t i = g.at(x, y);
                    if (double((x - cx) * (x - cx) + (y - cy) * (y - cy)) <= radius * radius && shutting[i]
                        && toBorder[i] > gapTo) {
                        coverage[i] = 0;
                        gaps[i] = 1;
                        opened = true;
                    }
                }
        }
        if (!opened)
            break;
    }

    // 5. Necks of open area narrower than a few points are inked over (a closing of the lines), so
    //    that averaging to a smaller density can neither split nor join a region; then open areas
    //    still under the floor are inked over and lone ink dots dropped.
    {
        std::vector<std::uint8_t> ink(g.size());
        for (std::size_t i = 0; i < ink.size(); ++i)
            ink[i] = coverage[i] >= 128;
        const double radius = options.neck * s / 2;
        std::vector<std::uint8_t> closed = invert(dilate(g, invert(dilate(g, ink, radius)), radius));
        // (The gaps left where a stroke meets a line are meant, and wider than a neck.)
        for (std::size_t i = 0; i < ink.size(); ++i)
            if (closed[i] && !ink[i] && !gaps[i])
                coverage[i] = 255;
    }
    // 6. Thin open areas, such as the white hairline ring between a shape's outline and its dark
    //    fill, are inked over as well: a finger cannot colour them, and their area may be well over
    //    the floor, so averaging can pinch one shut at one point at 1x only and join it to its
    //    neighbour there (the teddy's nose did). An area's mean width is twice its area over the
    //    length of its edge (a strip's width, a disc's radius): the deepest point is no measure,
    //    as a ring drawn round a square is twice as wide in its corners as along its sides.
    {
        std::vector<std::uint8_t> open(g.size());
        for (std::size_t i = 0; i < open.size(); ++i)
            open[i] = coverage[i] < 128;
        std::vector<std::uint32_t> labels, areas;
        const int count = labelComponents(g, open, false, labels, &areas);
        std::vector<std::uint32_t> edge(std::size_t(count) + 1, 0);
        for (int y = 0; y < g.height; ++y)
            for (int x = 0; x < g.width; ++x) {
                const std::size_t i = g.at(x, y);
                if (labels[i]
                    && ((x > 0 && !open[i - 1]) || (x + 1 < g.width && !open[i + 1]) || (y > 0 && !open[g.at(x, y - 1)])
                        || (y + 1 < g.height && !open[g.at(x, y + 1)])))
                    ++edge[labels[i]];
            }
        for (std::size_t i = 0; i < labels.size(); ++i)
            if (labels[i] && 2.0 * areas[labels[i]] < options.sliver * s * edge[labels[i]])
                coverage[i] = 255;
    }
    LineArt art(width, height, std::move(coverage));
    // With a margin: averaging to a smaller density grows lines by a fraction of a pixel, so an
    // area or a dot just over its limit on the master could fall under it there, and a thin sliver
    // of area half again over the floor can close altogether at 1x (the teddy's ear did).
    art.fillSmallRegions(int(floorArea * 1.5));
    art.removeSpecks(int(options.speck * s * s * 1.5));
    result.coverage = art.coverage();
    std::vector<std::uint8_t> present(std::size_t(seedCount) + 1, 0);
    for (std::uint32_t p : part)
        present[p] = 1;
    result.parts = int(std::count(present.begin(), present.end(), 1));
    return result;
}

std::vector<std::uint8_t> PictureTracer::resample(const std::vector<std::uint8_t>& coverage, int width, int height,
                                                  int from, int to, int& outWidth, int& outHeight)
{
    outWidth = width * to / from;
    outHeight = height * to / from;
    std::vector<std::uint8_t> out(std::size_t(outWidth) * std::size_t(outHeight));
    const double step = double(from) / double(to);
    auto source = [&](int x, int y) {
        return double(coverage[std::size_t(std::clamp(y, 0, height - 1)) * std::size_t(width)
                               + std::size_t(std::clamp(x, 0, width - 1))]);
    };
    if (to > from) {
        // Bilinear between the master's pixel centres.
        for (int ty = 0; ty < outHeight; ++ty) {
            double sy = (ty + 0.5) * step - 0.5;
            int y0 = int(std::floor(sy));
            double fy = sy - y0;
            for (int tx = 0; tx < outWidth; ++tx) {
                double sx = (tx + 0.5) * step - 0.5;
                int x0 = int(std::floor(sx));
                double fx = sx - x0;
                double v = (source(x0, y0) * (1 - fx) + source(x0 + 1, y0) * fx) * (1 - fy)
                    + (source(x0, y0 + 1) * (1 - fx) + source(x0 + 1, y0 + 1) * fx) * fy;
                out[std::size_t(ty) * std::size_t(outWidth) + std::size_t(tx)] = std::uint8_t(std::lround(v));
            }
        }
        return out;
    }
    // Each target pixel spans [t * step, (t + 1) * step) source pixels along each axis; the weight
    // of a source pixel is the length of its overlap with that span.
    auto weights = [&](int t, std::vector<std::pair<int, double>>& w) {
        w.clear();
        double a = t * step, b = (t + 1) * step;
        for (int sp = int(std::floor(a)); sp < int(std::ceil(b)); ++sp) {
            double overlap = std::min(b, double(sp + 1)) - std::max(a, double(sp));
            if (overlap > 1e-9)
                w.push_back({sp, overlap});
        }
    };
    std::vector<float> rows(std::size_t(outHeight) * std::size_t(width));
    std::vector<std::pair<int, double>> w;
    for (int ty = 0; ty < outHeight; ++ty) {
        weights(ty, w);
        for (int x = 0; x < width; ++x) {
            double sum = 0;
            for (auto [sy, weight] : w)
                sum += source(x, sy) * weight;
            rows[std::size_t(ty) * std::size_t(width) + std::size_t(x)] = float(sum / step);
        }
    }
    for (int ty = 0; ty < outHeight; ++ty) {
        for (int tx = 0; tx < outWidth; ++tx) {
            weights(tx, w);
            double sum = 0;
            for (auto [sx, weight] : w)
                sum += rows[std::size_t(ty) * std::size_t(width) + std::size_t(sx)] * weight;
            out[std::size_t(ty) * std::size_t(outWidth) + std::size_t(tx)]
                = std::uint8_t(std::lround(std::min(255.0, sum / step)));
        }
    }
    return out;
}

} // namespace lineart
