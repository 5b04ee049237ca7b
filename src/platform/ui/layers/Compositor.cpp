#include "platform/ui/layers/Compositor.hpp"

#include "platform/ui/layers/LayerBacking.hpp"
#include "platform/ui/layers/LayerRenderer.hpp"

#include <algorithm>
#include <cmath>
#include <memory>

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
    // A copy, so later frames do not alter the image. ARGB32 rows have no padding, which lets the
    // frame be read as one run of words.
    std::vector<std::uint32_t> words(pixels(), pixels() + static_cast<std::size_t>(width_) * height_);
    return graphics::Image::make(width_, height_, std::move(words), scale_);
}

void Compositor::addDirty(const Rect& r)
{
    // Parts outside the frame are dropped, so an empty dirty_ means nothing visible changed.
    Rect clipped = r.intersection(Rect(0, 0, width_, height_));
    if (!clipped.isEmpty())
        dirty_.push_back(clipped);
}

namespace {

// The whole window pixels a layer covers with opaque paint whatever it holds: an opaque
// background over square bounds, at full opacity, unmasked, not rotated. None for any other.
std::optional<Rect> opaqueCover(const Layer& layer, const AffineTransform& toWindow)
{
    const LayerState& s = layer.presentation();
    if (layer.isHidden() || s.opacity < opaqueOpacity || !s.backgroundColor || s.backgroundColor->alpha < 1
        || layer.cornerRadius() > 0 || layer.mask() || s.bounds.isEmpty() || toWindow.b != 0 || toWindow.c != 0)
        return std::nullopt;
    const Rect r = toWindow.apply(s.bounds);
    const double left = std::ceil(r.minX() - 1e-6), right = std::floor(r.maxX() + 1e-6);
    const double top = std::ceil(r.minY() - 1e-6), bottom = std::floor(r.maxY() + 1e-6);
    if (right <= left || bottom <= top)
        return std::nullopt;
    return Rect(left, top, right - left, bottom - top);
}

// Marks stale in `raster` what a layer and those below it covered in it.
void markRasterRectsStale(Layer& layer, Layer::Raster& raster)
{
    if (const auto& r = layer.compositeRecord().rasterRect)
        raster.markStale(*r);
    for (auto& sub : layer.sublayers())
        markRasterRectsStale(*sub, raster);
}

} // namespace

void Compositor::collect(Layer& layer, const AffineTransform& toWindow, bool visible, bool forced,
                         const std::optional<Rect>& clip, const RasterWalk& walk)
{
    const LayerState& s = layer.presentation();
    visible = visible && !layer.isHidden() && s.opacity > 0;
    Rect extent;
    Rect now;
    if (visible) {
        extent = layer.contentExtent();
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
    if (walk.raster)
        collectInRaster(layer, extent, visible, walk);
    else
        record.rasterRect.reset();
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
    const bool forceBelow = forced || record.subtreeChanged;
    RasterWalk below;
    if (walk.raster) {
        below = walk;
        below.forced = walk.forced || record.subtreeChanged;
        if (layer.masksToBounds()) {
            const Rect bounds = walk.toRaster.apply(s.bounds);
            below.clip = walk.clip ? walk.clip->intersection(bounds) : bounds;
        }
    }
    record.rect = now;
    record.changed = false;
    record.subtreeChanged = false;
    record.changedArea.reset();
    // What shows of the layers below: the window, cut by the bounds of those that clip.
    std::optional<Rect> clipBelow = clip;
    if (visible && layer.masksToBounds()) {
        const Rect bounds = toWindow.apply(s.bounds);
        clipBelow = clip ? clip->intersection(bounds) : bounds;
    }
    if (!walk.raster && visible && layer.shouldRasterize()) {
        collectRasterised(layer, toWindow, forceBelow, clip);
        return;
    }
    const auto& sublayers = layer.sublayers();
    const bool rasterBelow = !walk.raster && visible
        && std::any_of(sublayers.begin(), sublayers.end(), [](const auto& sub) { return sub->shouldRasterize(); });
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        Layer& sub = *sublayers[i];
        const AffineTransform t = sub.transformToSuperlayer();
        RasterWalk subWalk = below;
        if (below.raster)
            subWalk.toRaster = t.concat(below.toRaster);
        std::optional<Rect> subClip = clipBelow;
        if (rasterBelow && sub.shouldRasterize()) {
            // A screen sliding under another shows only beside it.
            Rect shows = clipBelow ? *clipBelow : Rect(0, 0, width_, height_);
            for (std::size_t j = i + 1; j < sublayers.size() && !shows.isEmpty(); ++j) {
                if (auto cover = opaqueCover(*sublayers[j], sublayers[j]->transformToSuperlayer().concat(toWindow)))
                    shows = uncoveredPart(shows, *cover);
            }
            subClip = shows;
        }
        collect(sub, t.concat(toWindow), visible, forceBelow, subClip, subWalk);
    }
}

