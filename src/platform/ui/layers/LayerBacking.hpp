#pragma once
// Renderer-private storage hung on layers: the backing store of custom drawing, and the
// contents image wrapped as a cairo surface with a copy resampled to device pixels.

#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/CairoHandles.hpp"
#include "platform/ui/layers/Layer.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace ui {

struct Layer::Backing {
    CairoSurfacePtr surface;
    int width = 0;
    int height = 0;
    double scale = 1;
    foundation::Rect area; // the part of the bounds it covers, in points
};

// Where a resampled (shrunk or enlarged) contents image lands in device pixels. It lands on whole pixels, so its
// resampling depends only on the scale and one resampled copy serves wherever it moves.
struct ContentsPlacement {
    double scaleX = 0; // device pixels per image pixel
    double scaleY = 0;
    int originX = 0; // the device pixel of the image's top left corner
    int originY = 0;
    int width = 0; // device pixels the resampled copy covers, with a border of one
    int height = 0;

    bool resamplesLike(const ContentsPlacement& other) const;
};

struct Layer::SurfaceCache {
    struct Entry {
        graphics::ImagePtr image;
        CairoSurfacePtr surface;               // the image's own words
        CairoSurfacePtr resampled;             // the image at device resolution, or null
        ContentsPlacement placement;           // what `resampled` was made for
        std::optional<foundation::Rect> stale; // image pixels where `resampled` is out of date
        int draws = 0;                         // how many times it was painted
    };
    // The contents, and the image a cross-fade starts from.
    std::vector<Entry> entries;
    // A resampled copy nobody shows any more. Reusing its memory spares the page faults of a
    // fresh buffer of several megabytes, which cost more than the resampling itself.
    CairoSurfacePtr spare;
    // While a cross-fade runs: its two images mixed, in device pixels, painted as one.
    CairoSurfacePtr mixed;
    // The placement of the last resampled draw: after the first draw, a copy is made only when the
    // scale repeats, so a zoom in progress, which changes it every frame, paints straight from
    // the image.
    std::optional<ContentsPlacement> lastPlacement;
    // True when the last image replaced was painted at most once: the contents change every
    // frame (an animation's frames), and a copy of a new image would be made for one frame and
    // thrown away. A new image is then copied only on its second paint.
    bool fleeting = false;

    // The blurred shadow of a shadow path, in device pixels. Shadows land on whole pixels, so
    // it depends only on the path, the blur and the scale: a layer that moves (a scroll, a
    // slide) reuses it instead of blurring again, and layers of one shape (the cards of a
    // gallery) share one. Never changed once made.
    struct Shadow {
        CairoSurfacePtr mask; // A8
        graphics::Path path;
        double sigma = 0;
        double scaleX = 0;
        double scaleY = 0;
        int width = 0;
        int height = 0;
        // The mask's pixels (x, y, width, height) that are all fully opaque: painted as a plain
        // rectangle of the shadow's colour, which costs a third of painting through the mask.
        foundation::Rect solid;
    };
    std::shared_ptr<const Shadow> shadow;

    // The layer's bounds in device pixels, its contents laid over its opaque background
    // colour: a fading layer that shows only these two paints this at its opacity, one unscaled
    // paint a frame. Made for the bounds, the colour, the image and the scale; the layer may
    // move (it lands on whole device pixels). Kept only while the layer fades, in a block of
    // the surface pool.
    struct OverBackground {
        graphics::ImagePtr image;
        foundation::Color color;
        foundation::Rect bounds;
        double scaleX = 0;
        double scaleY = 0;
        CairoSurfacePtr surface;
    };
    std::optional<OverBackground> overBackground;

    Entry* find(const graphics::Image* image);
    // Forgets every entry but the one of `image` (which may be null); keeps a copy as spare.
    // The copy over the background goes too: the contents are drawn the ordinary way now.
    void keepOnly(const graphics::Image* image, const graphics::Image* also = nullptr);
    // `to` replaces `from`, which it equals outside `changed` (image pixels): its entry takes over
    // from's resampled copy, stale only inside `changed`. With `keepFrom`, from's entry stays (a
    // cross-fade starts from it) and `to` gets a copy.
    void derive(const graphics::Image* from, const graphics::ImagePtr& to, const foundation::Rect& changed,
                bool keepFrom);
};

// The kept image of a rasterised layer: its background and sublayers (those before `liveFrom`)
// drawn at `scale` device pixels per point from the bounds' top left corner, which is painted on
// a whole device pixel. The compositor prepares it for every frame it composes, and marks what
// changed inside; the renderer makes the image from the surface pool and draws again what is
// out of date where the frame shows it.
struct Layer::Raster {
    CairoSurfacePtr surface; // null until first drawn
    int width = 0;
    int height = 0;
    double scale = 0;
    foundation::Rect bounds;
    std::optional<foundation::Color> background;
    double cornerRadius = 0;
    bool masksToBounds = false;
    // Sublayers from this one on animate and are drawn over the image, not into it.
    std::size_t liveFrom = 0;
    // Image pixels that are out of date.
    std::vector<foundation::Rect> stale;
    // Something in it draws beyond the bounds, where the image does not reach: drawn as usual.
    bool spills = false;
    // The composition the compositor prepared it for; another one must not use it.
    std::uint64_t preparedFor = 0;

    void markStale(const foundation::Rect& r);
    void markAllStale() { stale.assign(1, foundation::Rect(0, 0, width, height)); }
};

// Wraps an immutable image's words as a cairo surface without copying; the surface must not
// outlive the image and is never drawn into.
CairoSurfacePtr surfaceForImage(const graphics::Image& image);

} // namespace ui
