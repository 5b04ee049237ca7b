// The stamp of one sticker into an n x n picture, as the sticker tool places it (a fifth of the
// picture wide, turned, from a sticker of the screen's density), against the memory floor: a
// memcpy of the bytes of the box it covers.

#include "engine/StickerStamp.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The picture is 1024 points wide and a sticker 200 points square at the same density.
struct StickerScene {
    int n;
    int side;
    std::vector<std::uint32_t> picture, sticker;
    engine::StickerStamp stamp;
    explicit StickerScene(int size) : n(size), side(size * 200 / 1024), picture(std::size_t(size) * size, 0xFFFFFFFF)
    {
        // A disc of colour with a soft edge on a clear square, as a sticker's outline is.
        sticker.resize(std::size_t(side) * side);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const double d = std::hypot(x - side / 2.0, y - side / 2.0) - side * 0.45;
                const auto alpha = std::uint32_t(std::clamp(0.5 - d, 0.0, 1.0) * 255);
                sticker[std::size_t(y) * side + x]
                    = (alpha << 24) | ((alpha * 0xF0 / 255) << 16) | (alpha * 0x3E / 255) << 8;
            }
        }
        stamp = {size * 0.5, size * 0.5, size * 0.2, 0.3};
    }
};

void BM_StampSticker(benchmark::State& state)
{
    StickerScene scene(int(state.range(0)));
    engine::PixelBox box;
    for (auto _ : state) {
        box = engine::stampSticker(scene.picture.data(), scene.n, scene.n, scene.sticker.data(), scene.side, scene.side,
                                   scene.stamp);
        benchmark::DoNotOptimize(scene.picture.data());
    }
    state.counters["boxPixels"] = double(box.x1 - box.x0) * double(box.y1 - box.y0);
}

// The floor: copying the rows of the box the stamp covers.
void BM_StickerBoxMemcpy(benchmark::State& state)
{
    StickerScene scene(int(state.range(0)));
    const engine::PixelBox box = engine::stampSticker(scene.picture.data(), scene.n, scene.n, scene.sticker.data(),
                                                      scene.side, scene.side, scene.stamp);
    std::vector<std::uint32_t> target(scene.picture.size());
    const std::size_t rowBytes = std::size_t(box.x1 - box.x0) * 4;
    for (auto _ : state) {
        for (int y = box.y0; y < box.y1; ++y) {
            const std::size_t at = std::size_t(y) * scene.n + box.x0;
            std::memcpy(target.data() + at, scene.picture.data() + at, rowBytes);
        }
        benchmark::DoNotOptimize(target.data());
    }
}

} // namespace

BENCHMARK(BM_StampSticker)->Arg(1024)->Arg(2048)->Arg(3072)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StickerBoxMemcpy)->Arg(1024)->Arg(2048)->Arg(3072)->Arg(4096)->Unit(benchmark::kMicrosecond);
