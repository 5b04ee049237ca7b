#pragma once
// An off-screen bitmap of opaque picture words with a snapshot image of it. The square of the
// colour picker owns two and paints one at a time on its worker thread; the owner creates and
// resizes them on the main thread and never while a paint is running.

#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/Image.hpp"

#include <cstdint>
#include <memory>

namespace picker {

class PickerImage {
public:
    // Stores the size and creates the context at once. Both sizes must be at least 1.
    PickerImage(int pixelWidth, int pixelHeight);

    // Creates the context for the current `width` x `height`, replacing the old one, and takes
    // a snapshot of the fresh (transparent) pixels. The owner resizes by changing `width` and
    // `height` and then calling this. A size below 1 is a programming error and stops the program.
    void makeContext();

    // Paints the saturation and brightness square of `hue` over every pixel and takes a new
    // snapshot. Every pixel is opaque, so `alpha` plays no part; it is accepted so that callers
    // can hand over the whole colour they are painting for.
    void paintSaturationBrightness(double hue, double alpha);

    // Snapshot taken after the last paint (or after the context was made).
    graphics::ImagePtr image;
    int width = 0;
    int height = 0;
    std::unique_ptr<graphics::BitmapContext> imageContext;
    // The context's pixel memory, valid while `imageContext` lives.
    std::uint32_t* imageData = nullptr;
};

} // namespace picker
