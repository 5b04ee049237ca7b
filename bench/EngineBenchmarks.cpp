// Benchmarks of the colouring engine's kernels on generated line art of n x n pixels, with the
// memory floor (memcpy of the same bytes) and a peer (OpenCV's connected components) beside them.
// Run through scripts/bench; medians of repeated runs are what to compare.

#include "LineArt.hpp"

#include "engine/DrawingTools.hpp"
#include "engine/FillPattern.hpp"
#include "engine/PixelKernels.hpp"
#include "engine/RegionMap.hpp"
#include "platform/graphics/Codecs.hpp"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <map>
#include <thread>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if PAINTPOT_HAVE_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

namespace {

using namespace engine;

// Generating art draws thousands of shapes, so each picture is made once per run.
const std::vector<std::uint32_t>& art(int n, bench::ArtKind kind)
{
    static std::map<std::pair<int, int>, std::vector<std::uint32_t>> cache;
    auto key = std::make_pair(n, int(kind));
    auto found = cache.find(key);
    if (found == cache.end())
        found = cache.emplace(key, bench::makeLineArt(n, kind)).first;
    return found->second;
}

// A labelled picture with its thresholded pixels.
struct Labelled {
    std::vector<std::uint32_t> picture;
    RegionMap map;
};

const Labelled& labelled(int n)
{
    static std::map<int, Labelled> cache;
    auto found = cache.find(n);
    if (found == cache.end()) {
        Labelled l{art(n, bench::ArtKind::Typical), {}};
        l.map = RegionMap::thresholdAndLabel(l.picture.data(), n, n);
        found = cache.emplace(n, std::move(l)).first;
    }
    return found->second;
}

// The region whose size is nearest to the given pixel count.
std::uint32_t regionNear(const RegionMap& map, std::uint64_t pixels, std::uint32_t except = 0)
{
    std::uint32_t best = 0;
    std::uint64_t bestDistance = ~std::uint64_t(0);
    for (std::uint32_t id = RegionMap::firstRegionId; map.isRegionId(id); ++id) {
        const std::uint64_t count = map.pixelCount(id);
        const std::uint64_t distance = count > pixels ? count - pixels : pixels - count;
        if (id != except && distance < bestDistance) {
            best = id;
            bestDistance = distance;
        }
    }
    return best;
}

std::pair<int, int> firstPixel(const RegionMap& map, std::uint32_t id)
{
    const RegionRun& run = map.runsOf(id).front();
    return {int(run.begin), int(run.row)};
}

void setPixelCounters(benchmark::State& state, int n)
{
    state.SetBytesProcessed(std::int64_t(state.iterations()) * n * n * 4);
}

void BM_Memcpy(benchmark::State& state)
{
    const int n = int(state.range(0));
    std::vector<std::uint32_t> source = art(n, bench::ArtKind::Typical), target(source.size());
    for (auto _ : state) {
        std::memcpy(target.data(), source.data(), source.size() * 4);
        benchmark::ClobberMemory();
    }
    setPixelCounters(state, n);
}

// The wall-clock seconds of the fastest of five runs of `work`, each after an untimed `prepare`.
template <class Prepare, class Work>
double bestOfFive(Prepare&& prepare, Work&& work)
{
    double best = 1e9;
    for (int i = 0; i < 5; ++i) {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        work();
        benchmark::ClobberMemory();
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

template <class Work>
double bestOfFive(Work&& work)
{
    return bestOfFive([] {}, work);
}

// Writes back and drops the lines of `bytes` bytes at `p` from every cache level, so the next
// pass over them starts from memory.
void evict(const void* p, std::size_t bytes)
{
#if defined(__SSE2__)
    const char* const c = static_cast<const char*>(p);
    for (std::size_t i = 0; i < bytes; i += 64)
        _mm_clflush(c + i);
    _mm_mfence();
#else
    (void)p;
    (void)bytes;
#endif
}

// Runs work(first, last) over equal parts of [0, count), one per labelling thread, as labelling
// shares a large picture between its threads.
template <class Work>
void onLabellingThreads(std::size_t count, Work&& work)
{
    const std::size_t threads = RegionMap::threadCount();
    std::vector<std::thread> helpers;
    for (std::size_t t = 1; t < threads; ++t)
        helpers.emplace_back([&, t] { work(count * t / threads, count * (t + 1) / threads); });
    work(0, count / threads);
    for (std::thread& helper : helpers)
        helper.join();
}

void labelRegions(benchmark::State& state, bench::ArtKind kind)
{
    const int n = int(state.range(0));
    const auto& source = art(n, kind);
    std::vector<std::uint32_t> picture(source.size());
    RegionMap map;
    // The line art is read and the black-and-white picture written to a buffer of its own, so
    // the input survives and no copy needs to be left out of the timing. One untimed run first:
    // touching fresh memory costs a page fault per 4 KiB, which is not labelling.
    map.rebuild(source.data(), picture.data(), n, n);
    // The floor in this same run: the best of a few copies of the picture's bytes. Labelling
    // runs on several threads for large pictures, so both are wall-clock times.
    const double floor = bestOfFive([&] { std::memcpy(picture.data(), source.data(), source.size() * 4); });
    // The least memory traffic labelling makes, on the threads it uses: the line art read
    // once, and two pictures of its size written (the thresholded picture in the first pass,
    // the map in the second), with the library's copy and a plain fill. A labeller that writes
    // both pictures can hardly beat this, so the labeller's time over it shows how much is left
    // to gain; over the memcpy, how it compares with the plainest work on one picture's bytes.
    std::vector<std::uint32_t> mapSized(source.size());
    const double traffic = bestOfFive([&] {
        onLabellingThreads(source.size(), [&](std::size_t first, std::size_t last) {
            std::memcpy(picture.data() + first, source.data() + first, (last - first) * 4);
        });
        onLabellingThreads(source.size(), [&](std::size_t first, std::size_t last) {
            std::fill(mapSized.begin() + std::ptrdiff_t(first), mapSized.begin() + std::ptrdiff_t(last),
                      RegionMap::blackColor);
        });
    });
    // Timed the same way as the floors, best of five, so the two compare like with like.
    const double best = bestOfFive([&] { map.rebuild(source.data(), picture.data(), n, n); });
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        map.rebuild(source.data(), picture.data(), n, n);
        benchmark::DoNotOptimize(map.data());
    }
    const double each
        = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / double(state.iterations());
    state.counters["regions"] = double(map.regionCount());
    // Time per picture over the time of one memcpy of its bytes; the best time over the traffic
    // floor above.
    state.counters["xMemcpy"] = each / floor;
    state.counters["xTraffic"] = best / traffic;
    setPixelCounters(state, n);
}

// Labelling as the colouring screen runs it: the decoded picture thresholded in place, so each
// row is written over the lines just read from it. Every run starts from the line art again,
// copied in untimed. The picture and the map, and the memcpy's buffers before each copy it is
// compared with, are first evicted from the caches, so both start from memory (a picture of
// this size is mostly there once decoded: the caches hold a fraction of it).
void BM_LabelRegionsInPlace(benchmark::State& state)
{
    const int n = int(state.range(0));
    const auto& source = art(n, bench::ArtKind::Typical);
    const std::size_t bytes = source.size() * 4;
    std::vector<std::uint32_t> picture = source, target(source.size());
    RegionMap map;
    map.rebuild(picture.data(), picture.data(), n, n); // untimed: the map's first touch
    const double floor = bestOfFive(
        [&] {
            evict(source.data(), bytes);
            evict(target.data(), bytes);
        },
        [&] { std::memcpy(target.data(), source.data(), bytes); });
    double total = 0;
    for (auto _ : state) {
        std::memcpy(picture.data(), source.data(), bytes);
        evict(picture.data(), bytes);
        evict(map.data(), bytes);
        const auto start = std::chrono::steady_clock::now();
        map.rebuild(picture.data(), picture.data(), n, n);
        benchmark::DoNotOptimize(map.data());
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.SetIterationTime(seconds);
        total += seconds;
    }
    state.counters["regions"] = double(map.regionCount());
    state.counters["xMemcpy"] = total / double(state.iterations()) / floor;
    setPixelCounters(state, n);
}

void BM_LabelRegions(benchmark::State& state)
{
    labelRegions(state, bench::ArtKind::Typical);
}

void BM_LabelRegionsManyRegions(benchmark::State& state)
{
    labelRegions(state, bench::ArtKind::ManyRegions);
}

#if PAINTPOT_HAVE_OPENCV
void BM_OpenCVConnectedComponents(benchmark::State& state)
{
    const int n = int(state.range(0));
    cv::setNumThreads(1);
    // The same thresholded picture: open pixels are the foreground to label.
    const auto& source = art(n, bench::ArtKind::Typical);
    cv::Mat open(n, n, CV_8U);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x)
            open.at<std::uint8_t>(y, x) = (source[std::size_t(y) * n + x] >> 24) > thresholdAlpha ? 0 : 255;
    cv::Mat labels(n, n, CV_32S);
    int count = cv::connectedComponents(open, labels, 4, CV_32S); // untimed: first touch of memory
    for (auto _ : state) {
        count = cv::connectedComponents(open, labels, 4, CV_32S);
        benchmark::DoNotOptimize(labels.data);
    }
    state.counters["regions"] = double(count - 1);
    setPixelCounters(state, n);
}
BENCHMARK(BM_OpenCVConnectedComponents)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
#endif

void fill(benchmark::State& state, bool large)
{
    const int n = int(state.range(0));
    const Labelled& l = labelled(n);
    std::vector<std::uint32_t> picture = l.picture;
    const std::uint32_t region = large ? regionNear(l.map, std::uint64_t(n) * n) : regionNear(l.map, 5000);
    const auto [x, y] = firstPixel(l.map, region);
    // Two colours in turn, so every fill paints.
    const std::uint32_t colours[2] = {0xFF996633, 0xFF3366CC};
    int turn = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(fillRegion(picture.data(), l.map, x, y, colours[turn]));
        turn ^= 1;
    }
    state.counters["pixels"] = double(l.map.pixelCount(region));
}

