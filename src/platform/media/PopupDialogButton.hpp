#pragma once
// One button of a pop-up dialog: a title (in English, shown translated), a height, whether tapping it closes the
// dialog, and the action it runs (after the dialog has closed, when it closes it). Every new button takes the shared
// appearance at creation.

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <functional>
#include <string>

namespace media {

class PopupDialogButton : public ui::Button {
public:
    PopupDialogButton(const std::string& title, double height, bool dismissOnTap, std::function<void()> action);
    UI_OBJECT(PopupDialogButton)

    double buttonHeight() const { return height_; }
    bool dismissOnTap() const { return dismissOnTap_; }
    const std::function<void()>& buttonAction() const { return action_; }

    // What every button of every dialog looks like, set once by the app.
    struct Appearance {
        ui::Font titleFont = ui::Font::systemFont(14);
        foundation::Color titleColor = foundation::Color(0.25, 0.53, 0.91, 1);
        std::optional<foundation::Color> buttonColor;
        foundation::Color separatorColor = foundation::Color::white(0.9, 1);
    };
    static Appearance& appearance();

private:
    double height_;
    bool dismissOnTap_;
    std::function<void()> action_;
};

} // namespace media
