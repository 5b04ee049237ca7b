/*
 * Runs a controller's life on screen: lazy view loading, appearance callbacks, child links, modal
 * presentation, key routing and replacing a window's root. Presentation state sits on the
 * outermost ancestor, so a call from a nested child acts on the controller that holds the whole
 * screen. Presenting links the two controllers, installs a container through the presentation
 * controller, then animates; dismissal runs the same path backwards and unlinks them at the end.
 * While `transitioning_` is set, that controller neither presents nor dismisses, and keys are
 * dropped. Callbacks can drop references, so several methods hold a shared pointer to themselves
 * or walk a copy of the child list.
 */
#include "platform/ui/controllers/ViewController.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/controllers/PopoverPresentationController.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/Window.hpp"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Presenting and dismissing start from this controller, so a child pushed deep in a navigation
// stack shares one presentation slot with its containers.
ViewController* topAncestor(ViewController* controller)
{
    while (controller->parentViewController())
        controller = controller->parentViewController();
    return controller;
}

} // namespace

ViewController::ViewController() = default;

// Children and the view are shared and may outlive this object, so their way back to it is cut:
// the raw parent pointer and the layout hook.
ViewController::~ViewController()
{
    for (auto& child : children_)
        child->parent_ = nullptr;
    if (view_) {
        view_->didLayoutSubviewsHook = nullptr;
    }
}

// ---- View

View* ViewController::view()
{
    return viewPointer().get();
}

std::shared_ptr<View> ViewController::viewPointer()
{
    // The flag stops recursion: a `loadView` that asks for the view before setting one gets null
    // instead of starting a second load.
    if (!view_ && !loading_) {
        loading_ = true;
        loadView();
        if (!view_)
            setView(View::create(foundation::Rect()));
        loading_ = false;
        // Runs after the view is stored and the flag cleared, so an override can use `view()`
        // freely.
        viewDidLoad();
    }
    return view_;
}

// The scene loader comes from `setStoryboard`, which therefore has to run before the view is first
// asked for. Without a loader nothing is set here and `viewPointer` supplies an empty view.
void ViewController::loadView()
{
    if (sceneLoader_)
        sceneLoader_(*this);
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // A replaced view may live on elsewhere; without this its layouts would still be reported to
    // this controller.
    if (view_) {
        view_->didLayoutSubviewsHook = nullptr;
    }
    view_ = std::move(view);
    attachView();
}

void ViewController::attachView()
{
    if (!view_)
        return;
    // The hooks hold the controller weakly: a view may outlive the controller that built it.
    std::weak_ptr<ViewController> weak = weak_from_this();
    view_->didLayoutSubviewsHook = [weak](View&) {
        if (auto self = weak.lock())
            self->viewDidLayoutSubviews();
    };
}

// ---- Appearance

void ViewController::beginAppearanceTransition(bool appearing, bool animated)
{
    // Only a real change of direction passes. A begin that reverses an unfinished transition does
    // pass: Disappearing becomes Appearing, the next end reports viewDidAppear, and a further end
    // does nothing.
    if (appearing && (appearance_ == Appearance::Appearing || appearance_ == Appearance::Appeared))
        return;
    if (!appearing && (appearance_ == Appearance::Disappearing || appearance_ == Appearance::Disappeared))
        return;
    // Callbacks may release the last reference to this controller. Locking the weak pointer gives
    // null, where `shared_from_this` would throw, if no shared pointer owns it.
    auto keep = weak_from_this().lock();
    appearanceAnimated_ = animated;
    if (appearing) {
        // Loads the view first, so viewDidLoad comes before viewWillAppear and the child test
        // below has a view to compare with.
        viewPointer();
        appearance_ = Appearance::Appearing;
        viewWillAppear(animated);
    } else {
        appearance_ = Appearance::Disappearing;
        viewWillDisappear(animated);
    }
    // Walks a copy because callbacks may add or remove children. Children whose view is not
    // loaded, or not inside this view, are passed over, and the test reads `view_` directly so
    // that it loads nothing.
    for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_)) {
        if (child->view_ && view_ && child->view_->isDescendantOfView(view_.get()))
            child->beginAppearanceTransition(appearing, animated);
    }
}

