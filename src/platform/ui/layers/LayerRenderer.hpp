#pragma once
// Paints a layer tree with cairo: the one place that knows how every layer property looks.
// Used by the compositor for the window frame and by image rendering of a view's layer.

#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/Layer.hpp"
#include "platform/ui/layers/LayerImage.hpp"

#include <cairo.h>

namespace ui {

class LayerRenderer {
public:
    // `scale` is the device pixels per point of the target, used for backing stores of
    // custom drawing and for the size of shadow blurs.
    explicit LayerRenderer(double scale) : scale_(scale) {}

    // Draws `layer` in its own bounds space (the caller has set up the transform to it),
    // with its shadow, opacity and mask, and everything below it.
    void drawLayer(cairo_t* cr, Layer& layer);

private:
    // `alpha` is the layer's opacity when it is folded into the painting of its contents.
    void drawBody(cairo_t* cr, Layer& layer, double alpha = 1);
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
};

// Adds the rounded rectangle of a layer's shape to the current path.
void addRoundedRect(cairo_t* cr, const foundation::Rect& r, double radius);

// Blurs the alpha of an A8 surface in place with three box passes (close to a Gaussian of
// standard deviation `sigma` pixels).
void blurAlpha(cairo_surface_t* a8, double sigma);

} // namespace ui
