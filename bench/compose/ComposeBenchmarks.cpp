// Composing the colouring screen's frame: a 1024 x 768-point window at scale 2 showing a
// 2048 x 2048 picture zoomed to fit, with a live brush stroke masked by its region above it.
// BM_ComposeFrame recomposes after the stroke grows by one segment, as it does while a finger
// drags; BM_ComposeWholeFrame repaints everything (a zoom step); BM_FrameCopyFloor copies the
// frame's bytes once, the least any frame can cost.

#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/Compositor.hpp"
#include "platform/ui/layers/ShapeLayer.hpp"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>

using namespace ui;

namespace {

constexpr int picturePixels = 2048;

graphics::ImagePtr linePicture()
{
    // Black grid lines on white, like line art, so the picture is not one flat colour.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(picturePixels) * picturePixels, 0xFFFFFFFF);
    for (int y = 0; y < picturePixels; ++y)
        for (int x = 0; x < picturePixels; ++x)
            if (x % 128 < 4 || y % 128 < 4)
                px[static_cast<std::size_t>(y) * picturePixels + x] = 0xFF000000;
    return graphics::Image::make(picturePixels, picturePixels, std::move(px), 1);
}

graphics::ImagePtr regionMask()
{
    // The stroke's region: an opaque disc over most of the picture.
    std::vector<std::uint32_t> px(static_cast<std::size_t>(picturePixels) * picturePixels, 0);
    for (int y = 0; y < picturePixels; ++y)
        for (int x = 0; x < picturePixels; ++x)
            if (std::hypot(x - 1024, y - 1024) < 900)
                px[static_cast<std::size_t>(y) * picturePixels + x] = 0xFF000000;
    return graphics::Image::make(picturePixels, picturePixels, std::move(px), 1);
}

struct Scene {
    std::shared_ptr<Layer> root = Layer::create();
    std::shared_ptr<Layer> canvas = Layer::create();
    std::shared_ptr<ShapeLayer> stroke = ShapeLayer::create();
    Compositor compositor{2048, 1536, 2};
    graphics::Path path;
    int points = 0;

    Scene()
    {
        root->setFrame({0, 0, 1024, 768});
        root->setBackgroundColor(foundation::Color::whiteColor());
        // The picture in points is its pixel size; fitting 2048 points into 768 scales by 0.375.
        canvas->setBounds({0, 0, picturePixels, picturePixels});
        canvas->setPosition({512, 384});
        canvas->setTransform(foundation::AffineTransform::scale(0.375, 0.375));
        canvas->setCornerRadius(120);
        canvas->setMasksToBounds(true);
        canvas->setContents(linePicture());
        root->addSublayer(canvas);
        stroke->setFrame({0, 0, picturePixels, picturePixels});
        stroke->setFillColor(std::nullopt);
        stroke->setStrokeColor(foundation::Color(0.9, 0.2, 0.3));
        stroke->setLineWidth(30);
        stroke->setLineCap(LineCap::Round);
        stroke->setLineJoin(LineJoin::Round);
        auto mask = Layer::create();
        mask->setFrame({0, 0, picturePixels, picturePixels});
        mask->setContents(regionMask());
        stroke->setMask(mask);
        canvas->addSublayer(stroke);
        compositor.compose(*root);
    }

    // One more segment of a wavy stroke, about 8 screen points on from the last, as a finger
    // draws at 60 frames a second; restarted every 100 points as the canvas merges it.
    void growStroke()
    {
        if (points % 100 == 0)
            path = graphics::Path();
        int i = points % 100;
        foundation::Point p{400 + 20.0 * i, 1000 + 200 * std::sin(i * 0.1)};
        if (path.isEmpty())
            path.moveTo(p);
        else
            path.lineTo(p);
        stroke->setPath(path);
        ++points;
    }
};

void BM_ComposeFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state) {
        scene.growStroke();
        benchmark::DoNotOptimize(scene.compositor.compose(*scene.root));
    }
    state.SetBytesProcessed(state.iterations() * 2048LL * 1536 * 4);
}
BENCHMARK(BM_ComposeFrame)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ComposeUnchangedFrame(benchmark::State& state)
{
    Scene scene;
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.compositor.compose(*scene.root));
}
BENCHMARK(BM_ComposeUnchangedFrame)->Unit(benchmark::kMicrosecond);

void BM_ComposeWholeFrame(benchmark::State& state)
{
    Scene scene;
    double zoom = 0.375;
    for (auto _ : state) {
        zoom = zoom == 0.375 ? 0.38 : 0.375;
        scene.canvas->setTransform(foundation::AffineTransform::scale(zoom, zoom));
        benchmark::DoNotOptimize(scene.compositor.compose(*scene.root));
    }
    state.SetBytesProcessed(state.iterations() * 2048LL * 1536 * 4);
}
BENCHMARK(BM_ComposeWholeFrame)->Unit(benchmark::kMillisecond);

void BM_FrameCopyFloor(benchmark::State& state)
{
    std::vector<std::uint32_t> from(2048 * 1536, 0xFFFFFFFF), to(2048 * 1536);
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size() * 4);
        benchmark::DoNotOptimize(to.data());
    }
    state.SetBytesProcessed(state.iterations() * 2048LL * 1536 * 4);
}
BENCHMARK(BM_FrameCopyFloor)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
