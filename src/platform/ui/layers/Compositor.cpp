#include "platform/ui/layers/Compositor.hpp"

#include "platform/ui/layers/LayerRenderer.hpp"

#include <algorithm>

namespace ui {

using foundation::AffineTransform;
using foundation::Rect;

Compositor::Compositor(int pixelWidth, int pixelHeight, double scale)
    : width_(pixelWidth), height_(pixelHeight), scale_(scale),
      frame_(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixelWidth, pixelHeight))
{
}

const std::uint32_t* Compositor::pixels() const
{
    return reinterpret_cast<const std::uint32_t*>(cairo_image_surface_get_data(frame_.get()));
}

graphics::ImagePtr Compositor::snapshot() const
{
    std::vector<std::uint32_t> words(pixels(), pixels() + static_cast<std::size_t>(width_) * height_);
    return graphics::Image::make(width_, height_, std::move(words), scale_);
}

void Compositor::addDirty(const Rect& r)
{
    Rect clipped = r.intersection(Rect(0, 0, width_, height_));
    if (!clipped.isEmpty())
        dirty_.push_back(clipped);
}

void Compositor::collect(Layer& layer, const AffineTransform& toWindow, bool visible, bool forced)
{
    const LayerState& s = layer.presentation();
    visible = visible && !layer.isHidden() && s.opacity > 0;
    Rect now;
    if (visible) {
        Rect extent = layer.contentExtent();
        double pad = 2;
        if (layer.shadowOpacity() > 0) {
            Rect shadow = layer.shadowPath() ? layer.shadowPath()->boundingBox() : extent;
            double reach = layer.shadowRadius() * 1.5 + 2;
            shadow = shadow.offsetBy(layer.shadowOffset().width, layer.shadowOffset().height).insetBy(-reach, -reach);
            extent = extent.united(shadow);
        }
        now = toWindow.apply(extent).insetBy(-pad, -pad).integral();
    }
    Layer::CompositeRecord& record = layer.compositeRecord();
    // The first and last branches add the same two rectangles, for different reasons.
    if (forced || record.changed) { // NOLINT(bugprone-branch-clone)
        addDirty(record.rect);
        addDirty(now);
    } else if (record.changedArea) {
        // A part changed and whatever the layer grew by lies inside that part.
        if (visible)
            addDirty(toWindow.apply(*record.changedArea).insetBy(-2, -2).integral());
    } else if (record.rect != now) {
        addDirty(record.rect);
        addDirty(now);
    }
    bool forceBelow = forced || record.subtreeChanged;
    record = {now, false, false, std::nullopt};
    for (auto& sub : layer.sublayers())
        collect(*sub, sub->transformToSuperlayer().concat(toWindow), visible, forceBelow);
}

bool Compositor::compose(Layer& root)
{
    dirty_.clear();
    if (!root.treeNeedsComposite() && !first_)
        return false;
    root.setTreeNeedsComposite(false);
    for (const Rect& r : root.takeUncoveredRects())
        addDirty(r);
    AffineTransform toWindow = root.transformToSuperlayer().concat(AffineTransform::scale(scale_, scale_));
    collect(root, toWindow, true, false);
    if (first_) {
        dirty_.assign(1, Rect(0, 0, width_, height_));
        first_ = false;
    }
    if (dirty_.empty())
        return false;
    // Many small rectangles cost more in clipping than they save; past a handful, or when
    // they cover most of their bounding box anyway, paint the box.
    Rect box;
    double area = 0;
    for (const Rect& r : dirty_) {
        box = box.united(r);
        area += r.width() * r.height();
    }
    if (dirty_.size() > 12 || area > 0.7 * box.width() * box.height())
        dirty_.assign(1, box);

    CairoPtr cr(cairo_create(frame_.get()));
    for (const Rect& r : dirty_)
        cairo_rectangle(cr.get(), r.minX(), r.minY(), r.width(), r.height());
    cairo_clip(cr.get());
    // A root that paints an opaque background over the whole frame (the window) covers what the
    // clear would paint; at 4K the clear is a millisecond of every full frame.
    const LayerState& rs = root.presentation();
    const bool rootCovers = !root.isHidden() && rs.opacity >= 1 && rs.backgroundColor && rs.backgroundColor->alpha >= 1
        && root.cornerRadius() <= 0 && !root.mask() && toWindow.b == 0 && toWindow.c == 0
        && toWindow.apply(rs.bounds).intersection(Rect(0, 0, width_, height_)) == Rect(0, 0, width_, height_);
    if (!rootCovers) {
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_set_source_rgb(cr.get(), clearColor.red, clearColor.green, clearColor.blue);
        cairo_paint(cr.get());
    }
    cairo_set_operator(cr.get(), CAIRO_OPERATOR_OVER);
    cairo_matrix_t m{toWindow.a, toWindow.b, toWindow.c, toWindow.d, toWindow.tx, toWindow.ty};
    cairo_set_matrix(cr.get(), &m);
    LayerRenderer(scale_).drawLayer(cr.get(), root);
    cr.reset();
    cairo_surface_flush(frame_.get());
    return true;
}

} // namespace ui
