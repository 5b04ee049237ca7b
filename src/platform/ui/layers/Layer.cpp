/*
 * Keeps a tree of drawable nodes and records what must be repainted when one of them changes. Most
 * setters compare, store the value, and end by marking the layer's own pixels, an area, or the
 * whole subtree. Animatable values go to the model and also to the presentation copy while there
 * is one. Each mark climbs through superlayers and mask owners to raise a flag on the root.
 * Parents own children, which point back with raw pointers that insertion, removal, masking and
 * destruction must keep in step.
 */
#include "platform/ui/layers/Layer.hpp"

#include "platform/ui/layers/LayerBacking.hpp"

#include <algorithm>

namespace ui {

using foundation::AffineTransform;
using foundation::Point;
using foundation::Rect;

Layer::Layer() = default;

// Sublayers and the mask are shared and may outlive this layer, so their raw pointers back are
// cleared lest rootLayer follow them into freed memory.
Layer::~Layer()
{
    for (auto& sub : sublayers_)
        sub->superlayer_ = nullptr;
    if (mask_)
        mask_->maskOwner_ = nullptr;
}

void Layer::setBounds(const Rect& r)
{
    if (model_.bounds == r)
        return;
    model_.bounds = r;
    if (presentation_)
        presentation_->bounds = r;
    // A new size needs a new backing image for custom drawing.
    if (delegate_)
        needsDisplay_ = true;
    markSubtreeChanged();
}

void Layer::setPosition(Point p)
{
    if (model_.position == p)
        return;
    model_.position = p;
    if (presentation_)
        presentation_->position = p;
    markSubtreeChanged();
}

void Layer::setTransform(const AffineTransform& t)
{
    if (model_.transform == t)
        return;
    model_.transform = t;
    if (presentation_)
        presentation_->transform = t;
    markSubtreeChanged();
}

// Gives the geometry that was set, not what an animation shows. Untransformed bounds (0, 0, 100,
// 50) at position (200, 100) give (150, 75, 100, 50).
Rect Layer::frame() const
{
    return transformToSuperlayerModel().apply(model_.bounds);
}

void Layer::setFrame(const Rect& r)
{
    // Only the untransformed case is well defined; with a transform the size is kept as the
    // bounds and the centre follows the frame's centre, which is what callers expect.
    Rect b = model_.bounds;
    if (model_.transform.isIdentity())
        b.size = r.size;
    // The bounds origin is left alone, so a scrolled layer keeps its offset.
    setBounds(b);
    setPosition(r.center());
}

void Layer::setOpacity(double o)
{
    // Clamped before the comparison, so asking for 1.5 on an opaque layer repaints nothing.
    o = std::clamp(o, 0.0, 1.0);
    if (model_.opacity == o)
        return;
    model_.opacity = o;
    if (presentation_)
        presentation_->opacity = o;
    markSubtreeChanged();
}

void Layer::setBackgroundColor(std::optional<foundation::Color> c)
{
    if (model_.backgroundColor == c)
        return;
    model_.backgroundColor = c;
    if (presentation_)
        presentation_->backgroundColor = c;
    markChanged();
}

void Layer::setHidden(bool h)
{
    if (hidden_ == h)
        return;
    hidden_ = h;
    markSubtreeChanged();
}

void Layer::setCornerRadius(double r)
{
    if (cornerRadius_ == r)
        return;
    cornerRadius_ = r;
    markSubtreeChanged();
}

void Layer::setMasksToBounds(bool m)
{
    if (masksToBounds_ == m)
        return;
    masksToBounds_ = m;
    markSubtreeChanged();
}

void Layer::setBorderWidth(double w)
{
    if (borderWidth_ == w)
        return;
    borderWidth_ = w;
    markChanged();
}

void Layer::setBorderColor(const foundation::Color& c)
{
    if (borderColor_ == c)
        return;
    borderColor_ = c;
    markChanged();
}

// The shadow setters do not compare with the old value, so each call marks the subtree even when
// nothing differs.
void Layer::setShadowColor(const foundation::Color& c)
{
    shadowColor_ = c;
    markSubtreeChanged();
}

void Layer::setShadowOpacity(double o)
{
    shadowOpacity_ = std::clamp(o, 0.0, 1.0);
    markSubtreeChanged();
}

void Layer::setShadowRadius(double r)
{
    shadowRadius_ = std::max(0.0, r);
    markSubtreeChanged();
}

void Layer::setShadowOffset(foundation::Size s)
{
    shadowOffset_ = s;
    markSubtreeChanged();
}

void Layer::setShadowPath(std::optional<graphics::Path> p)
{
    shadowPath_ = std::move(p);
    markSubtreeChanged();
}

void Layer::setContents(std::shared_ptr<const graphics::Image> image)
{
    if (contents_ == image)
        return;
    // The outgoing image stays wrapped, since a cross-fade may start from it next.
    if (surfaceCache_) {
        // Must run before contents_ is replaced, as the old pointer names the entry to keep. A
        // null image drops the whole cache.
        if (image)
            surfaceCache_->keepOnly(contents_.get());
        else
            surfaceCache_.reset();
    }
    contents_ = std::move(image);
    markChanged();
}

void Layer::setContents(std::shared_ptr<const graphics::Image> image, const Rect& changedPixels, bool fadeFollows)
{
    // A partial redraw needs two images of equal pixel size stretched to the bounds, and no fade
    // mixing in another picture.
    if (!image || !contents_ || fade_ || gravity_ != ContentsGravity::Resize
        || image->pixelWidth() != contents_->pixelWidth() || image->pixelHeight() != contents_->pixelHeight()) {
        setContents(std::move(image));
        return;
    }
    if (contents_ == image)
        return;
    if (surfaceCache_)
        surfaceCache_->derive(contents_.get(), image, changedPixels, fadeFollows);
    contents_ = std::move(image);
    markChangedIn(boundsForContentsPixels(changedPixels));
}

// Scales each axis separately. With bounds (0, 0, 100, 50) and a 200 by 100 image both factors are
// 0.5, so pixels (20, 10, 40, 20) become (10, 5, 20, 10). Without a usable image size the answer
// is the whole bounds, which also avoids dividing by zero.
Rect Layer::boundsForContentsPixels(const Rect& pixels) const
{
    const Rect b = bounds();
    if (!contents_ || contents_->pixelWidth() <= 0 || contents_->pixelHeight() <= 0)
        return b;
    const double sx = b.width() / contents_->pixelWidth();
    const double sy = b.height() / contents_->pixelHeight();
    return Rect(b.minX() + pixels.minX() * sx, b.minY() + pixels.minY() * sy, pixels.width() * sx,
                pixels.height() * sy);
}

void Layer::setContentsGravity(ContentsGravity g)
{
    if (gravity_ == g)
        return;
    gravity_ = g;
    markChanged();
}

void Layer::setMask(std::shared_ptr<Layer> m)
{
    if (mask_ == m)
        return;
    if (mask_)
        mask_->maskOwner_ = nullptr;
    mask_ = std::move(m);
    if (mask_) {
        // The mask first gives up its place among sublayers; otherwise rootLayer would follow that
        // superlayer and miss this owner.
        mask_->removeFromSuperlayer();
        mask_->maskOwner_ = this;
    }
    markSubtreeChanged();
}

void Layer::setNeedsDisplay()
{
    needsDisplay_ = true;
    markChanged();
}

void Layer::addSublayer(std::shared_ptr<Layer> layer)
{
    insertSublayer(std::move(layer), sublayers_.size());
}

void Layer::insertSublayer(std::shared_ptr<Layer> layer, std::size_t index)
{
    if (!layer || layer.get() == this)
        return;
    // The argument, taken by value, keeps the layer alive while it moves from its old place.
    if (layer->superlayer_ == this) {
        auto it = std::find(sublayers_.begin(), sublayers_.end(), layer);
        std::size_t old = static_cast<std::size_t>(it - sublayers_.begin());
        sublayers_.erase(it);
        // The index counts places before the removal. In A, B, C, moving A to 2 erases place 0,
        // lowers the index to 1 and gives B, A, C.
        if (old < index)
            --index;
    } else {
        layer->removeFromSuperlayer();
    }
    index = std::min(index, sublayers_.size());
    sublayers_.insert(sublayers_.begin() + static_cast<std::ptrdiff_t>(index), layer);
    layer->superlayer_ = this;
    layer->markSubtreeChanged();
}

static void collectRasterRects(Layer& layer, Layer::Raster& raster)
{
    if (const auto& r = layer.compositeRecord().rasterRect)
        raster.markStale(*r);
    for (auto& sub : layer.sublayers())
        collectRasterRects(*sub, raster);
}

static void collectCoveredRects(Layer& layer, std::vector<Rect>& out)
{
    if (!layer.compositeRecord().rect.isEmpty())
        out.push_back(layer.compositeRecord().rect);
    for (auto& sub : layer.sublayers())
        collectCoveredRects(*sub, out);
}

void Layer::removeFromSuperlayer()
{
    Layer* parent = superlayer_;
    if (!parent)
        return;
    // The pixels the layer covered must be painted again without it.
    parent->markSubtreeChanged();
    // The rectangles come from the records of the last composition, which still say where the
    // layer was painted.
    std::vector<Rect>& uncovered = parent->rootLayer()->uncovered_;
    collectCoveredRects(*this, uncovered);
    // Inside a rasterised layer, its image must be drawn again where the layer was, too.
    Layer::Raster* raster = nullptr;
    // The walk does not stop at the first match, so the outermost rasterised ancestor with a
    // raster is the one marked.
    for (Layer* up = parent; up; up = up->superlayer_) {
        if (up->shouldRasterize_ && up->raster_)
            raster = up->raster_.get();
    }
    if (raster)
        collectRasterRects(*this, *raster);
    // Erasing from the list may drop the last owner while members are still used below. This needs
    // the layer to be held by a shared_ptr.
    auto keep = shared_from_this();
    auto& list = parent->sublayers_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& l) { return l.get() == this; }), list.end());
    superlayer_ = nullptr;
    // A faded-out layer (the loading screen) gives its full-screen copy back to the pool.
    if (surfaceCache_)
        surfaceCache_->overBackground.reset();
}

