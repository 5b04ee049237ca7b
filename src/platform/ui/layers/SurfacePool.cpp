/*
 * Hands out cairo images laid over reusable memory blocks. take wraps the smallest free block that
 * fits and marks it busy, and cairo calls giveBack when the surface is destroyed, which frees the
 * block for a later take. One mutex guards the block list and the busy flags.
 */
#include "platform/ui/layers/SurfacePool.hpp"

#include <algorithm>
#include <cstring>

namespace ui {

namespace {

// cairo tells user data apart by the address of the key, so its contents do not matter.
const cairo_user_data_key_t blockKey{};

} // namespace

SurfacePool& SurfacePool::shared()
{
    // Never destroyed: a layer kept by another static object may give its image back after
    // the end of main, and its block must still be there.
    static SurfacePool* pool = new SurfacePool;
    return *pool;
}

CairoSurfacePtr SurfacePool::take(int width, int height)
{
    if (width > 0 && height > 0) {
        const std::size_t bytes = std::size_t(width) * std::size_t(height) * 4;
        std::lock_guard lock(mutex_);
        Block* best = nullptr;
        for (auto& b : blocks_) {
            if (!b->busy && b->bytes >= bytes && (!best || b->bytes < best->bytes))
                best = b.get();
        }
        if (best) {
            CairoSurfacePtr surface(cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(best->words.get()), CAIRO_FORMAT_ARGB32, width, height, width * 4));
            if (cairo_surface_set_user_data(surface.get(), &blockKey, best, &SurfacePool::giveBack)
                == CAIRO_STATUS_SUCCESS) {
                // Set only once giveBack is attached, since nothing else would free the block
                // again.
                best->busy = true;
                return surface;
            }
        }
    }
    return CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height));
}

void SurfacePool::giveBack(void* block)
{
    SurfacePool& pool = shared();
    std::lock_guard lock(pool.mutex_);
    static_cast<Block*>(block)->busy = false;
}

void SurfacePool::reserve(std::size_t bytes, int count)
{
    // Rounds up to whole words: 10 bytes become 3 words, kept as 12 bytes.
    const std::size_t words = (bytes + 3) / 4;
    for (int i = 0; i < count; ++i) {
        auto block = std::make_unique<Block>();
        block->words.reset(new (std::nothrow) std::uint32_t[words]);
        if (!block->words)
            return;
        std::memset(block->words.get(), 0, words * 4);
        block->bytes = words * 4;
        std::lock_guard lock(mutex_);
        blocks_.push_back(std::move(block));
    }
}

void SurfacePool::clear()
{
    std::lock_guard lock(mutex_);
    // Busy blocks stay because live surfaces still point into their memory.
    std::erase_if(blocks_, [](const std::unique_ptr<Block>& b) { return !b->busy; });
}

} // namespace ui
