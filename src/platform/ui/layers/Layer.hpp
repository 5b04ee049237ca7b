#pragma once
// A layer is one node of the picture that the compositor paints: geometry, background,
// corners, border, shadow, contents image, mask and sublayers. Views own one layer each and
// keep the layer tree in the same shape as the view tree; layers may also be used alone
// (shape layers, mask layers).
//
// Geometry: `bounds` is the layer's own coordinate space (its origin is what scrolling moves),
// `position` is where the centre of the bounds sits in the superlayer's bounds space, and
// `transform` applies about that centre.
//
// Every property has a model value (what was set) and, while an animation runs on it, a
// presentation value that the compositor draws. Changing anything tells the compositor which
// part of the window needs painting again.

#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/Path.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The cairo context type, without pulling cairo into every user of layers.
// The name is cairo's own, reserved as it is.
typedef struct _cairo cairo_t; // NOLINT(bugprone-reserved-identifier)

namespace graphics {
class Image;
}

namespace ui {

class Layer;

// Draws the custom content of a layer (views implement it for drawRect:) into a cleared
// backing store of premultiplied ARGB32 words covering `area` of the layer's bounds at `scale`.
// The area is the whole bounds, except for a layer too large for one image (a long text),
// whose backing covers the part on screen and some way around it.
class LayerDelegate {
public:
    virtual ~LayerDelegate() = default;
    virtual void drawLayer(Layer& layer, std::uint32_t* pixels, int width, int height, double scale,
                           const foundation::Rect& area)
        = 0;
};

// How a contents image is placed inside the bounds.
enum class ContentsGravity { Resize, ResizeAspect, ResizeAspectFill, Center, Top, Bottom, Left, Right, TopLeft };

// The animatable state of a layer, in one value so that the presentation copy is cheap.
struct LayerState {
    foundation::Rect bounds;
    foundation::Point position;
    foundation::AffineTransform transform;
    double opacity = 1.0;
    std::optional<foundation::Color> backgroundColor;
    bool operator==(const LayerState&) const = default;
};

class Layer : public std::enable_shared_from_this<Layer> {
public:
    Layer();
    virtual ~Layer();
    static std::shared_ptr<Layer> create() { return std::make_shared<Layer>(); }

    // Geometry of the model.
    foundation::Rect bounds() const { return model_.bounds; }
    void setBounds(const foundation::Rect& r);
    foundation::Point position() const { return model_.position; }
    void setPosition(foundation::Point p);
    foundation::AffineTransform transform() const { return model_.transform; }
    void setTransform(const foundation::AffineTransform& t);
    // The bounding box of the transformed bounds in the superlayer's space.
    foundation::Rect frame() const;
    // Sets bounds size and position so that an untransformed layer covers `r`.
    void setFrame(const foundation::Rect& r);

    double opacity() const { return model_.opacity; }
    void setOpacity(double o);
    std::optional<foundation::Color> backgroundColor() const { return model_.backgroundColor; }
    void setBackgroundColor(std::optional<foundation::Color> c);

    bool isHidden() const { return hidden_; }
    void setHidden(bool h);
    double cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(double r);
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool m);
    double borderWidth() const { return borderWidth_; }
    void setBorderWidth(double w);
    foundation::Color borderColor() const { return borderColor_; }
    void setBorderColor(const foundation::Color& c);

    // Shadow: drawn below the layer from the shadow path, or from the layer's own alpha.
    foundation::Color shadowColor() const { return shadowColor_; }
    void setShadowColor(const foundation::Color& c);
    double shadowOpacity() const { return shadowOpacity_; }
    void setShadowOpacity(double o);
    double shadowRadius() const { return shadowRadius_; }
    void setShadowRadius(double r);
    foundation::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(foundation::Size s);
    const std::optional<graphics::Path>& shadowPath() const { return shadowPath_; }
    void setShadowPath(std::optional<graphics::Path> p);

    // The contents image, drawn into the bounds by the gravity.
    const std::shared_ptr<const graphics::Image>& contents() const { return contents_; }
    void setContents(std::shared_ptr<const graphics::Image> image);
    // The same for an image of the current one's pixel size that differs from it only inside
    // `changedPixels` (image pixels), as when a brush stroke is merged into a picture: only that
    // part is redrawn, and a resampled copy the renderer keeps is brought up to date there rather
    // than made again. Anything else (another size, a cross-fade running, a gravity other than
    // resize) is a plain change of contents.
    // With `fadeFollows`, the outgoing image stays ready for a cross-fade from it to the new one
    // (pass the same area to the fade).
    void setContents(std::shared_ptr<const graphics::Image> image, const foundation::Rect& changedPixels,
                     bool fadeFollows = false);
    ContentsGravity contentsGravity() const { return gravity_; }
    void setContentsGravity(ContentsGravity g);

    // A layer whose alpha masks this one; its geometry is in this layer's bounds space.
    const std::shared_ptr<Layer>& mask() const { return mask_; }
    void setMask(std::shared_ptr<Layer> m);

    // Custom drawing through the delegate into a backing image of the bounds' size.
    void setDelegate(LayerDelegate* d) { delegate_ = d; }
    LayerDelegate* delegate() const { return delegate_; }
    void setNeedsDisplay();
    bool needsDisplay() const { return needsDisplay_; }

    // The tree. A superlayer owns its sublayers.
    const std::vector<std::shared_ptr<Layer>>& sublayers() const { return sublayers_; }
    Layer* superlayer() const { return superlayer_; }
    void addSublayer(std::shared_ptr<Layer> layer);
    void insertSublayer(std::shared_ptr<Layer> layer, std::size_t index);
    void removeFromSuperlayer();
    // Moves a sublayer to the end of the list (drawn last, on top).
    void bringSublayerToFront(Layer* layer);

