/*
 * Manages the copies that let a layer repaint without resampling its image or redrawing its
 * sublayers. Cache entries are matched by image address; when contents change, they are pruned or
 * handed to the new image with the outdated pixels noted. Rasters likewise collect the rectangles
 * to be drawn again.
 */
#include "platform/ui/layers/LayerBacking.hpp"

#include "platform/ui/layers/SurfacePool.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ui {

// The origin is left out because a copy on whole pixels can be reused wherever it lands. Scales
// may differ by rounding error, sizes not at all.
bool ContentsPlacement::resamplesLike(const ContentsPlacement& o) const
{
    auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); };
    return near(scaleX, o.scaleX) && near(scaleY, o.scaleY) && width == o.width && height == o.height;
}

void Layer::Raster::markStale(const foundation::Rect& r)
{
    const foundation::Rect inside = r.integral().intersection(foundation::Rect(0, 0, width, height));
    if (inside.isEmpty())
        return;
    stale.push_back(inside);
    // Past a handful, clipping to each costs more than drawing their bounding box.
    if (stale.size() > 16) {
        // The 17th rectangle collapses the list to one box, which may take in pixels that were
        // still good.
        foundation::Rect box;
        for (const foundation::Rect& s : stale)
            box = box.united(s);
        stale.assign(1, box);
    }
}

Layer::SurfaceCache::Entry* Layer::SurfaceCache::find(const graphics::Image* image)
{
    for (auto& e : entries) {
        if (e.image.get() == image)
            return &e;
    }
    return nullptr;
}

void Layer::SurfaceCache::keepOnly(const graphics::Image* image, const graphics::Image* also)
{
    std::vector<Entry> kept;
    for (auto& e : entries) {
        // A null argument matches no entry, so keepOnly(nullptr) empties the list.
        if (e.image && (e.image.get() == image || e.image.get() == also)) {
            kept.push_back(std::move(e));
            continue;
        }
        fleeting = e.draws <= 1;
        if (e.resampled)
            spare = std::move(e.resampled);
    }
    entries = std::move(kept);
    overBackground.reset();
}

void Layer::SurfaceCache::derive(const graphics::Image* from, const graphics::ImagePtr& to,
                                 const foundation::Rect& changed, bool keepFrom)
{
    Entry* e = find(from);
    if (!e) {
        keepOnly(keepFrom ? from : nullptr);
        return;
    }
    if (!keepFrom) {
        // The entry is renamed to the new image before keepOnly runs, or it would be dropped along
        // with its resampled copy.
        e->image = to;
        e->surface = surfaceForImage(*to);
        e->stale = e->stale ? e->stale->united(changed) : changed;
        keepOnly(to.get());
        return;
    }
    Entry next{to, surfaceForImage(*to), nullptr, e->placement, std::nullopt, e->draws};
    if (cairo_surface_t* copy = e->resampled.get()) {
        const int w = cairo_image_surface_get_width(copy), h = cairo_image_surface_get_height(copy);
        const bool spareFits = spare && cairo_image_surface_get_width(spare.get()) == w
            && cairo_image_surface_get_height(spare.get()) == h;
        next.resampled = spareFits ? std::move(spare) : SurfacePool::shared().take(w, h);
        // Cairo needs a flush before its pixels are accessed directly, and mark_dirty after they
        // are written.
        cairo_surface_flush(copy);
        cairo_surface_flush(next.resampled.get());
        const int stride = cairo_image_surface_get_stride(copy);
        if (stride == cairo_image_surface_get_stride(next.resampled.get()))
            std::memcpy(cairo_image_surface_get_data(next.resampled.get()), cairo_image_surface_get_data(copy),
                        std::size_t(stride) * std::size_t(h));
        cairo_surface_mark_dirty(next.resampled.get());
        next.stale = e->stale ? e->stale->united(changed) : changed;
    }
    // Pruning comes before the append, since it would drop the new entry too. It also rebuilds the
    // list, so `e` must not be used afterwards.
    keepOnly(from);
    entries.push_back(std::move(next));
}

} // namespace ui
