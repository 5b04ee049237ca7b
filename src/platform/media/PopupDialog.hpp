#pragma once
// A modal pop-up dialog: a card in the middle of the screen over a dimmed background, with a
// title, a message and an optional image above buttons stacked vertically, each separated by a
// hairline. It zooms in when presented. A tap on the dimmed background, or dragging the card
// away downwards, closes it without running any button's action; so does Escape. A button that
// closes the dialog runs its action once the dialog has gone.

#include "platform/media/PopupDialogButton.hpp"
#include "platform/media/PopupDialogDefaultView.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace ui {
class PanGestureRecognizer;
}

namespace media {

enum class PopupDialogTransitionStyle { ZoomIn, FadeIn };

class PopupDialog : public ui::ViewController {
public:
    PopupDialog(std::string title, std::string message, graphics::ImagePtr image = nullptr);
    UI_OBJECT(PopupDialog)

    // Settings; change them before presenting.
    PopupDialogTransitionStyle transitionStyle = PopupDialogTransitionStyle::ZoomIn;
    double preferredWidth = 340;
    bool tapGestureDismissal = true;
    bool panGestureDismissal = true;
    // Runs after the dialog has closed, however it closed.
    std::function<void()> completion;

    // Buttons appear top to bottom in the order added.
    void addButton(std::shared_ptr<PopupDialogButton> button);
    void addButtons(std::vector<std::shared_ptr<PopupDialogButton>> buttons);
    const std::vector<std::shared_ptr<PopupDialogButton>>& buttons() const { return buttons_; }

    PopupDialogDefaultView& defaultView();
    // The card holding the content and the buttons.
    ui::View& cardView();

    bool keyCommand(const ui::KeyEvent& key) override;
    void loadView() override;
    void viewDidLayoutSubviews() override;
    void animatePresentationTransition(ui::View& container, bool appearing, bool animated,
                                       std::function<void()> done) override;

    static constexpr double dimmedAlpha = 0.7;
    static constexpr double screenMargin = 10;

private:
    void closeWith(std::function<void()> afterwards);
    void didArrive();
    void handlePan();
    std::string title_, message_;
    graphics::ImagePtr image_;
    std::vector<std::shared_ptr<PopupDialogButton>> buttons_;
    std::shared_ptr<ui::View> overlay_;
    std::shared_ptr<ui::View> card_;
    std::shared_ptr<PopupDialogDefaultView> content_;
    std::vector<std::shared_ptr<ui::View>> separators_;
    std::shared_ptr<ui::PanGestureRecognizer> pan_;
    bool closing_ = false;
    // Set once the entrance has finished: a pan begun before then is not the child dragging the
    // card (it may be the finger that opened the dialog) and is ignored to its end.
    bool arrived_ = false;
    bool ignoringPan_ = false;
    // A close asked for during the entrance, carried out once the dialog has arrived: the
    // presentation cannot be undone half-way.
    std::optional<std::function<void()>> closeOnArrival_;
};

} // namespace media