void Layer::bringSublayerToFront(Layer* layer)
{
    auto it = std::find_if(sublayers_.begin(), sublayers_.end(), [layer](auto& l) { return l.get() == layer; });
    if (it == sublayers_.end() || it + 1 == sublayers_.end())
        return;
    auto keep = *it;
    sublayers_.erase(it);
    sublayers_.push_back(keep);
    keep->markSubtreeChanged();
}

// The first call copies the model, so properties an animation leaves alone keep their set values.
// Each call marks the subtree, since writes through the returned reference go unseen here. The
// reference is good until clearPresentation.
LayerState& Layer::mutablePresentation()
{
    if (!presentation_)
        presentation_ = model_;
    markSubtreeChanged();
    return *presentation_;
}

void Layer::clearPresentation()
{
    if (!presentation_)
        return;
    presentation_.reset();
    markSubtreeChanged();
}

void Layer::setContentsFade(std::optional<ContentsFade> f)
{
    // A fade between two pictures that differ only inside an area redraws only that area, from
    // its start (the outgoing picture, which the layer showed) to its end (the contents).
    const ContentsFade* known = f ? &*f : fade_ ? &*fade_ : nullptr;
    std::optional<Rect> area;
    if (known && known->area && known->to == contents_ && gravity_ == ContentsGravity::Resize)
        area = known->area;
    // Swapping one fade for a different one can change pixels outside the new area, so the whole
    // layer is marked; a mere step in progress keeps the small area.
    if (f && fade_ && (f->from != fade_->from || f->to != fade_->to || f->area != fade_->area))
        area.reset();
    fade_ = std::move(f);
    if (area)
        markChangedIn(boundsForContentsPixels(*area));
    else
        markChanged();
}

