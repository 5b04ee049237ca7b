#pragma once
// Memory kept for the compositor's biggest images: the group a translucent layer is drawn in
// before it is blended, and the copy of a big picture resampled to the screen. Made fresh, such
// an image is megabytes of memory never touched before, and on a virtual machine that first
// touch is what costs: 15 to 20 ms of page faults for a full-screen image at 2x, large pages
// or not, against 1 to 3 ms to draw it. The window's backend reserves a few full-screen blocks
// at start-up, and images made here land in a free one.

#include "platform/ui/layers/CairoHandles.hpp"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace ui {

class SurfacePool {
public:
    static SurfacePool& shared();

    // An ARGB32 image of `width` x `height` pixels. In a free kept block when one is big enough,
    // and then its pixels are whatever was there before: the caller paints every pixel it will
    // read. Otherwise a new cleared image from cairo. The block is free again once the surface
    // is destroyed.
    CairoSurfacePtr take(int width, int height);

    // Keeps `count` more blocks of `bytes` each and touches every page of them now.
    void reserve(std::size_t bytes, int count);
    // Forgets the blocks nobody holds.
    void clear();

private:
    struct Block {
        std::unique_ptr<std::uint32_t[]> words;
        std::size_t bytes = 0;
        bool busy = false;
    };
    static void giveBack(void* block);
    std::mutex mutex_;
    std::vector<std::unique_ptr<Block>> blocks_;
};

} // namespace ui
