/*
 * Runs writers of shared engine state at the same time and checks what is left once they finish.
 * One test queues fills on a canvas while the main thread strokes, restores and reads it; the
 * other adds undo snapshots from three threads while the main thread undoes and redoes. Both wait
 * for the background work before their final comparisons, which would otherwise see a
 * half-finished state.
 */
#include "engine/DrawingCanvas.hpp"
#include "engine/DrawingUndoManager.hpp"

#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <thread>

using namespace engine;
using foundation::Color;
using foundation::Point;

namespace {

// 64 x 64 pixels at scale 1 with lines every 16 pixels: 16 square rooms.
graphics::ImagePtr roomsArt()
{
    // Lines fall on columns and rows 15, 31, 47 and 63, so a room is 15 x 15 open pixels.
    std::vector<std::uint32_t> pixels(64 * 64, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            if (x % 16 == 15 || y % 16 == 15)
                pixels[std::size_t(y * 64 + x)] = 0xFF000000;
    return graphics::Image::make(64, 64, pixels, 1);
}

} // namespace

TEST(CanvasWriters, FillsStrokesAndRestoresNeverOverlap)
{
    dispatch::MainQueue::markMainThread();
    auto canvas = DrawingCanvas::processPicture(roomsArt(), nullptr, true, 6);
    ASSERT_TRUE(canvas);
    const graphics::ImagePtr blank = canvas->image();
    std::atomic<int> filled{0};
    std::atomic<bool> sawImage{true};

    int queued = 0;
    for (int i = 0; i < 40; ++i) {
        // Every tap is inside a room; half of them land on a line column and are ignored.
        const Point tap{double((i * 7) % 64), double((i * 13) % 15)};
        // Only i = 9 (x = 63) and i = 25 (x = 47) hit a line column, which leaves 38 fills that
        // must call back; y stays within 0 to 14, above line row 15.
        if (int(tap.x) % 16 != 15)
            ++queued;
        const Color paint = i % 2 ? Color(1, 0, 0, 1) : Color(0, 0, 1, 1);
        canvas->enqueueFill(tap, paint, engine::FillKind::Plain,
                            [&](const graphics::ImagePtr& image, foundation::Rect) {
                                sawImage = sawImage && image && image->pixelWidth() == 64;
                                ++filled;
                            });
        // Meanwhile the main thread strokes, restores and reads.
        canvas->beginStroke({20, 20}, paint);
        canvas->continueStroke({28, 24});
        canvas->endStroke({22, 28});
        if (i % 5 == 0)
            canvas->restoreImage(blank);
        EXPECT_TRUE(canvas->image());
        canvas->hasColouring();
    }
    // The callbacks hold references to this function's locals and raise the count compared next,
    // so the fills must be done by here.
    canvas->waitForFills();
    EXPECT_EQ(filled.load(), queued);
    EXPECT_TRUE(sawImage.load());
    // No writer ever paints a line.
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            if (x % 16 == 15 || y % 16 == 15) {
                ASSERT_EQ(canvas->imageData()[y * 64 + x], 0xFF000000u) << x << "," << y;
            }
        }
    }
}

TEST(CanvasWriters, SnapshotsFromSeveralThreadsKeepTheHistoryConsistent)
{
    dispatch::MainQueue::markMainThread();
    // mkdtemp writes the real name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/paintpot-writers-test-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    foundation::FileSystem::setTemporaryDirectory(pattern);
    const std::string folder = foundation::FileSystem::temporaryDirectory();
    auto& history = DrawingUndoManager::shared();
    history.clear();

    std::vector<std::thread> threads;
    threads.reserve(3);
    for (int t = 0; t < 3; ++t) {
        threads.emplace_back([t, &history] {
            for (int i = 0; i < 25; ++i)
                history.addSnapshot(graphics::Image::make(
                    4, 4, std::vector<std::uint32_t>(16, 0xFF000000u | std::uint32_t(t * 100 + i)), 1));
        });
    }
    for (int i = 0; i < 30; ++i) {
        (i % 3 ? history.undo() : history.redo());
        dispatch::MainQueue::shared().drain();
        const int index = history.undoIndex();
        const auto count = int(history.snapshots().size());
        // An empty list raises the bound to 1, so -1 and 0 pass; otherwise the index must name an
        // entry or be -1.
        EXPECT_TRUE(index >= -1 && index < std::max(count, 1));
    }
    // Joining comes first: after it no further snapshot can be asked for, so the wait covers all
    // 75.
    for (auto& thread : threads)
        thread.join();
    history.waitForSnapshots();
    dispatch::MainQueue::shared().drain();

    auto names = history.snapshots();
    // Only an upper bound holds here, since an add that follows an undo drops redo entries.
    EXPECT_LE(names.size(), 51u);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(foundation::FileSystem::listDirectory(folder).value_or(std::vector<std::string>{}), names);
    history.clear();
    foundation::FileSystem::remove(folder);
    foundation::FileSystem::remove(pattern);
}
