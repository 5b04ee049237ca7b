#pragma once
// The cairo context behind a BitmapContext, for platform code that renders through cairo
// directly (the layer tree, text). Layers above the platform never include this header.
// After drawing through it, call cairo_surface_flush on its target before reading data().

#include "platform/graphics/BitmapContext.hpp"

#include <cairo.h>

namespace graphics {

cairo_t* cairo(BitmapContext& context);

} // namespace graphics
