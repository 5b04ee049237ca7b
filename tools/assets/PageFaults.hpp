#pragma once
// The faults a parent sees on a colouring page, found on its region map: the page background
// reaching into the drawing (a leak, so one tap colours the page and the drawing at once),
// pockets of page shut in by strokes that outline nothing, ink floating loose in the page (a cap
// broken off a point, a stroke cut off its line), solid black masses a child wants to colour, and
// regions too small or too thin for a finger. Written once, over the caller's own answer to
// "which region holds this pixel", so that paintpot-artcheck and the asset tools read a page
// alike. The rules are meant for a page at screen scale 1 (1024 pixels square).

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace assets::measures {

struct FaultRules {
    double lineWidth = 10;     // the page's usual line thickness in pixels
    double smallArea = 400;    // a region under this many pixels is missed by a finger
    double thinWidth = 16;     // a region narrower than this on average is too
    double solidFactor = 2.5;  // ink thicker than this many lines, bordering the drawing, is a mass
    double leakReach = 1.5;    // inlets of page narrower than twice this many lines are inside
    double leakArea = 2000;    // an inlet of page this many pixels or more, reaching
    double leakDepth = 15;     // this many lines or more into the drawing from its mouth, is a leak
    double pocketShare = 0.6;  // a pocket has page shut in by the drawing behind this share of its edge
    double islandArea = 10000; // loose ink in the page under this many pixels is a broken-off piece
    double joinedGap = 0.4;    // ink this many lines or fewer from other ink reads as joined to it
    double detailArea = 2500;  // a mass inside one region under this many pixels is an eye or a dot
};

struct PageFault {
    enum class Kind { Leak, Pocket, Island, Solid, Small, Thin };
    Kind kind;
    int x, y;           // a pixel of it
    std::uint64_t size; // its pixels
    double measure;     // leak: depth; solid: thickness; thin: mean width; others: 0
};

inline const char* faultName(PageFault::Kind kind)
{
    switch (kind) {
    case PageFault::Kind::Leak:
        return "leak";
    case PageFault::Kind::Pocket:
        return "pocket";
    case PageFault::Kind::Island:
        return "island";
    case PageFault::Kind::Solid:
        return "solid";
    case PageFault::Kind::Small:
        return "small";
    case PageFault::Kind::Thin:
        return "thin";
    }
    return "";
}

// The faults as a JSON array: [{"kind": "leak", "x": 10, "y": 20, "size": 300, "measure": 4.0}, ...].
inline std::string faultsJson(const std::vector<PageFault>& faults)
{
    std::string out = "[";
    for (const auto& f : faults) {
        char item[160];
        std::snprintf(item, sizeof item,
                      "%s{\"kind\": \"%s\", \"x\": %d, \"y\": %d, \"size\": %llu, \"measure\": %.1f}",
                      out.size() > 1 ? ", " : "", faultName(f.kind), f.x, f.y, static_cast<unsigned long long>(f.size),
                      f.measure);
        out += item;
    }
    return out + "]";
}

namespace detail {

// Distance in pixels from every pixel to the nearest pixel where `from` is set (a two-pass
// chamfer with steps 1 and sqrt 2, within a few per cent of the true distance, plenty here).
inline std::vector<float> chamfer(int width, int height, const std::vector<std::uint8_t>& from)
{
    const float far = float(width + height) * 2.0f;
    const float diagonal = float(std::sqrt(2.0));
    std::vector<float> d(from.size());
    for (std::size_t i = 0; i < d.size(); ++i)
        d[i] = from[i] ? 0.0f : far;
    auto at = [&](int x, int y) -> float& { return d[std::size_t(y) * std::size_t(width) + std::size_t(x)]; };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float& v = at(x, y);
            if (x > 0)
                v = std::min(v, at(x - 1, y) + 1);
            if (y > 0) {
                v = std::min(v, at(x, y - 1) + 1);
                if (x > 0)
                    v = std::min(v, at(x - 1, y - 1) + diagonal);
                if (x + 1 < width)
                    v = std::min(v, at(x + 1, y - 1) + diagonal);
            }
        }
    for (int y = height - 1; y >= 0; --y)
        for (int x = width - 1; x >= 0; --x) {
            float& v = at(x, y);
            if (x + 1 < width)
                v = std::min(v, at(x + 1, y) + 1);
            if (y + 1 < height) {
                v = std::min(v, at(x, y + 1) + 1);
                if (x + 1 < width)
                    v = std::min(v, at(x + 1, y + 1) + diagonal);
                if (x > 0)
                    v = std::min(v, at(x - 1, y + 1) + diagonal);
            }
        }
    return d;
}

// Connected components of set pixels, numbered from 0 (-1 elsewhere); returns their count.
inline int components(int width, int height, const std::vector<std::uint8_t>& mask, bool eight, std::vector<int>& label)
{
    label.assign(mask.size(), -1);
    std::vector<std::size_t> stack;
    int next = 0;
    for (std::size_t start = 0; start < mask.size(); ++start) {
        if (!mask[start] || label[start] >= 0)
            continue;
        label[start] = next;
        stack.push_back(start);
        while (!stack.empty()) {
            const std::size_t i = stack.back();
            stack.pop_back();
            const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0))
                        continue;
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const std::size_t n = std::size_t(ny) * std::size_t(width) + std::size_t(nx);
                    if (mask[n] && label[n] < 0) {
                        label[n] = next;
                        stack.push_back(n);
                    }
                }
        }
        ++next;
    }
    return next;
}

} // namespace detail

