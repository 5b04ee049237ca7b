/*
 * Serves a thumbnail from the cache when it can. On a miss the file is decoded, shrunk and kept on
 * the serial queue, and the result then goes to the main queue, so the caller's completion does
 * not run on the worker.
 */
#include "screens/gallery/ThumbnailLoader.hpp"

#include "platform/dispatch/MainQueue.hpp"
#include "platform/graphics/BitmapContext.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

namespace gallery {

ThumbnailLoader& ThumbnailLoader::shared()
{
    static ThumbnailLoader* loader = new ThumbnailLoader();
    return *loader;
}

ThumbnailLoader::ThumbnailLoader(std::size_t spareBytes) : cache_(spareBytes)
{
}

bool ThumbnailLoader::load(const content::DataManager::ThumbnailFile& file, int pixelWidth, int pixelHeight,
                           Completion done)
{
    if (auto image = cache_.find(file, pixelWidth, pixelHeight)) {
        done(std::move(image));
        return true;
    }
    queue_.async([this, file, pixelWidth, pixelHeight, done = std::move(done)]() mutable {
        graphics::ImagePtr image
            = shrunk(content::DataManager::decodeThumbnail(file, pixelWidth, pixelHeight), pixelWidth, pixelHeight);
        // The cache ignores a null image, so a file that failed to decode is tried again at the
        // next request.
        cache_.keep(file, pixelWidth, pixelHeight, image);
        dispatch::MainQueue::shared().async([image = std::move(image), done = std::move(done)] { done(image); });
    });
    return false;
}

graphics::ImagePtr ThumbnailLoader::shrunk(const graphics::ImagePtr& image, int pixelWidth, int pixelHeight)
{
    if (!image || pixelWidth <= 0 || pixelHeight <= 0)
        return image;
    // The tighter side decides: 2048 x 2048 into 300 x 400 gives 300 / 2048, so 300 x 300. At
    // scale 2 the new scale is about 0.29, which still makes 1024 points a side.
    const double factor
        = std::min(double(pixelWidth) / image->pixelWidth(), double(pixelHeight) / image->pixelHeight());
    if (factor >= 1)
        return image;
    const int w = std::max(1, static_cast<int>(std::lround(image->pixelWidth() * factor)));
    // Keeps a very thin picture from rounding down to no pixels.
    const int h = std::max(1, static_cast<int>(std::lround(image->pixelHeight() * factor)));
    graphics::BitmapContext context(w, h);
    context.drawImage(*image, foundation::Rect(0, 0, w, h), graphics::BlendMode::Copy);
    // The same size in points: the cell lays the picture out exactly as before.
    return context.makeImage(image->scale() * w / image->pixelWidth());
}

} // namespace gallery
