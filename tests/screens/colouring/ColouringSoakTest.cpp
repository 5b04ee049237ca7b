// A deterministic random soak of the colouring screen: thousands of fills, strokes, undos, redos
// and trips back to the gallery and in again, from a fixed seed. Throughout, the temporary
// folder never holds more than the history's 51 snapshots, and once warm the live heap does
// not grow. Under AddressSanitizer the same run also checks every access and, at exit, leaks.

#include "ColouringTestSupport.hpp"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <random>

#if defined(__SANITIZE_ADDRESS__)
#define PAINTPOT_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define PAINTPOT_ASAN 1
#endif
#endif
#ifdef PAINTPOT_ASAN
// The address sanitizer's runtime answers this; GCC ships no header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#endif

using namespace colouring_test;

namespace {

// Bytes in live heap blocks: what the program holds, without the allocator's own reserves (or,
// under AddressSanitizer, its quarantine of freed blocks).
std::size_t liveHeapBytes()
{
#ifdef PAINTPOT_ASAN
    return __sanitizer_get_current_allocated_bytes();
#else
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#endif
}

std::size_t snapshotFiles()
{
    auto names = foundation::FileSystem::listDirectory(foundation::FileSystem::temporaryDirectory());
    return names ? names->size() : 0;
}

class ColouringSoak : public ColouringTest {
protected:
    foundation::Point at(double px, double py)
    {
        auto& canvas = *screen->drawingView;
        return canvas.convertPointToView(
            {px * canvas.bounds().width() / artWidth, py * canvas.bounds().height() / artHeight}, nullptr);
    }
    // A tap with only the frames it needs: the fill or dot and its snapshot are waited for.
    void tap(std::mt19937& random)
    {
        std::uniform_int_distribution<int> x(0, artWidth - 1), y(0, artHeight - 1);
        const foundation::Point p = at(x(random) + 0.5, y(random) + 0.5);
        const long long id = touchId++;
        window->touchesBegan({{id, p}}, dispatch::Clock::now());
        settle(0.02);
        window->touchesEnded({{id, p}}, dispatch::Clock::now());
        settle(0.05);
    }
    void stroke(std::mt19937& random)
    {
        std::uniform_real_distribution<double> x(-2, artWidth + 2), y(-2, artHeight + 2);
        const long long id = touchId++;
        window->touchesBegan({{id, at(x(random), y(random))}}, dispatch::Clock::now());
        for (int i = 0; i < 6; ++i)
            window->touchesMoved({{id, at(x(random), y(random))}}, dispatch::Clock::now());
        window->touchesEnded({{id, at(x(random), y(random))}}, dispatch::Clock::now());
        settle(0.05);
    }
};

} // namespace

TEST_F(ColouringSoak, ThousandsOfRandomActionsKeepTheFolderBoundedAndTheHeapFlat)
{
    constexpr int actions = 3000, warm = 300;
    std::mt19937 random(20261216);
    std::uniform_int_distribution<int> kind(0, 99);
    open();
    std::size_t mostFiles = 0, heapWhenWarm = 0, mostHeap = 0;
    for (int i = 0; i < actions; ++i) {
        const int k = kind(random);
        if (k < 40) {
            screen->didTapFill();
            tap(random);
        } else if (k < 60) {
            screen->didTappen();
            stroke(random);
        } else if (k < 75) {
            screen->undo();
            settle(0.02);
        } else if (k < 88) {
            screen->redo();
            settle(0.02);
        } else if (k < 98) {
            tap(random);
        } else {
            screen->backToGallery(nullptr);
            settle(1.0);
            open();
        }
        const std::size_t files = snapshotFiles();
        mostFiles = std::max(mostFiles, files);
        ASSERT_LE(files, std::size_t(engine::DrawingUndoManager::maxSnapshots)) << "after action " << i;
        ASSERT_LE(engine::DrawingUndoManager::shared().snapshots().size(),
                  std::size_t(engine::DrawingUndoManager::maxSnapshots));
        if (i == warm)
            heapWhenWarm = liveHeapBytes();
        if (i > warm)
            mostHeap = std::max(mostHeap, liveHeapBytes());
    }
    std::printf("soak: %d actions, at most %zu snapshot files, live heap %.1f MB when warm, at most %.1f MB after\n",
                actions, mostFiles, heapWhenWarm / 1048576.0, mostHeap / 1048576.0);
    // Growth beyond a little slack (allocator and cache churn) would be a leak of pictures,
    // views or snapshots, each of which repeats thousands of times here.
    EXPECT_LT(mostHeap, heapWhenWarm + (std::size_t(4) << 20));
}
