/*
 * Keeps a tree of views and a matching tree of layers in step, and sends layout, drawing and
 * touches through it. Geometry lives in the layer: a setter reads the presentation value, changes
 * the layer, then hands the old and new values to the shared Animator. Views join and leave
 * through insertSubview and detachFromSuperview, which also deal with the window. Layout requests
 * climb towards the root as flags, and layoutIfNeeded follows them back down. Drawing enters at
 * drawLayer, which sets the shared context around drawRect.
 */
#include "platform/ui/views/View.hpp"

#include "platform/graphics/BitmapContext.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"
#include "platform/ui/views/Window.hpp"

#include <algorithm>

namespace ui {

using foundation::AffineTransform;
using foundation::Point;
using foundation::Rect;
using foundation::Size;

namespace {
// One slot for the whole process, returned by reference so that drawLayer can swap it. Two threads
// must not draw at once.
graphics::BitmapContext*& drawingContext()
{
    static graphics::BitmapContext* context = nullptr;
    return context;
}
} // namespace

graphics::BitmapContext* currentContext()
{
    return drawingContext();
}

View::View() : layer_(Layer::create())
{
    // Without a delegate the layer has nobody to ask for pixels; setDrawsContent(true) makes the
    // view that delegate.
    layer_->setDelegate(nullptr);
}

View::View(const Rect& frame) : View()
{
    // View's own setBounds is the one meant here: a subclass's override answers later changes
    // and could not run before its own members exist.
    setFrame(frame);
}

View::~View()
{
    // Subviews and recognisers are shared and may outlive this view, so their plain pointers back
    // to it are cleared before they dangle.
    for (auto& sub : subviews_)
        sub->superview_ = nullptr;
    for (auto& r : recognizers_)
        r->view_ = nullptr;
}

// ---- Geometry

Rect View::frame() const
{
    return layer_->frame();
}

void View::setFrame(const Rect& frame)
{
    Rect b = bounds();
    // Only an untransformed view takes its size from the frame; otherwise the bounds keep their
    // size and just the centre moves. Without a transform, a frame at (10, 20) of 100 by 40 gives
    // bounds of 100 by 40 and a centre of (60, 40).
    if (transform().isIdentity())
        b.size = frame.size;
    setBounds(b);
    setCenter(frame.center());
}

void View::setBounds(const Rect& bounds)
{
    // The start value and the size comparison are both taken before the layer changes; afterwards
    // a resize could no longer be told from a mere move of the origin, which needs no layout or
    // redraw.
    Rect old = layer_->presentation().bounds;
    bool resized = layer_->bounds().size != bounds.size;
    layer_->setBounds(bounds);
    Animator::shared().propertyChanged(*layer_, AnimatedProperty::Bounds, old, bounds);
    if (resized) {
        setNeedsLayout();
        if (contentMode_ == ContentMode::Redraw && drawsContent_)
            setNeedsDisplay();
    }
}

void View::setCenter(Point center)
{
    Point old = layer_->presentation().position;
    layer_->setPosition(center);
    Animator::shared().propertyChanged(*layer_, AnimatedProperty::Position, old, center);
}

void View::setTransform(const AffineTransform& t)
{
    AffineTransform old = layer_->presentation().transform;
    layer_->setTransform(t);
    Animator::shared().propertyChanged(*layer_, AnimatedProperty::Transform, old, t);
}

AffineTransform View::transformToWindow() const
{
    AffineTransform t;
    for (const View* v = this; v; v = v->superview_) {
        // A window's own placement is the screen's business, not the window space's.
        if (!v->superview_ && dynamic_cast<const Window*>(v))
            break;
        // Each superview's map is added after those gathered so far, so a point travels outwards
        // from this view one level at a time.
        t = t.concat(v->layer_->transformToSuperlayerModel());
    }
    return t;
}

Point View::convertPointToView(Point p, const View* view) const
{
    // The two views need no common superview below the window: the point goes out to window space,
    // then in through the inverse of the other view's map.
    Point w = transformToWindow().apply(p);
    return view ? view->transformToWindow().inverted().apply(w) : w;
}

Point View::convertPointFromView(Point p, const View* view) const
{
    Point w = view ? view->transformToWindow().apply(p) : p;
    return transformToWindow().inverted().apply(w);
}

Rect View::convertRectToView(const Rect& r, const View* view) const
{
    AffineTransform t = transformToWindow();
    if (view)
        t = t.concat(view->transformToWindow().inverted());
    return t.apply(r);
}

// ---- Appearance

void View::setAlpha(double alpha)
{
    double old = layer_->presentation().opacity;
    layer_->setOpacity(alpha);
    // The end value is read back from the layer, so the animator aims at what the layer stored,
    // not at the raw argument.
    Animator::shared().propertyChanged(*layer_, AnimatedProperty::Opacity, old, layer_->opacity());
}

void View::setHidden(bool hidden)
{
    layer_->setHidden(hidden);
}

void View::setBackgroundColor(std::optional<foundation::Color> color)
{
    auto old = layer_->presentation().backgroundColor;
    layer_->setBackgroundColor(color);
    Animator::shared().propertyChanged(*layer_, AnimatedProperty::BackgroundColor, old, color);
}

void View::setContentMode(ContentMode mode)
{
    contentMode_ = mode;
    // Indexed by the value of ContentMode, so the entries must keep that enum's order: Redraw is 3
    // and takes the second Resize, TopLeft is 9 and takes the last entry.
    static constexpr ContentsGravity gravities[]
        = {ContentsGravity::Resize, ContentsGravity::ResizeAspect, ContentsGravity::ResizeAspectFill,
           ContentsGravity::Resize, ContentsGravity::Center,       ContentsGravity::Top,
           ContentsGravity::Bottom, ContentsGravity::Left,         ContentsGravity::Right,
           ContentsGravity::TopLeft};
    layer_->setContentsGravity(gravities[static_cast<int>(mode)]);
}

foundation::Color View::tintColor() const
{
    for (const View* v = this; v; v = v->superview_) {
        if (v->tintColor_)
            return *v->tintColor_;
    }
    return foundation::Color(0, 122 / 255.0, 1, 1);
}

void View::setTintColor(std::optional<foundation::Color> color)
{
    tintColor_ = color;
    tintColorDidChange();
}

// ---- Tree

void View::addSubview(std::shared_ptr<View> view)
{
    insertSubview(std::move(view), subviews_.size());
}

void View::insertSubview(std::shared_ptr<View> view, std::size_t index)
{
    if (!view || view.get() == this)
        return;
    Window* oldWindow = view->window();
    if (view->superview_ == this) {
        auto it = std::find(subviews_.begin(), subviews_.end(), view);
        std::size_t old = static_cast<std::size_t>(it - subviews_.begin());
        subviews_.erase(it);
        // The index counts positions before the removal. Moving A to index 2 in [A, B, C] leaves
        // [B, C] and index 1, which gives [B, A, C].
        if (old < index)
            --index;
    } else {
        // No notification yet: a view that changes parents hears once, below, after it has joined,
        // and not at all if its window stays the same.
        view->detachFromSuperview(false);
    }
    index = std::min(index, subviews_.size());
    // Layers follow the same order as views; layers added without views stay below them.
    std::size_t layerIndex = layer_->sublayers().size();
    // Layers without views shift the numbering, so the place is looked up through the layer of the
    // view now at this index. With sublayers [plain, A, B], view index 1 is B and layer index 2.
    if (index < subviews_.size()) {
        const auto& sublayers = layer_->sublayers();
        auto it = std::find(sublayers.begin(), sublayers.end(), subviews_[index]->layer_);
        layerIndex = static_cast<std::size_t>(it - sublayers.begin());
    }
    subviews_.insert(subviews_.begin() + static_cast<std::ptrdiff_t>(index), view);
    view->superview_ = this;
    layer_->insertSublayer(view->layer_, layerIndex);
    if (view->window() != oldWindow)
        view->notifyMovedToWindow();
    // Must follow the superview link, since the request has to climb to the new ancestors.
    view->setNeedsLayout();
}

void View::insertSubviewBelow(std::shared_ptr<View> view, const View* sibling)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == sibling; });
    // An unknown sibling puts the view at the very back.
    insertSubview(std::move(view), it == subviews_.end() ? 0 : static_cast<std::size_t>(it - subviews_.begin()));
}

