#pragma once
// Paints a layer tree with cairo: the one place that knows how every layer property looks.
// Used by the compositor for the window frame and by image rendering of a view's layer.

#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/Layer.hpp"
#include "platform/ui/layers/LayerImage.hpp"

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace ui {

class LayerRenderer {
public:
    // `scale` is the device pixels per point of the target, used for backing stores of
    // custom drawing and for the size of shadow blurs.
    explicit LayerRenderer(double scale) : scale_(scale) {}
    // For the compositor's frame `composition`: rasterised layers it prepared for that frame are
    // painted from their kept images.
    LayerRenderer(double scale, std::uint64_t composition) : scale_(scale), composition_(composition) {}

    // Draws `layer` in its own bounds space (the caller has set up the transform to it),
    // with its shadow, opacity and mask, and everything below it.
    void drawLayer(cairo_t* cr, Layer& layer);

private:
    // Draws a sublayer where its superlayer places it.
    void drawSublayer(cairo_t* cr, Layer& sub);
    // `alpha` is the layer's opacity when it is folded into the painting of its contents. Only
    // the first `sublayerCount` sublayers are drawn.
    void drawBody(cairo_t* cr, Layer& layer, double alpha = 1, std::size_t sublayerCount = SIZE_MAX);
    // Paints a rasterised layer from its kept image, first drawing again what of it is out of
    // date where the clip shows it, then its live sublayers over it. False, with nothing drawn,
    // when the layer cannot be painted so.
    bool drawRasterised(cairo_t* cr, Layer& layer);
    void drawContents(cairo_t* cr, Layer& layer, const LayerState& s, double alpha);
    void drawShadow(cairo_t* cr, Layer& layer);
    // Draws the layer's shadow and body apart, in an image from the surface pool, and blends
    // that at `opacity`. False, with nothing drawn, when cairo cannot make the image.
    bool drawApart(cairo_t* cr, Layer& layer, bool shadowed, double opacity);
    // Paints a layer that shows only an opaque background colour and a contents image inside
    // its bounds at `opacity`, from a kept copy of the two. False, with nothing drawn, for any
    // other layer, or under a rotation.
    bool drawImageOverColor(cairo_t* cr, Layer& layer, double opacity);
    // Brings the backing store of custom drawing up to date for what `cr`'s clip shows.
    void updateBacking(cairo_t* cr, Layer& layer);
    double scale_;
    std::uint64_t composition_ = 0;
};

// Adds the rounded rectangle of a layer's shape to the current path.
void addRoundedRect(cairo_t* cr, const foundation::Rect& r, double radius);

// The opacity from which cairo paints fully opaque (it takes an alpha this close to 1 for 1): what
// a layer at least this opaque covers does not show. A view fading out covers all on its first frame.
constexpr double opaqueOpacity = double(0xff00) / double(0xffff);

// What of `box` lies outside `cover`, when that is one rectangle (cover takes all of box, or a
// strip off one of its sides); else all of box.
foundation::Rect uncoveredPart(const foundation::Rect& box, const foundation::Rect& cover);

// Blurs the alpha of an A8 surface in place with three box passes (close to a Gaussian of
// standard deviation `sigma` pixels).
void blurAlpha(cairo_surface_t* a8, double sigma);

} // namespace ui
