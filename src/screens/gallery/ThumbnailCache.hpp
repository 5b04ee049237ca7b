#pragma once
// The gallery's made thumbnails, kept so that a grid that appears again (back from colouring, a
// page swiped back) shows them at once.
//
// A thumbnail that a view on screen still holds costs no memory of its own: it is kept whatever
// its size, for as long as that view holds it. Only the ones nobody else holds any more (a page
// that went away, a cell that shows another picture) count against the cache's budget, and the
// least recently used of those go first. So the cache follows what the gallery shows, not the
// number of pictures a session has visited.
//
// Safe to use from any thread.

#include "content/DataManager.hpp"
#include "platform/graphics/Image.hpp"

#include <cstddef>
#include <list>
#include <mutex>

namespace gallery {

class ThumbnailCache {
public:
    explicit ThumbnailCache(std::size_t spareBytes) : spareBytes_(spareBytes) {}

    // The thumbnail of `file` made for `pixelWidth` x `pixelHeight`, or nothing.
    graphics::ImagePtr find(const content::DataManager::ThumbnailFile& file, int pixelWidth, int pixelHeight);
    // Keeps a thumbnail as the most recently used; a newer file of the same picture at the same
    // size replaces the older one's.
    void keep(const content::DataManager::ThumbnailFile& file, int pixelWidth, int pixelHeight,
              graphics::ImagePtr image);
    // The bytes of the thumbnails that only the cache holds.
    std::size_t spareBytes();

private:
    struct Kept {
        content::DataManager::ThumbnailFile file;
        int pixelWidth = 0, pixelHeight = 0;
        graphics::ImagePtr image;
    };
    // Lets go of the least recently used thumbnails that only the cache holds, past the budget.
    void trim();

    const std::size_t spareBytes_;
    std::mutex mutex_;
    std::list<Kept> kept_; // most recently used first
};

} // namespace gallery