void ViewController::endAppearanceTransition()
{
    auto keep = weak_from_this().lock();
    if (appearance_ == Appearance::Appearing) {
        appearance_ = Appearance::Appeared;
        viewDidAppear(appearanceAnimated_);
    } else if (appearance_ == Appearance::Disappearing) {
        appearance_ = Appearance::Disappeared;
        viewDidDisappear(appearanceAnimated_);
    } else {
        return;
    }
    // No view test is needed here: a child that is in no transition returns at once from its own
    // call.
    for (auto& child : std::vector<std::shared_ptr<ViewController>>(children_))
        child->endAppearanceTransition();
}

// ---- Children

void ViewController::addChildViewController(std::shared_ptr<ViewController> child)
{
    // Null, the controller itself and a child already held here are ignored. A child of another
    // parent is moved, since a controller has one parent at a time. Views are left alone; the
    // caller places them and reports appearance.
    if (!child || child.get() == this || child->parent_ == this)
        return;
    child->removeFromParentViewController();
    child->parent_ = this;
    children_.push_back(std::move(child));
}

void ViewController::removeFromParentViewController()
{
    ViewController* parent = parent_;
    if (!parent)
        return;
    // The parent's list may hold the last reference, and the erase would then destroy this object
    // before `parent_` is cleared.
    auto keep = shared_from_this();
    auto& list = parent->children_;
    list.erase(std::remove_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; }), list.end());
    parent_ = nullptr;
}

NavigationController* ViewController::navigationController() const
{
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto* nav = dynamic_cast<NavigationController*>(p))
            return nav;
    }
    return nullptr;
}

// ---- Presentation

ViewController* ViewController::presentingViewController() const
{
    if (auto p = presenting_.lock())
        return p.get();
    // A child of a presented controller is presented by the same controller.
    for (ViewController* p = parent_; p; p = p->parent_) {
        if (auto q = p->presenting_.lock())
            return q.get();
    }
    return nullptr;
}

PresentationController* ViewController::presentationController()
{
    bool wantsPopover = modalPresentationStyle == ModalPresentationStyle::Popover;
    bool isPopover = dynamic_cast<PopoverPresentationController*>(presentation_.get()) != nullptr;
    // A kind that no longer matches the style is replaced only while not presented, because during
    // a presentation this object holds the container. A replacement starts afresh, so set
    // `modalPresentationStyle` before configuring the delegate or source.
    if (!presentation_ || (wantsPopover != isPopover && !presenting_.lock())) {
        if (wantsPopover)
            presentation_ = std::make_shared<PopoverPresentationController>(*this);
        else
            presentation_ = std::make_shared<PresentationController>(*this);
    }
    return presentation_.get();
}

PopoverPresentationController* ViewController::popoverPresentationController()
{
    if (modalPresentationStyle != ModalPresentationStyle::Popover)
        return nullptr;
    return dynamic_cast<PopoverPresentationController*>(presentationController());
}

void ViewController::presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                                           std::function<void()> completion)
{
    if (!controller)
        return;
    ViewController* context = topAncestor(this);
    // One presentation per outermost ancestor at a time. A refused request is logged and its
    // completion does not run.
    if (context->presented_ || context->transitioning_ || controller->presenting_.lock()) {
        foundation::log("Attempt to present " + controller->className() + " on " + className()
                        + " which is already presenting or being presented");
        return;
    }
    Window* window = context->view_ ? context->view_->window() : nullptr;
    if (!window) {
        foundation::log("Attempt to present " + controller->className() + " on " + className()
                        + " whose view is not in a window");
        return;
    }
    auto contextPointer = context->shared_from_this();
    // Both links and the flag are set before any callback runs, so a second request made from
    // within viewWillAppear is refused.
    context->presented_ = controller;
    controller->presenting_ = contextPointer;
    context->transitioning_ = true;

    PresentationController* presentation = controller->presentationController();
    ModalPresentationStyle style = presentation->adaptivePresentationStyle(window->windowTraits());
    controller->viewPointer();
    // `install` records the style in effect, which `coversPresenting` reads below, so it has to
    // come before that test.
    presentation->install(*window, style);
    controller->beginAppearanceTransition(true, animated);
    if (presentation->coversPresenting())
        context->beginAppearanceTransition(false, animated);
    window->layoutIfNeeded();

    std::weak_ptr<ViewController> weakContext = contextPointer;
    // The closure owns the presented controller but holds the context weakly, so a context that
    // goes away meanwhile is skipped. Only a full-screen cover gave the context a begin, so only
    // then does it get an end.
    controller->animatePresentationTransition(
        *presentation->containerView(), true, animated, [weakContext, controller, completion]() {
            controller->endAppearanceTransition();
            if (auto ctx = weakContext.lock()) {
                ctx->transitioning_ = false;
                if (controller->presentation_ && controller->presentation_->coversPresenting()) {
                    // What is covered stops being drawn until it shows again.
                    if (ctx->view_)
                        ctx->view_->setHidden(true);
                    ctx->endAppearanceTransition();
                }
            }
            if (completion)
                completion();
        });
}

