#pragma once
// Generated line art for the benchmarks: outlined ovals and rounded rectangles with anti-aliased
// lines 3 to 6 pixels wide on a transparent background, like the pictures the app ships.

#include <cstdint>
#include <vector>

namespace bench {

enum class ArtKind {
    Typical,     // fifty shapes on an open background: some hundred regions
    ManyRegions, // thousands of small shapes: several thousand regions
};

// n x n premultiplied ARGB words, the same for the same arguments.
std::vector<std::uint32_t> makeLineArt(int n, ArtKind kind);

} // namespace bench
