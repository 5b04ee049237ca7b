#pragma once
// Places a presented controller's view in the window and takes it away again. The plain
// controller covers the window (full screen, or over full screen with what is beneath left
// visible); PopoverPresentationController shows the view in a bubble pointing at a source.
//
// On a compact screen (the phone idiom) a presentation may adapt: the delegate is asked for the
// style to use instead, and "None" keeps the style that was asked for.

#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/views/TraitCollection.hpp"

#include <memory>

namespace ui {

class PresentationController;

class AdaptivePresentationControllerDelegate {
public:
    virtual ~AdaptivePresentationControllerDelegate() = default;
    // The style to use on a compact screen. The default, FullScreen, is what the toolkit does
    // for a popover on a phone; None keeps the popover.
    virtual ModalPresentationStyle adaptivePresentationStyleForPresentationController(PresentationController&)
    {
        return ModalPresentationStyle::FullScreen;
    }
    virtual ModalPresentationStyle
    adaptivePresentationStyleForPresentationController(PresentationController& controller, const TraitCollection&)
    {
        return adaptivePresentationStyleForPresentationController(controller);
    }
    // The user dismissed the presentation (a tap outside a popover); not called when code dismisses it.
    virtual void presentationControllerDidDismiss(PresentationController&) {}
};

class PresentationController {
public:
    // `presented` owns its presentation controller, so the pointer stays valid for its life.
    explicit PresentationController(ViewController& presented) : presented_(&presented) {}
    virtual ~PresentationController() = default;

    ViewController* presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presented_->presentingViewController(); }
    std::weak_ptr<AdaptivePresentationControllerDelegate> delegate;

    // The style asked for, and the style in effect once adapted to the screen's traits.
    ModalPresentationStyle presentationStyle() const { return presented_->modalPresentationStyle; }
    ModalPresentationStyle adaptivePresentationStyle(const TraitCollection& traits);
    ModalPresentationStyle styleInEffect() const { return inEffect_; }
    // True when what is beneath stops being visible (and hears that it disappears).
    bool coversPresenting() const { return inEffect_ == ModalPresentationStyle::FullScreen; }

    // The view added to the window that holds the presented view; nullptr while not presented.
    View* containerView() const { return container_.get(); }
    // Builds the container for the style in effect, with the presented view inside, and adds
    // it on top of the window.
    void install(Window& window, ModalPresentationStyle style);
    void uninstall();

    // Dismisses because the user asked to (tap outside); tells the delegate afterwards.
    void dismissByUser();

protected:
    // Builds the container and places `presentedView` in it; the default covers the window.
    virtual std::shared_ptr<View> makeContainer(Window& window, const std::shared_ptr<View>& presentedView);
    // The popover's makeContainer, used also when a full-screen request is kept as a popover.
    virtual std::shared_ptr<View> makePopoverContainer(Window& window, const std::shared_ptr<View>& presentedView);

private:
    ViewController* presented_;
    ModalPresentationStyle inEffect_ = ModalPresentationStyle::FullScreen;
    std::shared_ptr<View> container_;
};

} // namespace ui