void BM_FillSmallRegion(benchmark::State& state)
{
    fill(state, false);
}

void BM_FillLargeRegion(benchmark::State& state)
{
    fill(state, true);
    setPixelCounters(state, int(state.range(0)));
}

// A patterned fill of the largest region, the tile made afresh for every fill as the canvas does,
// in two colours in turn so that every fill paints. Compare with BM_FillLargeRegion and BM_Memcpy.
void BM_PatternFillLargeRegion(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Labelled& l = labelled(n);
    std::vector<std::uint32_t> picture = l.picture;
    const std::uint32_t region = regionNear(l.map, std::uint64_t(n) * n);
    const auto [x, y] = firstPixel(l.map, region);
    const std::uint32_t colours[2] = {0xFF996633, 0xFF3366CC};
    const double scale = n / 1024.0;
    int turn = 0;
    for (auto _ : state) {
        const FillPattern pattern = FillPattern::make(FillKind::Hearts, colours[turn], scale, {});
        benchmark::DoNotOptimize(fillRegion(picture.data(), l.map, x, y, pattern.tile()));
        turn ^= 1;
    }
    state.counters["pixels"] = double(l.map.pixelCount(region));
    setPixelCounters(state, n);
}

// The rainbow across the largest region's box, the tile made for every fill; every other fill
// lays it one pixel to the right, so that every fill paints.
void BM_RainbowFillLargeRegion(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Labelled& l = labelled(n);
    std::vector<std::uint32_t> picture = l.picture;
    const std::uint32_t region = regionNear(l.map, std::uint64_t(n) * n);
    const auto [x, y] = firstPixel(l.map, region);
    const PixelBox box = regionBox(l.map, region);
    int turn = 0;
    for (auto _ : state) {
        const FillPattern pattern = FillPattern::make(FillKind::Rainbow, 0, 1, box);
        FillTile tile = pattern.tile();
        tile.originX += turn;
        benchmark::DoNotOptimize(fillRegion(picture.data(), l.map, x, y, tile));
        turn ^= 1;
    }
    state.counters["pixels"] = double(l.map.pixelCount(region));
    setPixelCounters(state, n);
}

