/*
 * Builds the popover's views and works out where the bubble and its arrow go. makePopoverContainer
 * creates a container as large as the window, holding the arrow layer and the bubble, and calls
 * arrange. arrange finds the source in window coordinates, has place() choose the side and the
 * frame, then sets the bubble, its shadow and the arrow from the result. The container calls
 * arrange again from its own layout, so arrange can run many times on the same views.
 */
#include "platform/ui/controllers/PopoverPresentationController.hpp"
#include "platform/ui/views/ClassName.hpp"

#include "platform/ui/layers/ShapeLayer.hpp"
#include "platform/ui/views/Window.hpp"

#include <algorithm>

namespace ui {

using foundation::Point;
using foundation::Rect;
using foundation::Size;

namespace {

// Covers the window around the bubble: a touch that lands on it, outside the bubble, dismisses.
class PopoverDismissView : public View {
public:
    PopoverDismissView(const Rect& frame, PopoverPresentationController& owner) : View(frame), owner_(&owner) {}
    UI_OBJECT(PopoverDismissView)
    void touchesBegan(const TouchList&) override
    {
        if (!dismissing_) {
            dismissing_ = true;
            owner_->dismissByUser();
        }
    }
    // The empty overrides keep the rest of a touch here, so nothing beneath the popover sees it.
    void touchesMoved(const TouchList&) override {}
    void touchesEnded(const TouchList&) override {}
    void touchesCancelled(const TouchList&) override {}
    // A resized window gives the container its new size: the bubble follows its source.
    void layoutSubviews() override
    {
        if (Window* w = window())
            owner_->arrange(*this, *w);
    }

private:
    // The presentation controller outlives its container: it removes it when dismissed.
    PopoverPresentationController* owner_;
    // Set by the first touch and never cleared, so a second finger or a tap during the dismissal
    // does not ask for it again.
    bool dismissing_ = false;
};

// The bubble: touches on its empty parts stop here instead of reaching the dismiss view.
class PopoverBubbleView : public View {
public:
    using View::View;
    UI_OBJECT(PopoverBubbleView)
    void touchesBegan(const TouchList&) override {}
    void touchesMoved(const TouchList&) override {}
    void touchesEnded(const TouchList&) override {}
    void touchesCancelled(const TouchList&) override {}
};

} // namespace

// The direction is the way the arrow points, so Up means a bubble below its source and Left a
// bubble to its right. The first permitted side with enough room wins, in the order up, down,
// left, right; the bubble is then shrunk if needed and moved onto the screen.
PopoverPresentationController::Placement PopoverPresentationController::place(Size screen, const Rect& source,
                                                                              Size content, unsigned permitted)
{
    // A mask without any known direction counts as all of them, so that a side is always found
    // below.
    if ((permitted & PopoverArrowDirectionAny) == 0)
        permitted = PopoverArrowDirectionAny;
    const double m = screenMargin;
    const double a = arrowLength;
    // Room on each side of the source for a bubble plus its arrow.
    struct Option {
        PopoverArrowDirection direction;
        double room;
        double need;
    };
    // Say the margin and the arrow are both 10, the screen is 400 by 800, the source spans 700 to
    // 740 vertically and the content is 200 by 300. Up has 800 - 10 - 740 = 50 and needs 310, so
    // it fails; Down has 690 and is chosen.
    Option options[] = {
        {PopoverArrowDirectionUp, screen.height - m - source.maxY(), content.height + a},
        {PopoverArrowDirectionDown, source.minY() - m, content.height + a},
        {PopoverArrowDirectionLeft, screen.width - m - source.maxX(), content.width + a},
        {PopoverArrowDirectionRight, source.minX() - m, content.width + a},
    };
    const Option* chosen = nullptr;
    for (const Option& o : options) {
        if ((permitted & o.direction) && o.room >= o.need) {
            chosen = &o;
            break;
        }
    }
    // When no side fits, the permitted one that falls short by the least is taken: -40 beats -250.
    // On a tie the earlier side stays.
    if (!chosen) {
        for (const Option& o : options) {
            if ((permitted & o.direction) && (!chosen || o.room - o.need > chosen->room - chosen->need))
                chosen = &o;
        }
    }
    Placement placement;
    placement.direction = chosen->direction;
    Size size = content;
    // A bubble larger than the room it has shrinks to fit the screen.
    size.width = std::min(size.width, screen.width - 2 * m);
    size.height = std::min(size.height, screen.height - 2 * m);
    Point origin;
    switch (chosen->direction) {
    case PopoverArrowDirectionUp:
        // Room includes the arrow, so its length comes off first. The zero keeps the height from
        // going negative where the room is smaller than the arrow.
        size.height = std::min(size.height, std::max(0.0, chosen->room - a));
        origin = {source.midX() - size.width / 2, source.maxY() + a};
        break;
    case PopoverArrowDirectionDown:
        size.height = std::min(size.height, std::max(0.0, chosen->room - a));
        // Uses the height after shrinking, so the bubble's lower edge stays one arrow length above
        // the source. In the example above, 700 - 10 - 300 puts the top at 390.
        origin = {source.midX() - size.width / 2, source.minY() - a - size.height};
        break;
    case PopoverArrowDirectionLeft:
        size.width = std::min(size.width, std::max(0.0, chosen->room - a));
        origin = {source.maxX() + a, source.midY() - size.height / 2};
        break;
    default:
        size.width = std::min(size.width, std::max(0.0, chosen->room - a));
        origin = {source.minX() - a - size.width, source.midY() - size.height / 2};
        break;
    }
    // Slide along the source's side to stay on screen.
    origin.x = std::clamp(origin.x, m, std::max(m, screen.width - m - size.width));
    // The inner max keeps the upper limit from dropping below the lower one, which std::clamp
    // requires; a bubble as tall as the screen allows then starts at the margin.
    origin.y = std::clamp(origin.y, m, std::max(m, screen.height - m - size.height));
    placement.frame = Rect(origin, size);
    return placement;
}

std::shared_ptr<View> PopoverPresentationController::makePopoverContainer(Window& window,
                                                                          const std::shared_ptr<View>& presentedView)
{
    auto container = std::make_shared<PopoverDismissView>(window.bounds(), *this);
    auto bubble = View::create<PopoverBubbleView>();
    // The colour is read once, here and for the arrow; arrange does not refresh it.
    bubble->setBackgroundColor(window.windowTraits().systemBackgroundColor());
    bubble->layer().setCornerRadius(13);
    // Cuts the presented view to the rounded corners.
    bubble->setClipsToBounds(true);
    // A soft shadow lifts the bubble off a background of its own colour.
    bubble->layer().setShadowColor(foundation::Color::black());
    bubble->layer().setShadowOpacity(0.25);
    bubble->layer().setShadowRadius(12);
    bubble->layer().setShadowOffset({0, 3});
    bubble->addSubview(presentedView);

    // The arrow: a triangle in the bubble's colour between the bubble and its source.
    arrow_ = ShapeLayer::create();
    arrow_->setFillColor(window.windowTraits().systemBackgroundColor());
    // The arrow is added before the bubble, so the bubble is drawn over it and hides the strip
    // where the two overlap.
    container->layer().addSublayer(arrow_);
    container->addSubview(bubble);
    // Both members must be set before arrange, which returns early without them. The bubble is
    // held weakly here and owned by the container.
    bubble_ = bubble;
    arrange(*container, window);
    return container;
}

void PopoverPresentationController::arrange(View& container, Window& window)
{
    auto bubble = bubble_.lock();
    if (!bubble || !arrow_)
        return;
    Rect source = sourceRect;
    auto anchor = sourceView.lock();
    if (anchor) {
        // An empty sourceRect stands for the whole source view. The conversion gives window
        // coordinates, which are also the container's, as it was made with the window's bounds.
        if (source.isEmpty())
            source = anchor->bounds();
        source = anchor->convertRectToView(source, &window);
    } else {
        // Without a source view the popover points at the middle of the window.
        source = Rect(window.bounds().center(), {0, 0});
    }
    Size content = presentedViewController()->preferredContentSize;
    if (content.isEmpty())
        content = {320, 480};
    Placement placement = place(container.bounds().size, source, content, permittedArrowDirections);
    arrowDirection_ = placement.direction;

    bubble->setFrame(placement.frame);
    graphics::Path outline;
    // The radius has to match the bubble's corner radius set in makePopoverContainer, or the
    // shadow would not follow its corners.
    outline.addRoundedRect(bubble->bounds(), 13);
    bubble->layer().setShadowPath(outline);
    for (const auto& view : bubble->subviews())
        view->setFrame(bubble->bounds());

    graphics::Path path;
    Rect f = placement.frame;
    const double a = arrowLength;
    switch (placement.direction) {
    case PopoverArrowDirectionUp: {
        // The tip follows the middle of the source but stays two arrow lengths from the bubble's
        // ends, which leaves one length between the arrow's base and each end. With an arrow of 10
        // and a bubble from 190 to 390, a source centred at 380 gets its tip at 370.
        double x = std::clamp(source.midX(), f.minX() + 2 * a, f.maxX() - 2 * a);
        // The base lies one point inside the bubble, so no gap shows between the two shapes.
        path.moveTo({x - a, f.minY() + 1});
        path.lineTo({x, f.minY() - a});
        path.lineTo({x + a, f.minY() + 1});
        break;
    }
    case PopoverArrowDirectionDown: {
        double x = std::clamp(source.midX(), f.minX() + 2 * a, f.maxX() - 2 * a);
        path.moveTo({x - a, f.maxY() - 1});
        path.lineTo({x, f.maxY() + a});
        path.lineTo({x + a, f.maxY() - 1});
        break;
    }
    case PopoverArrowDirectionLeft: {
        // The same rule along the vertical edge: the tip follows the source's middle height.
        double y = std::clamp(source.midY(), f.minY() + 2 * a, f.maxY() - 2 * a);
        path.moveTo({f.minX() + 1, y - a});
        path.lineTo({f.minX() - a, y});
        path.lineTo({f.minX() + 1, y + a});
        break;
    }
    default: {
        double y = std::clamp(source.midY(), f.minY() + 2 * a, f.maxY() - 2 * a);
        path.moveTo({f.maxX() - 1, y - a});
        path.lineTo({f.maxX() + a, y});
        path.lineTo({f.maxX() - 1, y + a});
        break;
    }
    }
    path.closePath();
    // The layer covers the whole container, so the path can use the same coordinates as the
    // bubble's frame.
    arrow_->setFrame(container.bounds());
    arrow_->setPath(path);
}

} // namespace ui