// For bounds (0, 0, 100, 50) scaled by 2 at position (200, 100), the corner (0, 0) goes to (-50,
// -25), then (-100, -50), then (100, 50). Raising the bounds origin shifts the result the other
// way, which is how scrolling moves sublayers.
static AffineTransform toSuperlayer(const LayerState& s)
{
    // Bounds space -> centred space -> transformed -> placed at the position.
    Point mid = s.bounds.center();
    return AffineTransform::translation(-mid.x, -mid.y)
        .concat(s.transform)
        .concat(AffineTransform::translation(s.position.x, s.position.y));
}

AffineTransform Layer::transformToSuperlayer() const
{
    return toSuperlayer(presentation());
}

AffineTransform Layer::transformToSuperlayerModel() const
{
    return toSuperlayer(model_);
}

// A mask without a superlayer continues at its owner, so its changes raise the flag on the root of
// the tree that shows it.
Layer* Layer::rootLayer()
{
    Layer* l = this;
    while (true) {
        if (l->superlayer_)
            l = l->superlayer_;
        else if (l->maskOwner_)
            l = l->maskOwner_;
        else
            return l;
    }
}

void Layer::markChanged()
{
    record_.changed = true;
    setNeedsComposite();
}

void Layer::markChangedIn(const Rect& area)
{
    // Once the whole layer is marked, a smaller area adds nothing. Areas merge into a bounding
    // box: (0, 0, 10, 10) and (20, 0, 10, 10) become (0, 0, 30, 10).
    if (!record_.changed)
        record_.changedArea = record_.changedArea ? record_.changedArea->united(area) : area;
    setNeedsComposite();
}

void Layer::markSubtreeChanged()
{
    record_.changed = true;
    record_.subtreeChanged = true;
    setNeedsComposite();
}

void Layer::setNeedsComposite()
{
    // A mask's change shows through its owner, where the owner paints.
    if (maskOwner_) {
        // Marking the owner runs this method on it in turn, so a mask of a mask reaches the
        // outermost owner. An empty area leaves the owner unmarked, yet the root flag is still
        // raised.
        const std::optional<Rect> area = maskOwner_->maskedArea();
        if (!area)
            maskOwner_->markSubtreeChanged();
        else if (!area->isEmpty())
            maskOwner_->markChangedIn(*area);
    }
    rootLayer()->treeNeedsComposite_ = true;
}

void Layer::drawContent(cairo_t*) const
{
}

Rect Layer::contentExtent() const
{
    return presentation().bounds;
}

void Layer::setBacking(std::unique_ptr<Backing> b)
{
    backing_ = std::move(b);
}

void Layer::setShouldRasterize(bool r)
{
    if (shouldRasterize_ == r)
        return;
    shouldRasterize_ = r;
    // Dropped in both directions, so switching on again starts without an old image.
    raster_.reset();
    // Drawn the usual way again, from scratch: the image may have been placed on whole pixels.
    markSubtreeChanged();
}

void Layer::setRaster(std::unique_ptr<Raster> r)
{
    raster_ = std::move(r);
}

void Layer::setSurfaceCache(std::unique_ptr<SurfaceCache> c) const
{
    surfaceCache_ = std::move(c);
}

} // namespace ui