void View::detachFromSuperview(bool notify)
{
    View* parent = superview_;
    if (!parent)
        return;
    // The parent's list may hold the last reference, so this one keeps the view alive until the
    // method ends. The view must therefore be owned by a shared pointer.
    auto keep = shared_from_this();
    Window* oldWindow = window();
    auto& list = parent->subviews_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& v) { return v.get() == this; }), list.end());
    superview_ = nullptr;
    layer_->removeFromSuperlayer();
    if (oldWindow)
        oldWindow->viewWillLeaveWindow(*this);
    if (notify && oldWindow)
        notifyMovedToWindow();
}

void View::removeFromSuperview()
{
    detachFromSuperview(true);
}

void View::bringSubviewToFront(const View* view)
{
    auto it = std::find_if(subviews_.begin(), subviews_.end(), [&](auto& v) { return v.get() == view; });
    if (it == subviews_.end())
        return;
    auto keep = *it;
    subviews_.erase(it);
    subviews_.push_back(keep);
    layer_->bringSublayerToFront(keep->layer_.get());
}

View* View::viewWithTag(int wanted)
{
    // Tags start at 0, so a search for 0 returns this view unless its tag was changed.
    if (tag == wanted)
        return this;
    for (auto& sub : subviews_) {
        if (View* found = sub->viewWithTag(wanted))
            return found;
    }
    return nullptr;
}

