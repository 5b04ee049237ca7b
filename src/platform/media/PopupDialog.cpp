/*
 * Builds the dialog's views, stacks them into one card, and routes button presses, background
 * taps, drags and Escape into one closing path. Buttons may be added before or after the views
 * exist; either way buttons_ and separators_ stay matched by index, which layout relies on. These
 * ways of closing all end in closeWith, which holds a request back until didArrive reports that
 * the entrance is over. closing_ makes the first request win, and arrived_ tells the entrance from
 * normal use.
 */
#include "platform/media/PopupDialog.hpp"

#include "platform/ui/gestures/PanGestureRecognizer.hpp"
#include "platform/ui/gestures/TapGestureRecognizer.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/Window.hpp"

#include <algorithm>
#include <cmath>

namespace media {

using foundation::AffineTransform;
using foundation::Rect;

PopupDialog::PopupDialog(std::string title, std::string message, graphics::ImagePtr image)
    : title_(std::move(title)), message_(std::move(message)), image_(std::move(image))
{
    // What is beneath stays on screen behind the dimming.
    modalPresentationStyle = ui::ModalPresentationStyle::OverFullScreen;
}

// The dialog must already be owned by a shared_ptr: without an owner weak_from_this gives an empty
// pointer, and the button's taps would do nothing. Its own constructor is therefore too early to
// add buttons.
void PopupDialog::addButton(std::shared_ptr<PopupDialogButton> button)
{
    if (!button)
        return;
    buttons_.push_back(button);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // The handler is attached to the button itself, so it takes a plain pointer; a shared_ptr here
    // would make the button keep itself alive.
    PopupDialogButton* raw = button.get();
    button->addTarget(ui::ControlEvent::TouchUpInside, [weak, raw](ui::Control&) {
        auto self = std::static_pointer_cast<PopupDialog>(weak.lock());
        if (!self || self->closing_)
            return;
        if (raw->dismissOnTap())
            self->closeWith(raw->buttonAction());
        else if (raw->buttonAction())
            raw->buttonAction()();
    });
    // Buttons added earlier get their separators in loadView. A late one needs its own here, or
    // separators_[i] would run past the end during layout.
    if (isViewLoaded()) {
        auto separator = ui::View::create(Rect());
        separator->setBackgroundColor(PopupDialogButton::appearance().separatorColor);
        separators_.push_back(separator);
        card_->addSubview(separator);
        card_->addSubview(button);
        view()->setNeedsLayout();
    }
}

void PopupDialog::addButtons(std::vector<std::shared_ptr<PopupDialogButton>> buttons)
{
    for (auto& b : buttons)
        addButton(std::move(b));
}

PopupDialogDefaultView& PopupDialog::defaultView()
{
    // content_ is created in loadView, so the view has to be loaded before the reference is taken.
    viewPointer();
    return *content_;
}

ui::View& PopupDialog::cardView()
{
    viewPointer();
    return *card_;
}

void PopupDialog::loadView()
{
    auto root = ui::View::create(Rect());
    overlay_ = ui::View::create(Rect());
    overlay_->setBackgroundColor(foundation::Color(0, 0, 0, dimmedAlpha));
    overlay_->accessibilityIdentifier = "dialog.background";
    root->addSubview(overlay_);
    card_ = ui::View::create(Rect());
    card_->layer().setCornerRadius(PopupDialogDefaultView::appearance().cornerRadius);
    card_->setClipsToBounds(true);
    card_->setBackgroundColor(PopupDialogDefaultView::appearance().backgroundColor);
    content_ = std::make_shared<PopupDialogDefaultView>(title_, message_, image_);
    card_->addSubview(content_);
    for (auto& button : buttons_) {
        auto separator = ui::View::create(Rect());
        separator->setBackgroundColor(PopupDialogButton::appearance().separatorColor);
        separators_.push_back(separator);
        card_->addSubview(separator);
        card_->addSubview(button);
    }
    root->addSubview(card_);
    setView(root);

    // The recognisers belong to views this controller owns; they hold it weakly.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        auto self = std::static_pointer_cast<PopupDialog>(weak.lock());
        if (self && self->tapGestureDismissal)
            self->closeWith(nullptr);
    });
    overlay_->addGestureRecognizer(tap);
    pan_ = std::make_shared<ui::PanGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<PopupDialog>(weak.lock()))
            self->handlePan();
    });
    root->addGestureRecognizer(pan_);
}

void PopupDialog::viewDidLayoutSubviews()
{
    Rect b = view()->bounds();
    overlay_->setFrame(b);
    // In bounds of 320 by 480 the width is min(340, 300) = 300. Content 100 high and two buttons
    // of 45 put the hairlines at 100 and 146, the buttons at 101 and 147, and the total at 192, so
    // the card rests at (10, 144).
    double width = std::min(preferredWidth, b.width() - 2 * screenMargin);
    double y = content_->heightForWidth(width);
    content_->setFrame(Rect(0, 0, width, y));
    for (std::size_t i = 0; i < buttons_.size(); ++i) {
        separators_[i]->setFrame(Rect(0, y, width, 1));
        y += 1;
        double h = buttons_[i]->buttonHeight();
        buttons_[i]->setFrame(Rect(0, y, width, h));
        y += h;
    }
    Rect card((b.width() - width) / 2, (b.height() - y) / 2, width, y);
    // A card dragged by the pan keeps its offset; only its size and resting place change here.
    if (card_->transform().isIdentity() || !pan_ || pan_->state() == ui::GestureState::Possible)
        card_->setFrame(card);
}