// Every fault of one page. `regionOf(x, y)` answers a region's index (0 to count - 1), or -1 for
// a line pixel. The page background is the region that holds most of the picture's edge.
template <typename RegionOf>
std::vector<PageFault> findPageFaults(int width, int height, std::size_t count, RegionOf regionOf,
                                      const FaultRules& rules)
{
    std::vector<PageFault> faults;
    if (width <= 0 || height <= 0 || count == 0)
        return faults;
    const std::size_t size = std::size_t(width) * std::size_t(height);
    const auto index = [width](int x, int y) { return std::size_t(y) * std::size_t(width) + std::size_t(x); };
    std::vector<int> region(size);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            region[index(x, y)] = int(regionOf(x, y));

    // The page background.
    std::vector<std::uint64_t> onEdge(count, 0);
    for (int x = 0; x < width; ++x)
        for (int y : {0, height - 1})
            if (region[index(x, y)] >= 0)
                ++onEdge[std::size_t(region[index(x, y)])];
    for (int y = 0; y < height; ++y)
        for (int x : {0, width - 1})
            if (region[index(x, y)] >= 0)
                ++onEdge[std::size_t(region[index(x, y)])];
    const auto most = std::max_element(onEdge.begin(), onEdge.end());
    const int page = *most > 0 ? int(most - onEdge.begin()) : -1;
    const double line = std::max(1.0, rules.lineWidth);

    // Area, edge (pixels beside a line) and a pixel of every region.
    std::vector<std::uint64_t> area(count, 0), edge(count, 0);
    std::vector<std::size_t> first(count, size);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = region[index(x, y)];
            if (r < 0)
                continue;
            ++area[std::size_t(r)];
            first[std::size_t(r)] = std::min(first[std::size_t(r)], index(x, y));
            const bool besideLine = (x > 0 && region[index(x - 1, y)] < 0)
                || (x + 1 < width && region[index(x + 1, y)] < 0) || (y > 0 && region[index(x, y - 1)] < 0)
                || (y + 1 < height && region[index(x, y + 1)] < 0);
            edge[std::size_t(r)] += besideLine ? 1 : 0;
        }
    auto add = [&](PageFault::Kind kind, std::size_t at, std::uint64_t pixels, double measure) {
        faults.push_back({kind, int(at % std::size_t(width)), int(at / std::size_t(width)), pixels, measure});
    };

    // Regions too small or too thin for a finger: a region's mean width is twice its area over
    // the length of its edge (a strip's width, a disc's radius).
    for (std::size_t r = 0; r < count; ++r) {
        if (int(r) == page || area[r] == 0)
            continue;
        if (double(area[r]) < rules.smallArea)
            add(PageFault::Kind::Small, first[r], area[r], 0);
        else if (edge[r] > 0 && 2.0 * double(area[r]) / double(edge[r]) < rules.thinWidth)
            add(PageFault::Kind::Thin, first[r], area[r], 2.0 * double(area[r]) / double(edge[r]));
    }

    // The page outside the drawing's outline, the outline's narrow inlets closed (see the leaks
    // and the pockets below).
    std::vector<std::uint8_t> drawing(size);
    for (std::size_t i = 0; i < size; ++i)
        drawing[i] = region[i] != page;
    const double closeBy = rules.leakReach * line;
    std::vector<std::uint8_t> outside(size);
    {
        const std::vector<float> toDrawing = detail::chamfer(width, height, drawing);
        std::vector<std::uint8_t> grown(size);
        for (std::size_t i = 0; i < size; ++i)
            grown[i] = toDrawing[i] <= closeBy;
        std::vector<std::uint8_t> notGrown(size);
        for (std::size_t i = 0; i < size; ++i)
            notGrown[i] = !grown[i];
        const std::vector<float> toOutside = detail::chamfer(width, height, notGrown);
        // The page goes on past the picture's edge, so the edge is outside as well.
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int toEdge = std::min(std::min(x, y), std::min(width - 1 - x, height - 1 - y)) + 1;
                outside[index(x, y)] = toOutside[index(x, y)] <= closeBy || toEdge <= closeBy;
            }
    }
    // The regions on the far side of every line pixel: from each open pixel beside a line, the
    // first open pixel straight across the line, no further than two lines away. A line with the
    // page on one side and the same page on the other is a stroke that outlines nothing.
    std::vector<std::set<int>> across(count);
    std::vector<std::uint64_t> shutEdge(count, 0); // edge pixels with page inside the outline behind
    const int reach = int(std::ceil(2 * line)) + 1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const int r = region[index(x, y)];
            if (r < 0)
                continue;
            bool shutBehind = false;
            for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                int nx = x + dx, ny = y + dy;
                if (nx < 0 || ny < 0 || nx >= width || ny >= height || region[index(nx, ny)] >= 0)
                    continue;
                for (int k = 1; k <= reach; ++k, nx += dx, ny += dy) {
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        break;
                    const int other = region[index(nx, ny)];
                    if (other < 0)
                        continue;
                    if (other != r)
                        across[std::size_t(r)].insert(other);
                    shutBehind = shutBehind || (other == page && !outside[index(nx, ny)]);
                    break;
                }
            }
            if (shutBehind)
                ++shutEdge[std::size_t(r)];
        }

    // The outline of the drawing, its narrow inlets closed: page pixels inside it are an inlet.
    // A notch in an outline (where an apple's stem meets it, between two toes) is an inlet too,
    // but a shallow one; page that reaches deep into the drawing from a narrow mouth, as between
    // the tiles of a cube or the feathers of a tail, is a leak: one tap colours it with the page.
    std::vector<std::uint8_t> inlet(size);
    for (std::size_t i = 0; i < size; ++i)
        inlet[i] = region[i] == page && !outside[i];
    {
        std::vector<int> label;
        const int inlets = detail::components(width, height, inlet, false, label);
        // How far every inlet pixel lies from the open page, walking through the page only.
        std::vector<int> depth(size, -1);
        std::vector<std::size_t> frontier, next;
        for (std::size_t i = 0; i < size; ++i)
            if (region[i] == page && outside[i]) {
                depth[i] = 0;
                frontier.push_back(i);
            }
        for (int step = 1; !frontier.empty(); ++step) {
            next.clear();
            for (std::size_t i : frontier) {
                const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const std::size_t n = index(nx, ny);
                    if (inlet[n] && depth[n] < 0) {
                        depth[n] = step;
                        next.push_back(n);
                    }
                }
            }
            frontier.swap(next);
        }
        std::vector<std::uint64_t> pixels(std::size_t(inlets), 0);
        std::vector<int> deepest(std::size_t(inlets), 0);
        std::vector<std::size_t> at(std::size_t(inlets), size);
        for (std::size_t i = 0; i < size; ++i)
            if (label[i] >= 0) {
                const std::size_t n = std::size_t(label[i]);
                ++pixels[n];
                if (depth[i] > deepest[n]) {
                    deepest[n] = depth[i];
                    at[n] = i;
                }
            }
        for (std::size_t n = 0; n < std::size_t(inlets); ++n)
            if (double(pixels[n]) >= rules.leakArea && double(deepest[n]) >= rules.leakDepth * line && at[n] < size)
                add(PageFault::Kind::Leak, at[n], pixels[n], double(deepest[n]));
    }
    // Pockets: regions whose every neighbour is the page, and most of whose edge has page behind
    // it that the drawing's outline shuts in, as the gaps round a cube's tiles or strings crossing
    // do. A drawn shape standing alone on the page (a moon, a star) has the page behind its whole
    // outline too, but the open page.
    for (std::size_t r = 0; r < count; ++r) {
        if (int(r) == page || area[r] == 0 || edge[r] == 0 || across[r].size() != 1 || !across[r].count(page))
            continue;
        if (double(shutEdge[r]) < rules.pocketShare * double(edge[r]))
            continue;
        add(PageFault::Kind::Pocket, first[r], area[r], 0);
    }

    // Ink: loose pieces floating in the page, and solid masses.
    std::vector<std::uint8_t> ink(size);
    for (std::size_t i = 0; i < size; ++i)
        ink[i] = region[i] < 0;
    std::vector<int> piece;
    const int pieces = detail::components(width, height, ink, true, piece);
    {
        std::vector<std::set<int>> touches(static_cast<std::size_t>(pieces));
        std::vector<std::uint64_t> pixels(std::size_t(pieces), 0);
        std::vector<std::size_t> at(std::size_t(pieces), size);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int p = piece[index(x, y)];
                if (p < 0)
                    continue;
                ++pixels[std::size_t(p)];
                at[std::size_t(p)] = std::min(at[std::size_t(p)], index(x, y));
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && region[index(nx, ny)] >= 0)
                        touches[std::size_t(p)].insert(region[index(nx, ny)]);
                }
            }
        // A dot or a dash inside a region (an eye, a whisker) is a detail; ink that touches only
        // the page is a piece of the drawing that came off it, unless it stops a hair short of
        // other ink (a string left open where it meets its balloon, so that the page flows
        // round it), which reads as joined.
        const int hair = int(std::ceil(rules.joinedGap * line));
        std::vector<std::uint8_t> loose(std::size_t(pieces), 0);
        for (int p = 0; p < pieces; ++p)
            loose[std::size_t(p)] = touches[std::size_t(p)].size() == 1 && *touches[std::size_t(p)].begin() == page
                && double(pixels[std::size_t(p)]) < rules.islandArea;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int p = piece[index(x, y)];
                if (p < 0 || !loose[std::size_t(p)])
                    continue;
                for (int dy = -hair; dy <= hair && loose[std::size_t(p)]; ++dy)
                    for (int dx = -hair; dx <= hair; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height || dx * dx + dy * dy > hair * hair)
                            continue;
                        const int other = piece[index(nx, ny)];
                        if (other >= 0 && other != p) {
                            loose[std::size_t(p)] = 0;
                            break;
                        }
                    }
            }
        for (int p = 0; p < pieces; ++p)
            if (loose[std::size_t(p)])
                add(PageFault::Kind::Island, at[std::size_t(p)], pixels[std::size_t(p)], 0);
    }
    {
        std::vector<std::uint8_t> open(size);
        for (std::size_t i = 0; i < size; ++i)
            open[i] = !ink[i];
        const std::vector<float> depth = detail::chamfer(width, height, open);
        // Half the thickness: the distance from the middle of a mass to its nearest open pixel.
        // (A line t pixels thick has its middle (t + 1) / 2 pixels from the open page.)
        const float coreDepth = float((rules.solidFactor * line + 1) / 2);
        std::vector<std::uint8_t> core(size);
        for (std::size_t i = 0; i < size; ++i)
            core[i] = ink[i] && depth[i] > coreDepth;
        std::vector<int> mass;
        const int masses = detail::components(width, height, core, true, mass);
        // Each mass grows back over its ink to its full extent, then looks at what it borders.
        std::vector<std::size_t> frontier, next;
        for (std::size_t i = 0; i < size; ++i)
            if (mass[i] >= 0)
                frontier.push_back(i);
        for (int step = 0; step < int(std::ceil(coreDepth)) + 2 && !frontier.empty(); ++step) {
            next.clear();
            for (std::size_t i : frontier) {
                const int x = int(i % std::size_t(width)), y = int(i / std::size_t(width));
                for (int dy = -1; dy <= 1; ++dy)
                    for (int dx = -1; dx <= 1; ++dx) {
                        const int nx = x + dx, ny = y + dy;
                        if (nx < 0 || ny < 0 || nx >= width || ny >= height)
                            continue;
                        const std::size_t n = index(nx, ny);
                        if (ink[n] && mass[n] < 0) {
                            mass[n] = mass[i];
                            next.push_back(n);
                        }
                    }
            }
            frontier.swap(next);
        }
        std::vector<std::set<int>> borders(static_cast<std::size_t>(masses));
        std::vector<float> thickest(std::size_t(masses), 0);
        std::vector<std::uint64_t> pixels(std::size_t(masses), 0);
        std::vector<std::size_t> at(std::size_t(masses), size);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                const int m = mass[index(x, y)];
                if (m < 0)
                    continue;
                ++pixels[std::size_t(m)];
                thickest[std::size_t(m)] = std::max(thickest[std::size_t(m)], 2 * depth[index(x, y)]);
                if (core[index(x, y)])
                    at[std::size_t(m)] = std::min(at[std::size_t(m)], index(x, y));
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx >= 0 && ny >= 0 && nx < width && ny < height && region[index(nx, ny)] >= 0)
                        borders[std::size_t(m)].insert(region[index(nx, ny)]);
                }
            }
        // A small mass inside one region (an eye, a button) is a detail; one that is part of the
        // drawing's outline, bordering the page or two regions, or a big one (a hat left black
        // inside its brim), is an area a child wants to colour.
        for (int m = 0; m < masses; ++m)
            if (borders[std::size_t(m)].size() >= 2 || borders[std::size_t(m)].count(page)
                || double(pixels[std::size_t(m)]) >= rules.detailArea)
                add(PageFault::Kind::Solid, at[std::size_t(m)], pixels[std::size_t(m)], thickest[std::size_t(m)]);
    }
    return faults;
}

} // namespace assets::measures