// What the outermost ancestor presents goes first, otherwise the ancestor itself. If A presents B
// and B presents C, a call on B or on C closes C, and the next call on B closes B. With nothing to
// dismiss, the completion does not run.
void ViewController::dismissViewControllerAnimated(bool animated, std::function<void()> completion)
{
    ViewController* root = topAncestor(this);
    if (root->presented_) {
        root->dismissPresented(animated, std::move(completion));
    } else if (auto presenting = root->presenting_.lock()) {
        presenting->dismissPresented(animated, std::move(completion));
    }
}

void ViewController::dismissPresented(bool animated, std::function<void()> completion)
{
    auto presented = presented_;
    if (!presented || transitioning_)
        return;
    // Whatever the presented controller presents in turn goes first, at once.
    if (presented->presented_)
        presented->dismissPresented(false, {});
    // Held by the closure below, so both controllers last until the animation has finished.
    auto self = shared_from_this();
    transitioning_ = true;
    PresentationController* presentation = presented->presentationController();
    bool covers = presentation->coversPresenting();
    presented->beginAppearanceTransition(false, animated);
    // A covered view was hidden once the presentation finished; it is shown again before the
    // animation so that it is there as the cover moves away.
    if (covers) {
        if (view_)
            view_->setHidden(false);
        beginAppearanceTransition(true, animated);
    }
    View* container = presentation->containerView();
    auto finish = [self, presented, completion]() {
        // Uninstalling comes before `presenting_` is reset: with that link gone,
        // `presentationController()` could build a new object after a style change, and the
        // container would stay in the window.
        presented->presentationController()->uninstall();
        self->presented_.reset();
        presented->presenting_.reset();
        // Cleared before the callbacks and the completion, so these may present something new.
        self->transitioning_ = false;
        presented->endAppearanceTransition();
        self->endAppearanceTransition();
        if (completion)
            completion();
    };
    if (container)
        presented->animatePresentationTransition(*container, false, animated, finish);
    else
        finish();
}

void ViewController::animatePresentationTransition(View& container, bool appearing, bool animated,
                                                   std::function<void()> done)
{
    // Without animation `done` runs before this call returns, which lets `dismissPresented` clear
    // a nested presentation before going on.
    if (!animated) {
        done();
        return;
    }
    double height = container.bounds().height();
    // The style in effect decides, not the one asked for: a popover kept as a bubble fades, while
    // one adapted to full screen may slide.
    bool slide = modalTransitionStyle == ModalTransitionStyle::CoverVertical
        && presentationController()->styleInEffect() != ModalPresentationStyle::Popover;
    auto target = container.sharedFromThis();
    // Only an entrance needs a starting state. With a height of 800 the container starts 800
    // points down and moves to its place; a dismissal moves it from where it is to 800 down.
    if (appearing) {
        if (slide)
            target->setTransform(foundation::AffineTransform::translation(0, height));
        else
            target->setAlpha(0);
    }
    animate(
        0.3, 0, {},
        [&] {
            if (slide)
                target->setTransform(appearing ? foundation::AffineTransform()
                                               : foundation::AffineTransform::translation(0, height));
            else
                target->setAlpha(appearing ? 1 : 0);
        },
        [done](bool) { done(); });
}