void PopupDialog::animatePresentationTransition(ui::View&, bool appearing, bool animated, std::function<void()> done)
{
    // Wrapped before the animated check, so that didArrive follows done whether or not the
    // entrance is animated.
    if (appearing) {
        std::weak_ptr<ui::ViewController> weak = weak_from_this();
        done = [weak, done = std::move(done)] {
            done();
            if (auto self = std::static_pointer_cast<PopupDialog>(weak.lock()))
                self->didArrive();
        };
    }
    if (!animated) {
        done();
        return;
    }
    bool zoom = transitionStyle == PopupDialogTransitionStyle::ZoomIn;
    if (appearing) {
        overlay_->setAlpha(0);
        card_->setAlpha(0);
        if (zoom)
            card_->setTransform(AffineTransform::scale(0.5, 0.5));
        ui::animateWithSpring(
            0.4, 0, 0.8, 0.5, {},
            [&] {
                overlay_->setAlpha(1);
                card_->setAlpha(1);
                card_->setTransform(AffineTransform());
            },
            [done](bool) { done(); });
        return;
    }
    ui::animate(
        0.2, 0, {},
        [&] {
            overlay_->setAlpha(0);
            card_->setAlpha(0);
            // A card that was dragged away keeps its translation and only fades; setting the scale
            // would replace that offset and pull the card back towards the middle.
            if (zoom && card_->transform().isIdentity())
                card_->setTransform(AffineTransform::scale(0.8, 0.8));
        },
        [done](bool) { done(); });
}

void PopupDialog::didArrive()
{
    arrived_ = true;
    // Moving from an optional leaves it engaged, hence the reset. closing_ was set when the
    // request was held back, so it must be cleared or closeWith would return at once. An empty
    // function is still a request: close, with no action to run.
    if (auto afterwards = std::move(closeOnArrival_)) {
        closeOnArrival_.reset();
        closing_ = false;
        closeWith(std::move(*afterwards));
    }
}

void PopupDialog::closeWith(std::function<void()> afterwards)
{
    if (closing_)
        return;
    closing_ = true;
    // closing_ is already set while the request waits, so a button tapped twice during the
    // entrance runs its action once.
    if (!arrived_) {
        closeOnArrival_ = std::move(afterwards);
        return;
    }
    // Holding self keeps the dialog alive until the dismissal has finished, so the button's action
    // and then completion can still run.
    auto self = shared_from_this();
    dismissViewControllerAnimated(true, [self, afterwards]() {
        auto dialog = std::static_pointer_cast<PopupDialog>(self);
        if (afterwards)
            afterwards();
        if (dialog->completion)
            dialog->completion();
    });
}

bool PopupDialog::keyCommand(const ui::KeyEvent& key)
{
    if (key.name != "escape" || key.ctrl || key.shift || key.alt)
        return false;
    // Escape is one more way of tapping the dimmed background: a dialog that may not be closed
    // that way stays, and still takes the key.
    if (tapGestureDismissal)
        closeWith(nullptr);
    return true;
}

void PopupDialog::handlePan()
{
    if (!panGestureDismissal || closing_)
        return;
    ui::GestureState state = pan_->state();
    if (state == ui::GestureState::Began)
        ignoringPan_ = !arrived_;
    if (ignoringPan_) {
        if (state == ui::GestureState::Ended || state == ui::GestureState::Cancelled
            || state == ui::GestureState::Failed)
            ignoringPan_ = false;
        return;
    }
    // Upward movement counts as 0, so the card only follows the finger down from its resting
    // place.
    double dy = std::max(0.0, pan_->translationInView(view()).y);
    if (state == ui::GestureState::Began || state == ui::GestureState::Changed) {
        card_->setTransform(AffineTransform::translation(0, dy));
        return;
    }
    if (state != ui::GestureState::Ended && state != ui::GestureState::Cancelled)
        return;
    // A drag of 130 closes at any speed; one of 40 closes at a velocity of 1000 but springs back
    // at 300. A cancelled pan springs back however far it went.
    double velocity = pan_->velocityInView(view()).y;
    // Far enough or fast enough downwards closes; anything else puts the card back.
    if (state == ui::GestureState::Ended && (dy > 120 || velocity > 900)) {
        closeWith(nullptr);
        return;
    }
    ui::animateWithSpring(0.3, 0, 0.7, 0, {}, [&] { card_->setTransform(AffineTransform()); });
}

} // namespace media
