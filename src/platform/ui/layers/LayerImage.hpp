#pragma once
// A layer tree rendered into an image, for snapshots of views (saving, sharing, thumbnails).

#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/Layer.hpp"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace ui {

// Renders `layer` (in its own bounds space, from the bounds' origin) into a new image of
// `size` points at `scale`. An opaque image starts black, so whatever the layer leaves
// uncovered or clips away comes out black; otherwise it starts transparent. `buffer`'s memory
// is drawn into when it has room for the image (its contents do not matter): memory touched
// before costs no page faults.
graphics::ImagePtr renderLayerToImage(Layer& layer, foundation::Size size, double scale, bool opaque,
                                      std::vector<std::uint32_t> buffer = {});

// The number of pixels renderLayerToImage makes for `size` points at `scale`.
std::size_t renderedPixelCount(foundation::Size size, double scale);

} // namespace ui
