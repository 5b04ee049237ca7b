#include "screens/gallery/ThumbnailCache.hpp"

#include <utility>

namespace gallery {

namespace {

std::size_t bytesOf(const graphics::Image& image)
{
    return image.pixels().size() * sizeof(std::uint32_t);
}

} // namespace

graphics::ImagePtr ThumbnailCache::find(const content::DataManager::ThumbnailFile& file, int pixelWidth,
                                        int pixelHeight)
{
    std::lock_guard guard(mutex_);
    // Views let go of thumbnails between two calls; what they let go of is counted now.
    trim();
    for (auto it = kept_.begin(); it != kept_.end(); ++it) {
        if (it->file == file && it->pixelWidth == pixelWidth && it->pixelHeight == pixelHeight) {
            kept_.splice(kept_.begin(), kept_, it);
            return it->image;
        }
    }
    return nullptr;
}

void ThumbnailCache::keep(const content::DataManager::ThumbnailFile& file, int pixelWidth, int pixelHeight,
                          graphics::ImagePtr image)
{
    if (!image)
        return;
    std::lock_guard guard(mutex_);
    kept_.remove_if([&](const Kept& k) {
        return k.file.lineArt == file.lineArt && k.pixelWidth == pixelWidth && k.pixelHeight == pixelHeight;
    });
    kept_.push_front({file, pixelWidth, pixelHeight, std::move(image)});
    trim();
}

std::size_t ThumbnailCache::spareBytes()
{
    std::lock_guard guard(mutex_);
    std::size_t bytes = 0;
    for (const Kept& k : kept_)
        if (k.image.use_count() == 1)
            bytes += bytesOf(*k.image);
    return bytes;
}

void ThumbnailCache::trim()
{
    // The most recent thumbnail stays even past the budget: it is the one just asked for.
    std::size_t bytes = 0;
    for (auto it = kept_.begin(); it != kept_.end();) {
        // A count of one is the cache's own reference: no view holds the picture.
        if (it->image.use_count() == 1) {
            bytes += bytesOf(*it->image);
            if (bytes > spareBytes_ && it != kept_.begin()) {
                bytes -= bytesOf(*it->image);
                it = kept_.erase(it);
                continue;
            }
        }
        ++it;
    }
}

} // namespace gallery
