#pragma once
// Composes a layer tree into one opaque ARGB32 frame, repainting only the rectangles that
// changed since the last frame. A frame is composed only when something in the tree changed.

#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/CairoHandles.hpp"
#include "platform/ui/layers/Layer.hpp"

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
    void collect(Layer& layer, const foundation::AffineTransform& toWindow, bool visible, bool forced);
    void addDirty(const foundation::Rect& r);
    int width_;
    int height_;
    double scale_;
    CairoSurfacePtr frame_;
    std::vector<foundation::Rect> dirty_;
    bool first_ = true;
};

} // namespace ui