bool View::isDescendantOfView(const View* view) const
{
    // A view counts as its own descendant; nullptr gives false.
    for (const View* v = this; v; v = v->superview_) {
        if (v == view)
            return true;
    }
    return false;
}

Window* View::window() const
{
    const View* v = this;
    while (v->superview_)
        v = v->superview_;
    return dynamic_cast<Window*>(const_cast<View*>(v));
}

void View::notifyMovedToWindow()
{
    didMoveToWindow();
    // Iterates over a copy because didMoveToWindow may add or remove subviews.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
        sub->notifyMovedToWindow();
}

// ---- Layout and drawing

void View::setNeedsLayout()
{
    needsLayout_ = true;
    for (View* v = this; v; v = v->superview_) {
        // A marked ancestor means those above it are marked too, so the climb can stop. The view
        // itself is exempt: a new view starts out marked and would otherwise never reach the
        // superview it has just joined.
        if (v->descendantNeedsLayout_ && v != this)
            break;
        v->descendantNeedsLayout_ = true;
    }
    layer_->markChanged();
}

void View::layoutIfNeeded()
{
    if (!descendantNeedsLayout_ && !needsLayout_)
        return;
    if (needsLayout_) {
        // Cleared before the work, so a request made during layout stays pending instead of being
        // wiped.
        needsLayout_ = false;
        if (constraintSolver)
            constraintSolver(*this);
        layoutSubviews();
        if (didLayoutSubviewsHook)
            didLayoutSubviewsHook(*this);
    }
    // Cleared before the subviews run, so that a request one of them makes meanwhile marks this
    // view again.
    descendantNeedsLayout_ = false;
    // Copy: layout may add or remove subviews.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
        sub->layoutIfNeeded();
}

Size View::sizeThatFits(Size) const
{
    Size s = intrinsicContentSize();
    // A negative natural size means none, and the current bounds fill in: {-1, 20} in bounds of
    // 100 by 40 gives {100, 20}.
    return {s.width < 0 ? bounds().width() : s.width, s.height < 0 ? bounds().height() : s.height};
}

