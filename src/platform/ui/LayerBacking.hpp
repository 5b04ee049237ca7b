#pragma once
// Renderer-private storage hung on layers: the backing store of custom drawing and the
// contents image wrapped as a cairo surface.

#include "platform/graphics/Image.hpp"
#include "platform/ui/CairoHandles.hpp"
#include "platform/ui/Layer.hpp"

namespace ui {

struct Layer::Backing {
    CairoSurfacePtr surface;
    int width = 0;
    int height = 0;
    double scale = 1;
};

struct Layer::SurfaceCache {
    graphics::ImagePtr image;
    CairoSurfacePtr surface;
};

// Wraps an immutable image's words as a cairo surface without copying; the surface must not
// outlive the image and is never drawn into.
CairoSurfacePtr surfaceForImage(const graphics::Image& image);

} // namespace ui