// ---- Keys

bool ViewController::keyCommand(const KeyEvent& key)
{
    // Looks at this controller's own link only, so a child of a presented controller declines and
    // `routeKey` climbs to the presented one. Going through `dismissByUser` means the delegate is
    // told.
    if (key.name != "escape" || key.ctrl || key.shift || key.alt || !presenting_.lock())
        return false;
    presentationController()->dismissByUser();
    return true;
}

// Goes down level by level, what is presented before the top of a navigation stack, since
// presented content lies above the stack. A navigation controller with an empty stack is itself
// the front; a window without a root gives nullptr.
ViewController* ViewController::frontmostViewController(const Window& window)
{
    ViewController* front = rootViewController(window).get();
    while (front) {
        if (front->transitioning_)
            return nullptr;
        if (front->presented_) {
            front = front->presented_.get();
            continue;
        }
        auto* navigation = dynamic_cast<NavigationController*>(front);
        if (!navigation || !navigation->topViewController())
            break;
        if (navigation->isTransitioning())
            return nullptr;
        front = navigation->topViewController();
    }
    return front;
}

bool ViewController::routeKey(Window& window, const KeyEvent& key)
{
    // A shortcut pressed while a finger or the mouse button is down would act on a half-made
    // stroke or drag, and one pressed while screens slide would act on a screen on its way out:
    // such keys are dropped.
    if (window.hasTouches())
        return false;
    // Climbs parents, not presenters, so a key that a presented screen declines does not reach the
    // screen beneath it.
    for (ViewController* c = frontmostViewController(window); c; c = c->parent_) {
        if (c->keyCommand(key))
            return true;
    }
    return false;
}

// ---- Storyboard

void ViewController::setStoryboard(std::shared_ptr<Storyboard> storyboard, std::string identifier,
                                   std::function<void(ViewController&)> sceneLoader, SegueRunner segueRunner)
{
    storyboard_ = std::move(storyboard);
    storyboardIdentifier_ = std::move(identifier);
    sceneLoader_ = std::move(sceneLoader);
    segueRunner_ = std::move(segueRunner);
}

void ViewController::performSegueWithIdentifier(const std::string& identifier, const std::any& sender)
{
    if (!segueRunner_)
        foundation::fatal("Controller " + className() + " has no segue with identifier '" + identifier + "'");
    segueRunner_(*this, identifier, sender);
}

// ---- Window root

void ViewController::setRootViewController(Window& window, std::shared_ptr<ViewController> controller)
{
    // Taking the owner out keeps the old controller alive in `old` until its last appearance
    // callback has run.
    auto old = std::static_pointer_cast<ViewController>(std::exchange(window.root().owner, nullptr));
    if (old)
        window.removeKeyHandler(window.root().keyHandler);
    window.root().keyHandler = 0;
    // Comes before the root view is swapped, so viewWillDisappear still finds the old view in
    // place.
    if (old)
        old->beginAppearanceTransition(false, false);
    if (!controller) {
        window.setRootView(nullptr);
        if (old)
            old->endAppearanceTransition();
        return;
    }
    // The window outlives its handlers, so the handler may hold it plainly.
    Window* keyWindow = &window;
    window.root().keyHandler
        = window.addKeyHandler([keyWindow](const KeyEvent& key) { return routeKey(*keyWindow, key); });
    window.root().owner = controller;
    // Loads the view and calls viewWillAppear before the view enters the window. Layout follows,
    // then the old controller's viewDidDisappear, and the new one's viewDidAppear comes last.
    controller->beginAppearanceTransition(true, false);
    window.setRootView(controller->viewPointer());
    window.layoutIfNeeded();
    if (old)
        old->endAppearanceTransition();
    controller->endAppearanceTransition();
}

std::shared_ptr<ViewController> ViewController::rootViewController(const Window& window)
{
    // Only view controllers are made the window's root owner.
    return std::static_pointer_cast<ViewController>(window.root().owner);
}

} // namespace ui
