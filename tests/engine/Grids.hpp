#pragma once
// Small literal pixel grids for the engine's tests, and the plain region labeller that the fast
// one must agree with.
//
// Line art rows: '#' is an opaque line pixel, '.' a transparent one.
// Region map rows: '#' is the border value, 'a' the first region id, 'b' the second, and so on.

#include "engine/RegionMap.hpp"
#include "engine/Stack.hpp"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine::testing {

struct Grid {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
};

inline Grid lineArt(const std::vector<std::string>& rows)
{
    Grid grid{rows.empty() ? 0 : int(rows[0].size()), int(rows.size()), {}};
    for (const std::string& row : rows)
        for (char c : row)
            grid.pixels.push_back(c == '#' ? 0xFF000000u : 0x00000000u);
    return grid;
}

inline std::vector<std::uint32_t> regionWords(const std::vector<std::string>& rows)
{
    std::vector<std::uint32_t> words;
    for (const std::string& row : rows)
        for (char c : row)
            words.push_back(c == '#' ? RegionMap::blackColor : RegionMap::blackColor + std::uint32_t(c - 'a' + 1));
    return words;
}

// Labels a thresholded picture by walking column spans from a stack of seeds: the plain,
// obviously correct form of the labelling.
inline std::vector<std::uint32_t> referenceLabels(std::vector<std::uint32_t> r, int w, int h)
{
    const std::uint32_t border = RegionMap::blackColor;
    std::uint32_t label = border;
    auto at = [&](int x, int y) -> std::uint32_t& { return r[std::size_t(y) * std::size_t(w) + std::size_t(x)]; };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            if (at(x, y) != RegionMap::whiteColor)
                continue;
            Stack<std::pair<int, int>> stack;
            stack.push({x, y});
            ++label;
            while (auto top = stack.pop()) {
                auto [px, py] = *top;
                int y1 = py;
                while (y1 >= 0 && at(px, y1) != border)
                    --y1;
                ++y1;
                bool spanLeft = false, spanRight = false;
                while (y1 < h && at(px, y1) != border && at(px, y1) != label) {
                    at(px, y1) = label;
                    if (px > 0) {
                        const std::uint32_t n = at(px - 1, y1);
                        if (spanLeft)
                            spanLeft = n != border;
                        else if (n != border) {
                            stack.push({px - 1, y1});
                            spanLeft = true;
                        }
                    }
                    if (px < w - 1) {
                        const std::uint32_t n = at(px + 1, y1);
                        if (spanRight)
                            spanRight = n != border;
                        else if (n != border) {
                            stack.push({px + 1, y1});
                            spanRight = true;
                        }
                    }
                    ++y1;
                }
            }
        }
    }
    return r;
}

} // namespace engine::testing