void BM_RegionMask(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Labelled& l = labelled(n);
    // The mask a stroke shows: an image of one small region's box.
    const std::uint32_t region = regionNear(l.map, 5000);
    PixelBox box;
    for (auto _ : state)
        benchmark::DoNotOptimize(regionMask(l.map, region, 2, box).data());
    state.counters["boxPixels"] = double(box.x1 - box.x0) * double(box.y1 - box.y0);
}

void mergeBrushStroke(benchmark::State& state, bool rainbow)
{
    const int n = int(state.range(0));
    const Labelled& l = labelled(n);
    std::vector<std::uint32_t> picture = l.picture;
    // A canvas 1024 points wide: the picture's scale is n / 1024 pixels per point.
    const double scale = n / 1024.0;
    std::vector<StrokePoint> points;
    for (int i = 0; i < 100; ++i) {
        const double t = i / 99.0;
        points.push_back({n * (0.2 + 0.6 * t), n * (0.5 + 0.2 * std::sin(t * 6.283))});
    }
    const std::uint32_t region = l.map.regionAt(int(points[0].x), int(points[0].y));
    StrokeMerge stroke{points, engine::brushWidth * scale, 0xFF996633, StrokeBorders::InsideRegion, l.map.data(),
                       region};
    // The rainbow brush: a colour for each segment, as the canvas gives them.
    std::vector<std::uint32_t> colours;
    for (std::size_t k = 1; rainbow && k < points.size(); ++k)
        colours.push_back(rainbowWord(double(k) / double(points.size())));
    stroke.segmentColors = colours;
    mergeStroke(picture.data(), n, n, stroke); // untimed: the coverage buffer's first allocation
    for (auto _ : state) {
        benchmark::DoNotOptimize(mergeStroke(picture.data(), n, n, stroke));
    }
    state.counters["maskPixels"] = double(l.map.pixelCount(region));
}