    // Presentation: what is on screen while animations run.
    const LayerState& model() const { return model_; }
    const LayerState& presentation() const { return presentation_ ? *presentation_ : model_; }
    LayerState& mutablePresentation();
    void clearPresentation();
    bool hasPresentation() const { return presentation_.has_value(); }

    // A cross-fade of the contents from an earlier image, `progress` from 0 to 1.
    struct ContentsFade {
        std::shared_ptr<const graphics::Image> from;
        std::shared_ptr<const graphics::Image> to;
        double progress = 0;
        // Where the two differ, in image pixels, when known: only that part is redrawn.
        std::optional<foundation::Rect> area;
    };
    const std::optional<ContentsFade>& contentsFade() const { return fade_; }
    void setContentsFade(std::optional<ContentsFade> f);

    // The map from this layer's bounds space to the superlayer's bounds space (presentation).
    foundation::AffineTransform transformToSuperlayer() const;
    foundation::AffineTransform transformToSuperlayerModel() const;
    // Root of the tree this layer belongs to.
    Layer* rootLayer();

    // Dirty tracking, used by the compositor. `markChanged` records that this layer's own
    // pixels changed; `markSubtreeChanged` that everything under it may have.
    void markChanged();
    void markSubtreeChanged();
    // Only the pixels inside `area` (bounds space) changed, as when a stroke grows by a segment.
    void markChangedIn(const foundation::Rect& area);
    // The part of the bounds that shows the given pixels of the contents (resize gravity).
    foundation::Rect boundsForContentsPixels(const foundation::Rect& pixels) const;
    // Set on the root when anything below changed since the last composition.
    bool treeNeedsComposite() const { return treeNeedsComposite_; }
    void setTreeNeedsComposite(bool v) { treeNeedsComposite_ = v; }

    // What the layer itself draws, in its bounds space, beyond the background, contents and
    // border (shape layers stroke their path here), and the area that drawing may cover.
    virtual void drawContent(cairo_t* cr) const;
    virtual foundation::Rect contentExtent() const;
    // True when drawContent draws something at present.
    virtual bool drawsContent() const { return false; }
    // The part of the bounds a change of this layer's mask can show through: only where the
    // layer itself paints. Nothing means anywhere; an empty rectangle, nowhere.
    virtual std::optional<foundation::Rect> maskedArea() const { return std::nullopt; }

    // While set, the compositor keeps what this layer draws (its background and its sublayers) as
    // one image of device pixels and paints that image wherever the layer moves instead of
    // drawing its layers again: a screen sliding in or out. What changes inside it meanwhile is
    // drawn again into the image, only there. Sublayers at the end of the list that animate (a
    // fade) are drawn over the image as usual. A layer with a shadow, a mask, its own contents,
    // custom drawing or a border, a translucent one, and one moved other than by a translation,
    // draws as usual. Clearing it gives the image back.
    bool shouldRasterize() const { return shouldRasterize_; }
    void setShouldRasterize(bool r);

    // Rectangles (window pixels) uncovered by layers that left the tree, for the compositor.
    std::vector<foundation::Rect> takeUncoveredRects() { return std::move(uncovered_); }

    // A name for debugging.
    std::string name;

    // Compositor bookkeeping (window pixels covered at the last composition).
    struct CompositeRecord {
        foundation::Rect rect;
        bool changed = true;
        bool subtreeChanged = true;
        // When only part changed: that part, in bounds space.
        std::optional<foundation::Rect> changedArea;
        // Inside a rasterised layer: the pixels of its image covered at the last composition.
        std::optional<foundation::Rect> rasterRect;
    };
    CompositeRecord& compositeRecord() { return record_; }

    // Backing store painted by the delegate; owned by the renderer.
    struct Backing;
    Backing* backing() { return backing_.get(); }
    void setBacking(std::unique_ptr<Backing> b);
    void clearNeedsDisplay() { needsDisplay_ = false; }

    // Renderer cache of the contents image as a drawing surface.
    struct SurfaceCache;
    SurfaceCache* surfaceCache() const { return surfaceCache_.get(); }
    void setSurfaceCache(std::unique_ptr<SurfaceCache> c) const;

    // The kept image of a rasterised layer; made by the compositor, drawn by the renderer.
    struct Raster;
    Raster* raster() const { return raster_.get(); }
    void setRaster(std::unique_ptr<Raster> r);

protected:
    void setNeedsComposite();

private:
    LayerState model_;
    std::optional<LayerState> presentation_;
    bool hidden_ = false;
    double cornerRadius_ = 0;
    bool masksToBounds_ = false;
    double borderWidth_ = 0;
    foundation::Color borderColor_ = foundation::Color::black();
    foundation::Color shadowColor_ = foundation::Color::black();
    double shadowOpacity_ = 0;
    double shadowRadius_ = 3;
    foundation::Size shadowOffset_{0, -3};
    std::optional<graphics::Path> shadowPath_;
    std::shared_ptr<const graphics::Image> contents_;
    ContentsGravity gravity_ = ContentsGravity::Resize;
    std::shared_ptr<Layer> mask_;
    Layer* maskOwner_ = nullptr;
    LayerDelegate* delegate_ = nullptr;
    bool needsDisplay_ = false;
    std::vector<std::shared_ptr<Layer>> sublayers_;
    Layer* superlayer_ = nullptr;
    std::optional<ContentsFade> fade_;
    bool treeNeedsComposite_ = true;
    CompositeRecord record_;
    std::unique_ptr<Backing> backing_;
    mutable std::unique_ptr<SurfaceCache> surfaceCache_;
    std::vector<foundation::Rect> uncovered_;
    bool shouldRasterize_ = false;
    std::unique_ptr<Raster> raster_;
};

} // namespace ui