void Compositor::collectRasterised(Layer& layer, const AffineTransform& toWindow, bool forced,
                                   const std::optional<Rect>& clip)
{
    const LayerState& s = layer.presentation();
    const Rect& b = s.bounds;
    if (!layer.raster())
        layer.setRaster(std::make_unique<Layer::Raster>());
    Layer::Raster& raster = *layer.raster();
    const int width = std::max(0, static_cast<int>(std::ceil(b.width() * scale_ - 1e-6)));
    const int height = std::max(0, static_cast<int>(std::ceil(b.height() * scale_ - 1e-6)));
    const auto& sublayers = layer.sublayers();
    // Sublayers at the end that animate (a view fading out over a screen) would make the image
    // out of date on every frame; they are drawn over it instead.
    std::size_t liveFrom = sublayers.size();
    while (liveFrom > 0 && sublayers[liveFrom - 1]->hasPresentation())
        --liveFrom;
    if (raster.width != width || raster.height != height || raster.scale != scale_ || raster.bounds != b
        || raster.background != s.backgroundColor || raster.cornerRadius != layer.cornerRadius()
        || raster.masksToBounds != layer.masksToBounds()) {
        if (raster.width != width || raster.height != height)
            raster.surface.reset();
        raster.width = width;
        raster.height = height;
        raster.scale = scale_;
        raster.bounds = b;
        raster.background = s.backgroundColor;
        raster.cornerRadius = layer.cornerRadius();
        raster.masksToBounds = layer.masksToBounds();
        raster.markAllStale();
    }
    raster.liveFrom = liveFrom;
    raster.spills = false;
    raster.preparedFor = compositions_;
    RasterWalk walk;
    walk.raster = &raster;
    // What can show of the layers inside: the part of the window the layers above leave, in the
    // image's pixels (the image moves by whole pixels, unscaled), and the image when it clips.
    // Whatever is drawn beyond the image only matters there.
    const foundation::Point origin = toWindow.apply(b.origin);
    Rect shows = Rect(0, 0, width_, height_);
    if (clip)
        shows = shows.intersection(*clip);
    walk.clip = shows.offsetBy(-std::round(origin.x), -std::round(origin.y));
    if (layer.masksToBounds())
        walk.clip = walk.clip->intersection(Rect(0, 0, width, height));
    const AffineTransform toRaster
        = AffineTransform::translation(-b.minX(), -b.minY()).concat(AffineTransform::scale(scale_, scale_));
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        Layer& sub = *sublayers[i];
        const AffineTransform t = sub.transformToSuperlayer();
        RasterWalk subWalk;
        if (i < liveFrom) {
            subWalk = walk;
            subWalk.toRaster = t.concat(toRaster);
        } else {
            // A layer that starts to animate leaves the image: what it covered there is drawn
            // again without it. (One that stops comes in as a layer new to the image.)
            markRasterRectsStale(sub, raster);
        }
        collect(sub, t.concat(toWindow), true, forced, clip, subWalk);
    }
}

void Compositor::collectInRaster(Layer& layer, const Rect& extent, bool visible, const RasterWalk& walk)
{
    Layer::Raster& raster = *walk.raster;
    Layer::CompositeRecord& record = layer.compositeRecord();
    Rect now;
    if (visible) {
        const Rect drawn = walk.toRaster.apply(extent);
        const Rect shows = walk.clip ? drawn.intersection(*walk.clip) : drawn;
        if (!shows.isEmpty()
            && (shows.minX() < -0.5 || shows.minY() < -0.5 || shows.maxX() > raster.width + 0.5
                || shows.maxY() > raster.height + 0.5))
            raster.spills = true;
        now = drawn.insetBy(-2, -2).integral();
    }
    // The same rules as for the window's pixels, in the image's; a layer met here for the first
    // time may have changed while it was drawn elsewhere.
    if (walk.forced || record.changed || !record.rasterRect) {
        if (record.rasterRect)
            raster.markStale(*record.rasterRect);
        raster.markStale(now);
    } else if (record.changedArea) {
        if (visible)
            raster.markStale(walk.toRaster.apply(*record.changedArea).insetBy(-2, -2).integral());
    } else if (*record.rasterRect != now) {
        raster.markStale(*record.rasterRect);
        raster.markStale(now);
    }
    record.rasterRect = now;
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
    ++compositions_;
    collect(root, toWindow, true, false, std::nullopt, RasterWalk{});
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
    LayerRenderer(scale_, compositions_).drawLayer(cr.get(), root);
    cr.reset();
    cairo_surface_flush(frame_.get());
    return true;
}

} // namespace ui
