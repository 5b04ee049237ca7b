#include "platform/ui/controllers/PresentationController.hpp"
#include "platform/ui/views/ClassName.hpp"

#include "platform/ui/views/Window.hpp"

namespace ui {

namespace {

// Covers the window; a presentation over full screen lets what is beneath show through.
class PresentationContainerView : public View {
public:
    using View::View;
    UI_OBJECT(PresentationContainerView)
    // The presented view fills the container, also when a resized window gives it a new size.
    void layoutSubviews() override
    {
        for (const auto& view : subviews())
            view->setFrame(bounds());
    }
};

} // namespace

ModalPresentationStyle PresentationController::adaptivePresentationStyle(const TraitCollection& traits)
{
    ModalPresentationStyle asked = presentationStyle();
    if (asked != ModalPresentationStyle::Popover || traits.userInterfaceIdiom != UserInterfaceIdiom::Phone)
        return asked;
    // A phone is too narrow for a bubble: the toolkit shows it full screen unless the
    // delegate answers None, which keeps the popover.
    ModalPresentationStyle adapted = ModalPresentationStyle::FullScreen;
    if (auto d = delegate.lock())
        adapted = d->adaptivePresentationStyleForPresentationController(*this, traits);
    return adapted == ModalPresentationStyle::None ? asked : adapted;
}

void PresentationController::install(Window& window, ModalPresentationStyle style)
{
    inEffect_ = style;
    auto presentedView = presented_->viewPointer();
    container_ = style == ModalPresentationStyle::Popover ? makePopoverContainer(window, presentedView)
                                                          : makeContainer(window, presentedView);
    window.addCoveringView(container_);
}

void PresentationController::uninstall()
{
    if (!container_)
        return;
    if (auto view = presented_->viewPointer(); view && view->superview())
        view->removeFromSuperview();
    container_->removeFromSuperview();
    container_.reset();
}

void PresentationController::dismissByUser()
{
    ViewController* presenting = presentingViewController();
    if (!presenting)
        return;
    std::weak_ptr<AdaptivePresentationControllerDelegate> weakDelegate = delegate;
    // The presented controller owns this object and may let go of it while dismissing.
    auto keep = presented_->shared_from_this();
    presenting->dismissViewControllerAnimated(true, [this, keep, weakDelegate]() {
        if (auto d = weakDelegate.lock())
            d->presentationControllerDidDismiss(*this);
    });
}

std::shared_ptr<View> PresentationController::makeContainer(Window& window, const std::shared_ptr<View>& presentedView)
{
    auto container = View::create<PresentationContainerView>(window.bounds());
    presentedView->setFrame(container->bounds());
    container->addSubview(presentedView);
    return container;
}

std::shared_ptr<View> PresentationController::makePopoverContainer(Window& window,
                                                                   const std::shared_ptr<View>& presentedView)
{
    return makeContainer(window, presentedView);
}

} // namespace ui
