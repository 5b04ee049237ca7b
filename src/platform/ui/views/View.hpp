#pragma once
// A rectangle on screen that draws, lays out its subviews and answers touches. Views form a
// tree: a superview owns its subviews (shared pointers down, a plain pointer up that the
// superview clears when it lets go). Each view owns one layer and keeps the layer tree in
// the same shape, so composition only ever walks layers.
//
// Index: geometry - appearance - tree - layout and drawing - touches and gestures - traits.

#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/ui/layers/Layer.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/Touch.hpp"
#include "platform/ui/views/TraitCollection.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace graphics {
class BitmapContext;
}

namespace ui {

class GestureRecognizer;
class LayoutConstraint;
class Window;
struct ScrollEvent;

// How a view's content (an image view's image, a layer's contents) fits its bounds.
enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft
};

class View : public std::enable_shared_from_this<View>, protected LayerDelegate {
public:
    View();
    explicit View(const foundation::Rect& frame);
    ~View() override;
    template <typename T = View, typename... Args>
    static std::shared_ptr<T> create(Args&&... args)
    {
        return std::make_shared<T>(std::forward<Args>(args)...);
    }
    static std::shared_ptr<View> create(const foundation::Rect& frame) { return std::make_shared<View>(frame); }

    // The class name used in view-tree dumps.
    UI_ROOT_OBJECT(View)

    // ---- Geometry (points). Setting them inside an animation block animates them.
    foundation::Rect frame() const;
    void setFrame(const foundation::Rect& frame);
    foundation::Rect bounds() const { return layer_->bounds(); }
    // Virtual so that a view whose own buffers follow its size can rebuild them on every change,
    // whether it comes through setBounds or setFrame.
    virtual void setBounds(const foundation::Rect& bounds);
    foundation::Point center() const { return layer_->position(); }
    void setCenter(foundation::Point center);
    foundation::AffineTransform transform() const { return layer_->transform(); }
    void setTransform(const foundation::AffineTransform& t);

    // Converts between this view's bounds space and another view's (nullptr: the window's).
    foundation::Point convertPointToView(foundation::Point p, const View* view) const;
    foundation::Point convertPointFromView(foundation::Point p, const View* view) const;
    foundation::Rect convertRectToView(const foundation::Rect& r, const View* view) const;
    // The map from this view's bounds space to window points.
    foundation::AffineTransform transformToWindow() const;

    // ---- Appearance.
    double alpha() const { return layer_->opacity(); }
    void setAlpha(double alpha);
    bool isHidden() const { return layer_->isHidden(); }
    void setHidden(bool hidden);
    std::optional<foundation::Color> backgroundColor() const { return layer_->backgroundColor(); }
    void setBackgroundColor(std::optional<foundation::Color> color);
    bool clipsToBounds() const { return layer_->masksToBounds(); }
    void setClipsToBounds(bool clips) { layer_->setMasksToBounds(clips); }
    ContentMode contentMode() const { return contentMode_; }
    virtual void setContentMode(ContentMode mode);
    // The tint colour: the view's own, else its superview's, else the default blue.
    foundation::Color tintColor() const;
    void setTintColor(std::optional<foundation::Color> color);
    virtual void tintColorDidChange() {}

    int tag = 0;
    std::string accessibilityIdentifier;
    // The text a view shows, for dumps and tests; empty for views without text.
    virtual std::string accessibilityText() const { return {}; }

    Layer& layer() const { return *layer_; }

    // ---- Tree.
    View* superview() const { return superview_; }
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    void addSubview(std::shared_ptr<View> view);
    void insertSubview(std::shared_ptr<View> view, std::size_t index);
    void insertSubviewBelow(std::shared_ptr<View> view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    // This view or the first descendant (depth first) with the tag.
    View* viewWithTag(int tag);
    bool isDescendantOfView(const View* view) const;
    // The window this view is shown in, or nullptr.
    virtual Window* window() const;
    std::shared_ptr<View> sharedFromThis() { return shared_from_this(); }
    // This view, owned, as the class the caller knows it to be.
    template <typename T>
    std::shared_ptr<T> self()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // Called when the view has joined or left a window, itself or with an ancestor.
    virtual void didMoveToWindow() {}

    // ---- Layout and drawing.
    void setNeedsLayout();
    void layoutIfNeeded();
    virtual void layoutSubviews() {}
    virtual foundation::Size sizeThatFits(foundation::Size size) const;
    // The natural size, or -1 in a dimension that has none.
    virtual foundation::Size intrinsicContentSize() const { return {-1, -1}; }

    // Hooks for the containers (view controllers, constraints), which attach behaviour to views
    // they did not create. A layout runs, in order, the constraint solver (installed when the
    // first constraint is activated), layoutSubviews and `didLayoutSubviewsHook`, which a view
    // controller sets on its root view.
    std::function<void(View&)> didLayoutSubviewsHook;
    static inline void (*constraintSolver)(View&) = nullptr;
    // Off for views placed by constraints rather than by their frame.
    bool translatesAutoresizingMaskIntoConstraints = true;
    // The active constraints that name this view, kept here by LayoutConstraint::setActive;
    // the view owns them, and they hold the views they name weakly.
    std::vector<std::shared_ptr<LayoutConstraint>>& activeConstraints() { return activeConstraints_; }
    const std::vector<std::shared_ptr<LayoutConstraint>>& activeConstraints() const { return activeConstraints_; }

    void setNeedsDisplay();
    // Override to draw custom content; `currentContext()` is the context during the call,
    // in this view's bounds space.
    virtual void drawRect(const foundation::Rect& rect);
    bool drawsContent() const { return drawsContent_; }
    // Views that override drawRect call this once from their constructor.
    void setDrawsContent(bool draws);

    // ---- Touches and gestures.
    bool userInteractionEnabled = true;
    bool multipleTouchEnabled = false;
    // The deepest visible, interactive view holding the point (in this view's bounds space).
    virtual View* hitTest(foundation::Point point);
    virtual bool pointInside(foundation::Point point) const;

    virtual void touchesBegan(const TouchList& touches);
    virtual void touchesMoved(const TouchList& touches);
    virtual void touchesEnded(const TouchList& touches);
    virtual void touchesCancelled(const TouchList& touches);

    // A wheel or zoom step over this view; false passes it to the superview.
    virtual bool scrollWheel(const ScrollEvent&) { return false; }

    void addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // ---- Traits.
    TraitCollection traitCollection() const;
    virtual void traitCollectionDidChange(const TraitCollection& previous);

protected:
    void drawLayer(Layer& layer, std::uint32_t* pixels, int width, int height, double scale,
                   const foundation::Rect& area) override;
    // Called when the view's window changes, for the view and all its subviews.
    void notifyMovedToWindow();

private:
    friend class Window;
    void detachFromSuperview(bool notify);
    std::shared_ptr<Layer> layer_;
    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizers_;
    std::vector<std::shared_ptr<LayoutConstraint>> activeConstraints_;
    ContentMode contentMode_ = ContentMode::ScaleToFill;
    std::optional<foundation::Color> tintColor_;
    bool needsLayout_ = true;
    bool descendantNeedsLayout_ = true;
    bool drawsContent_ = false;
};

// The context a view draws into during drawRect, or nullptr outside of it.
graphics::BitmapContext* currentContext();

} // namespace ui
