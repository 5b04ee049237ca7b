#pragma once
// Makes the gallery's thumbnails off the main thread. A thumbnail's file is a picture at the
// line art's full size (2048 pixels a side on a 2x tablet); decoding it and shrinking it to its
// cell on every frame that shows a new cell stalled the screen for tens of milliseconds a cell.
// The loader decodes on a queue of its own, shrinks the picture once to the pixel size its cell
// shows it at, and keeps it (ThumbnailCache), so a gallery that appears again (back from
// colouring, a page swiped back) shows them at once.
//
// Called on the main thread.

#include "content/DataManager.hpp"
#include "platform/dispatch/SerialQueue.hpp"
#include "platform/graphics/Image.hpp"
#include "screens/gallery/ThumbnailCache.hpp"

#include <cstddef>
#include <functional>

namespace gallery {

class ThumbnailLoader {
public:
    // The loader the gallery uses; never destroyed, like the other app-wide queues.
    static ThumbnailLoader& shared();
    // Beside the thumbnails on screen, about one grid's worth of a tablet's at 2x is kept for
    // the views that let go of theirs.
    explicit ThumbnailLoader(std::size_t spareBytes = 8u << 20);

    using Completion = std::function<void(graphics::ImagePtr)>;
    // The thumbnail of `file` shrunk to fit `pixelWidth` x `pixelHeight` (never enlarged), with
    // the same size in points as the file's picture. A kept one is handed to `done` at once;
    // otherwise `done` runs on the main queue once it is made, with nothing when it does not
    // decode. Returns true when `done` has already run.
    bool load(const content::DataManager::ThumbnailFile& file, int pixelWidth, int pixelHeight, Completion done);

    // Shrinks `image` to fit the pixel size, keeping its size in points; any thread.
    static graphics::ImagePtr shrunk(const graphics::ImagePtr& image, int pixelWidth, int pixelHeight);

private:
    ThumbnailCache cache_;
    dispatch::SerialQueue queue_{"thumbnails"};
};

} // namespace gallery
