#include "platform/media/PopupDialogButton.hpp"

namespace media {

PopupDialogButton::Appearance& PopupDialogButton::appearance()
{
    static Appearance shared;
    return shared;
}

PopupDialogButton::PopupDialogButton(const std::string& title, double height, bool dismissOnTap,
                                     std::function<void()> action)
    : height_(height), dismissOnTap_(dismissOnTap), action_(std::move(action))
{
    const Appearance& look = appearance();
    setTitle(title);
    titleLabel().setFont(look.titleFont);
    setTitleColor(look.titleColor);
    setBackgroundColor(look.buttonColor);
    accessibilityIdentifier = "dialog." + title;
}

} // namespace media
