#pragma once
// A layer tree rendered into an image, for snapshots of views (saving, sharing, thumbnails).

#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/Layer.hpp"

namespace ui {

// Renders `layer` (in its own bounds space, from the bounds' origin) into a new image of
// `size` points at `scale`. An opaque image starts black, so whatever the layer leaves
// uncovered or clips away comes out black; otherwise it starts transparent.
graphics::ImagePtr renderLayerToImage(Layer& layer, foundation::Size size, double scale, bool opaque);

} // namespace ui
