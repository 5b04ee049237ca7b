#pragma once
// Composes a layer tree into one opaque ARGB32 frame, repainting only the rectangles that
// changed since the last frame. A frame is composed only when something in the tree changed.

#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/CairoHandles.hpp"
#include "platform/ui/layers/Layer.hpp"

#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

class Compositor {
public:
    // A frame of `pixelWidth` x `pixelHeight` for a tree measured in points at `scale`.
    Compositor(int pixelWidth, int pixelHeight, double scale);

    // Paints what changed. False (and nothing painted) when nothing changed.
    bool compose(Layer& root);
    // The pixel rectangles painted by the last compose().
    const std::vector<foundation::Rect>& lastDirtyRects() const { return dirty_; }

    // The frame: pixelWidth x pixelHeight words 0xAARRGGBB, all opaque.
    const std::uint32_t* pixels() const;
    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    graphics::ImagePtr snapshot() const;

    // Painted under every layer.
    foundation::Color clearColor = foundation::Color::black();

private:
    // Where a layer lies inside the rasterised layer above it: its image, the map from the
    // layer's bounds to the image's pixels, whether everything below changed, and the clip of
    // the layers between (image pixels).
    struct RasterWalk {
        Layer::Raster* raster = nullptr;
        foundation::AffineTransform toRaster;
        bool forced = false;
        std::optional<foundation::Rect> clip;
    };
    // `clip`: the window pixels that the layers above the layer leave to it, if they clip.
    void collect(Layer& layer, const foundation::AffineTransform& toWindow, bool visible, bool forced,
                 const std::optional<foundation::Rect>& clip, const RasterWalk& walk);
    // Prepares the image of a rasterised layer for this composition and collects its sublayers.
    void collectRasterised(Layer& layer, const foundation::AffineTransform& toWindow, bool forced,
                           const std::optional<foundation::Rect>& clip);
    void collectInRaster(Layer& layer, const foundation::Rect& extent, bool visible, const RasterWalk& walk);
    void addDirty(const foundation::Rect& r);
    int width_;
    int height_;
    double scale_;
    CairoSurfacePtr frame_;
    std::vector<foundation::Rect> dirty_;
    bool first_ = true;
    std::uint64_t compositions_ = 0;
};

} // namespace ui