void BM_MergeStroke(benchmark::State& state)
{
    mergeBrushStroke(state, false);
}

void BM_MergeRainbowStroke(benchmark::State& state)
{
    mergeBrushStroke(state, true);
}

void BM_EncodeSnapshot(benchmark::State& state)
{
    const int n = int(state.range(0));
    const Labelled& l = labelled(n);
    std::vector<std::uint32_t> picture = l.picture;
    // A coloured picture: every tenth region filled.
    for (std::uint32_t id = RegionMap::firstRegionId; l.map.isRegionId(id); id += 10) {
        const auto [x, y] = firstPixel(l.map, id);
        fillRegion(picture.data(), l.map, x, y, 0xFF000000u | (id * 2654435761u >> 8));
    }
    const auto image = graphics::Image::make(n, n, std::move(picture), 2);
    std::size_t bytes = 0;
    for (auto _ : state) {
        auto data = graphics::encodePNG(*image);
        bytes = data ? data->size() : 0;
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["fileBytes"] = double(bytes);
}

} // namespace

BENCHMARK(BM_Memcpy)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelRegions)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LabelRegionsInPlace)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_LabelRegionsManyRegions)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillSmallRegion)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FillLargeRegion)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PatternFillLargeRegion)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RainbowFillLargeRegion)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionMask)->Arg(2048)->Arg(4096)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MergeStroke)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeRainbowStroke)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EncodeSnapshot)->Arg(2048)->Arg(4096)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
