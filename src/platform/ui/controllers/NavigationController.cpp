/*
 * Keeps a stack of controllers and shows the view of the last one in the container view. A change
 * that gives a new top edits the stack first; transition() then takes the controller shown before
 * and the new top, swaps their views and sends the appearance calls. transitioning_ is true only
 * from the start of an animated slide to its completion, and changes asked for in that time are
 * turned down. Controllers that left the stack stay children until the swap is over.
 */
#include "platform/ui/controllers/NavigationController.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/ui/layers/Animator.hpp"

#include <algorithm>

namespace ui {

using foundation::AffineTransform;

std::shared_ptr<NavigationController> NavigationController::create(std::shared_ptr<ViewController> root)
{
    auto nav = std::make_shared<NavigationController>();
    // A null root gives a navigation controller with an empty stack, which setViewControllers or a
    // push can fill later.
    if (root)
        nav->setViewControllers({std::move(root)}, false);
    return nav;
}

void NavigationController::loadView()
{
    ViewController::loadView();
    if (!isViewLoaded())
        setView(View::create(foundation::Rect()));
    // During a slide one screen lies partly outside these bounds; clipping keeps it from being
    // drawn over whatever surrounds this view.
    view()->setClipsToBounds(true);
    if (auto* top = topViewController()) {
        auto topView = top->viewPointer();
        topView->setFrame(view()->bounds());
        view()->addSubview(topView);
    }
}

void NavigationController::viewDidLayoutSubviews()
{
    // The sliding screens carry transforms, so their frames are left alone until the slide has
    // finished.
    if (transitioning_)
        return;
    if (auto* top = topViewController(); top && top->isViewLoaded())
        top->view()->setFrame(view()->bounds());
}

void NavigationController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated)
{
    if (transitioning_) {
        foundation::log("Navigation change refused while a transition runs");
        return;
    }
    std::shared_ptr<ViewController> from = stack_.empty() ? nullptr : stack_.back();
    std::vector<std::shared_ptr<ViewController>> leaving;
    // Only controllers missing from the new list leave. One that appears in both lists keeps its
    // place as a child, even if it is no longer on top.
    for (auto& old : stack_) {
        if (std::find(controllers.begin(), controllers.end(), old) == controllers.end())
            leaving.push_back(old);
    }
    stack_ = std::move(controllers);
    for (auto& c : stack_)
        addChildViewController(c);
    // With the same top before and after, nothing on screen moves, so the controllers dropped from
    // below it are removed at once. Going from A, B, C to A, C removes B without a slide. Two
    // empty stacks also end here.
    if (from.get() == topViewController()) {
        for (auto& old : leaving)
            old->removeFromParentViewController();
        return;
    }
    transition(from, true, animated, std::move(leaving));
}

void NavigationController::pushViewController(std::shared_ptr<ViewController> controller, bool animated)
{
    if (!controller)
        return;
    if (transitioning_) {
        foundation::log("Navigation change refused while a transition runs");
        return;
    }
    if (std::find(stack_.begin(), stack_.end(), controller) != stack_.end()) {
        foundation::log("Pushing a controller that is already on the stack is not supported");
        return;
    }
    std::shared_ptr<ViewController> from = stack_.empty() ? nullptr : stack_.back();
    stack_.push_back(controller);
    addChildViewController(controller);
    transition(from, true, animated, {});
}

std::shared_ptr<ViewController> NavigationController::popViewControllerAnimated(bool animated)
{
    // The root is never popped: a stack of one or none is left as it is.
    if (stack_.size() < 2)
        return nullptr;
    if (transitioning_) {
        foundation::log("Navigation change refused while a transition runs");
        return nullptr;
    }
    auto top = stack_.back();
    stack_.pop_back();
    transition(top, false, animated, {top});
    return top;
}

// The leaving controllers are a copy on purpose: it keeps them alive to the end of their
// transition, whatever the stack becomes meanwhile.
void NavigationController::transition(
    std::shared_ptr<ViewController> from, bool forward, bool animated,
    std::vector<std::shared_ptr<ViewController>> leaving) // NOLINT(performance-unnecessary-value-param)
{
    std::shared_ptr<ViewController> to = stack_.empty() ? nullptr : stack_.back();
    auto finishLeaving = [leaving]() {
        for (auto& old : leaving)
            old->removeFromParentViewController();
    };
    // Before the view exists nothing is on screen: the stack alone changes.
    if (!isViewLoaded()) {
        finishLeaving();
        return;
    }
    // Read once and reused in finish, so that each begin call gets its matching end call even if
    // visibility changes during the slide.
    bool onScreen = isVisible();
    View* container = view();
    if (onScreen && from)
        from->beginAppearanceTransition(false, animated);
    std::shared_ptr<View> toView;
    if (to) {
        toView = to->viewPointer();
        toView->setFrame(container->bounds());
        if (onScreen)
            to->beginAppearanceTransition(true, animated);
        // The screen coming in slides over the one going on a push, and under it on a pop.
        if (!forward && from && from->isViewLoaded() && from->view()->superview() == container)
            container->insertSubviewBelow(toView, from->view());
        else
            container->addSubview(toView);
        // Lays the new screen out at its final size now, before the transform and the animation
        // block, so its subviews do not slide into place separately.
        toView->layoutIfNeeded();
    }
    auto self = this->self<NavigationController>();
    auto finish = [self, from, to, onScreen, finishLeaving]() {
        // Cleared before the end calls below, so a change of the stack asked for from one of those
        // callbacks is not refused.
        self->transitioning_ = false;
        for (const auto& c : {from, to}) {
            if (c && c->isViewLoaded())
                c->view()->layer().setShouldRasterize(false);
        }
        if (from && from != to && from->isViewLoaded()) {
            from->view()->setTransform(AffineTransform());
            from->view()->removeFromSuperview();
        }
        if (to && to->isViewLoaded())
            to->view()->setTransform(AffineTransform());
        if (onScreen) {
            if (from)
                from->endAppearanceTransition();
            if (to)
                to->endAppearanceTransition();
        }
        finishLeaving();
    };
    // A swap without a slide completes here in the same call, and transitioning_ is never set for
    // it.
    if (!animated || !onScreen || !from || !to) {
        finish();
        return;
    }
    transitioning_ = true;
    double width = container->bounds().width();
    View* fromView = from->view();
    // Each screen is drawn once into an image that slides, and again only where it changes.
    fromView->layer().setShouldRasterize(true);
    // With a width of 400, a push starts the new screen at 400 while the old one ends at -120. A
    // pop starts the screen below at -120 and sends the top one to 400.
    toView->layer().setShouldRasterize(true);
    if (forward)
        toView->setTransform(AffineTransform::translation(width, 0));
    else
        toView->setTransform(AffineTransform::translation(-width * 0.3, 0));
    // The changes block borrows the locals by reference, while the completion holds its own copies
    // and a strong pointer to this controller, so it can run after this function has returned. Its
    // flag is ignored: the cleanup is the same however the slide ended.
    animate(
        transitionDuration, 0, {},
        [&] {
            toView->setTransform(AffineTransform());
            fromView->setTransform(forward ? AffineTransform::translation(-width * 0.3, 0)
                                           : AffineTransform::translation(width, 0));
        },
        [finish](bool) { finish(); });
}

} // namespace ui