void View::setNeedsDisplay()
{
    if (drawsContent_)
        layer_->setNeedsDisplay();
}

void View::drawRect(const Rect&)
{
}

void View::setDrawsContent(bool draws)
{
    drawsContent_ = draws;
    layer_->setDelegate(draws ? this : nullptr);
    if (draws)
        layer_->setNeedsDisplay();
}

void View::drawLayer(Layer&, std::uint32_t* pixels, int width, int height, double scale, const Rect& area)
{
    graphics::BitmapContext context(pixels, width, height);
    // Puts the area's top left corner on the first pixel: at scale 2 with the area starting at x =
    // 10, the point x = 15 lands on pixel 10.
    context.scale(scale, scale);
    context.translate(-area.minX(), -area.minY());
    // Saved and put back, so a drawing nested inside another returns the outer one's context.
    graphics::BitmapContext* previous = drawingContext();
    drawingContext() = &context;
    drawRect(area);
    drawingContext() = previous;
}

// ---- Touches

View* View::hitTest(Point point)
{
    if (isHidden() || !userInteractionEnabled || alpha() < 0.01 || Animator::shared().blocksInteraction(*layer_))
        return nullptr;
    // Tested before the subviews, so a part of a subview that sticks out of these bounds gets no
    // touches unless pointInside is overridden.
    if (!pointInside(point))
        return nullptr;
    // Later subviews lie in front, so the search runs backwards and the frontmost hit wins.
    for (auto it = subviews_.rbegin(); it != subviews_.rend(); ++it) {
        View* sub = it->get();
        Point local = sub->layer_->transformToSuperlayerModel().inverted().apply(point);
        if (View* hit = sub->hitTest(local))
            return hit;
    }
    return this;
}

bool View::pointInside(Point point) const
{
    return bounds().contains(point);
}

// A view passes touches it does not handle to its superview.
void View::touchesBegan(const TouchList& touches)
{
    if (superview_)
        superview_->touchesBegan(touches);
}

void View::touchesMoved(const TouchList& touches)
{
    if (superview_)
        superview_->touchesMoved(touches);
}

void View::touchesEnded(const TouchList& touches)
{
    if (superview_)
        superview_->touchesEnded(touches);
}

void View::touchesCancelled(const TouchList& touches)
{
    if (superview_)
        superview_->touchesCancelled(touches);
}

void View::addGestureRecognizer(std::shared_ptr<GestureRecognizer> recognizer)
{
    if (!recognizer)
        return;
    // A recogniser belongs to one view at a time. The argument holds its own reference, so the
    // recogniser survives removal from the old view.
    if (recognizer->view_ && recognizer->view_ != this)
        recognizer->view_->removeGestureRecognizer(recognizer.get());
    recognizer->view_ = this;
    if (std::find(recognizers_.begin(), recognizers_.end(), recognizer) == recognizers_.end())
        recognizers_.push_back(std::move(recognizer));
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    auto it = std::find_if(recognizers_.begin(), recognizers_.end(), [&](auto& r) { return r.get() == recognizer; });
    if (it == recognizers_.end())
        return;
    (*it)->view_ = nullptr;
    // Erasing may destroy the recogniser, so its back pointer is cleared first.
    recognizers_.erase(it);
}

// ---- Traits

TraitCollection View::traitCollection() const
{
    if (Window* w = window())
        return w->windowTraits();
    // Outside a window the defaults apply: Pad, Light and a scale of 1.
    return {};
}

void View::traitCollectionDidChange(const TraitCollection& previous)
{
    // Constraints may hold on one idiom only, so a change of device lays the views out again.
    if (traitCollection().userInterfaceIdiom != previous.userInterfaceIdiom)
        setNeedsLayout();
    // An override must call this version, or its subviews do not hear of the change.
    for (auto& sub : std::vector<std::shared_ptr<View>>(subviews_))
        sub->traitCollectionDidChange(previous);
}

} // namespace ui
