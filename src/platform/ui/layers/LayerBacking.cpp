#include "platform/ui/layers/LayerBacking.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

bool ContentsPlacement::resamplesLike(const ContentsPlacement& o) const
{
    auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); };
    return near(scaleX, o.scaleX) && near(scaleY, o.scaleY) && width == o.width && height == o.height;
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
        if (e.image && (e.image.get() == image || e.image.get() == also))
            kept.push_back(std::move(e));
        else if (e.resampled)
            spare = std::move(e.resampled);
    }
    entries = std::move(kept);
}

} // namespace ui
