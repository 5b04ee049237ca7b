// Frames of the colouring canvas as the main thread makes them: input handling plus the window's
// composition, with a generated 2048 x 2048 picture shown at scale 2 and zoomed to fit a
// 1024 x 768 window, as on a tablet. The floor is a frame with nothing to paint; the budget of
// a frame is 16 ms.

#include "LineArt.hpp"
#include "drawingview/DrawingView.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Memory.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/Window.hpp"

#include <benchmark/benchmark.h>

#include <cmath>

namespace {

constexpr int artSize = 2048;
constexpr double scale = 2;

struct Scene {
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<drawingview::DrawingView> canvas;
    long long touch = 1;

    Scene()
    {
        dispatch::MainQueue::markMainThread();
        dispatch::Clock::useVirtualTime();
        window = std::make_shared<ui::Window>(foundation::Rect(0, 0, 1024, 768), scale);
        auto art = graphics::Image::make(artSize, artSize, bench::makeLineArt(artSize, bench::ArtKind::Typical), scale);
        // The picture (1024 points) zoomed to fit the height, centred, as the screen shows it.
        auto zoom = std::make_shared<ui::View>(foundation::Rect(128, 0, 1024, 1024));
        zoom->setTransform(foundation::AffineTransform::scale(0.75, 0.75));
        zoom->setCenter({512, 384});
        canvas = std::make_shared<drawingview::DrawingView>(foundation::Rect(0, 0, 1024, 1024));
        canvas->layer().setCornerRadius(120);
        zoom->addSubview(canvas);
        window->setRootView(zoom);
        canvas->loadPicture(art, nullptr);
        while (!canvas->isPrepared()) {
            dispatch::MainQueue::shared().drain();
        }
        canvas->setTool(engine::DrawingTools::Pen);
        window->composeIfNeeded();
    }
    foundation::Point pointAt(double t) const
    {
        foundation::Point local{512 + 300 * std::sin(t), 512 + 300 * std::cos(t * 0.7)};
        return canvas->convertPointToView(local, nullptr);
    }
    void frame()
    {
        dispatch::Clock::advance(1.0 / 60);
        dispatch::MainQueue::shared().drain();
        ui::Animator::shared().tick(dispatch::Clock::now());
        window->composeIfNeeded();
    }
};

Scene& scene()
{
    static Scene s;
    return s;
}

void BM_IdleFrame(benchmark::State& state)
{
    auto& s = scene();
    for (auto _ : state)
        s.frame();
}
BENCHMARK(BM_IdleFrame)->Unit(benchmark::kMillisecond);

// One move of the finger and the frame that shows it. Strokes restart before their 100th point,
// so no merge falls into this measure.
void BM_BrushMoveFrame(benchmark::State& state)
{
    auto& s = scene();
    double t = 0;
    int points = 0;
    long long id = s.touch++;
    s.window->touchesBegan({{id, s.pointAt(t)}}, dispatch::Clock::now());
    s.frame();
    for (auto _ : state) {
        t += 0.01;
        s.window->touchesMoved({{id, s.pointAt(t)}}, dispatch::Clock::now());
        s.frame();
        if (++points == 90) {
            state.PauseTiming();
            s.window->touchesEnded({{id, s.pointAt(t)}}, dispatch::Clock::now());
            s.frame();
            id = s.touch++;
            s.window->touchesBegan({{id, s.pointAt(t)}}, dispatch::Clock::now());
            s.frame();
            points = 0;
            state.ResumeTiming();
        }
    }
    s.window->touchesEnded({{id, s.pointAt(t)}}, dispatch::Clock::now());
    s.frame();
}
BENCHMARK(BM_BrushMoveFrame)->Unit(benchmark::kMillisecond);

// The end of a stroke: the merge into the picture and the frame that shows it.
void BM_StrokeMergeFrame(benchmark::State& state)
{
    auto& s = scene();
    double t = 0;
    for (auto _ : state) {
        state.PauseTiming();
        long long id = s.touch++;
        s.window->touchesBegan({{id, s.pointAt(t)}}, dispatch::Clock::now());
        for (int i = 0; i < 50; ++i) {
            t += 0.01;
            s.window->touchesMoved({{id, s.pointAt(t)}}, dispatch::Clock::now());
        }
        s.frame();
        state.ResumeTiming();
        s.window->touchesEnded({{id, s.pointAt(t)}}, dispatch::Clock::now());
        s.frame();
    }
}
BENCHMARK(BM_StrokeMergeFrame)->Unit(benchmark::kMillisecond);

// A tap with the fill tool, through the tap recogniser, with the fill's background pass done
// outside the timing; then the cross-fade, of which the first `timed` frames count.
void tapFillAndShow(benchmark::State& state, Scene& s, std::uint32_t shade, int timed)
{
    state.PauseTiming();
    s.canvas->color = {(shade % 200) / 255.0, 0.4, 0.6, 1};
    long long id = s.touch++;
    foundation::Point p = s.canvas->convertPointToView({5, 5}, nullptr);
    s.window->touchesBegan({{id, p}}, dispatch::Clock::now());
    s.window->touchesEnded({{id, p}}, dispatch::Clock::now());
    s.canvas->canvas()->waitForFills();
    while (!dispatch::MainQueue::shared().hasReady()) {}
    state.ResumeTiming();
    for (int i = 0; i < timed; ++i)
        s.frame();
    state.PauseTiming();
    // The rest of the 0.5 s fade, so every tap starts from a settled picture.
    for (int i = timed; i < 32; ++i)
        s.frame();
    state.ResumeTiming();
}

// A fill's result on screen, per frame: with 1, the frame that first shows it (the main-queue
// block that starts the cross-fade, and the frame composed after it); with 10, the first ten
// frames of the cross-fade, each with the whole picture repainted.
void BM_FillFrames(benchmark::State& state)
{
    auto& s = scene();
    s.canvas->setTool(engine::DrawingTools::Fill);
    const int timed = static_cast<int>(state.range(0));
    std::uint32_t shade = 0;
    for (auto _ : state)
        tapFillAndShow(state, s, shade++, timed);
    state.counters["frame"] = benchmark::Counter(static_cast<double>(state.iterations()) * timed,
                                                 benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    s.canvas->setTool(engine::DrawingTools::Pen);
}
BENCHMARK(BM_FillFrames)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// A prepared picture reaching the screen: the main-queue block of the hand-over (the first
// picture shown, the callbacks) and the frame that shows it. Preparation itself runs on the
// background queue and is not timed here.
void BM_PictureHandOverFrame(benchmark::State& state)
{
    auto& s = scene();
    auto art = graphics::Image::make(artSize, artSize, bench::makeLineArt(artSize, bench::ArtKind::Typical), scale);
    for (auto _ : state) {
        state.PauseTiming();
        auto canvas = std::make_shared<drawingview::DrawingView>(foundation::Rect(0, 0, 1024, 1024));
        s.canvas->superview()->addSubview(canvas);
        canvas->loadPicture(art, nullptr);
        while (!dispatch::MainQueue::shared().hasReady()) {}
        state.ResumeTiming();
        dispatch::MainQueue::shared().drain();
        s.window->composeIfNeeded();
        state.PauseTiming();
        canvas->removeFromSuperview();
        s.frame();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PictureHandOverFrame)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // As the program does, so frames are measured with the memory behaviour they have there.
    foundation::keepPictureMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
