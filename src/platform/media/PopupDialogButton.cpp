#include "platform/media/PopupDialogButton.hpp"

#include "platform/foundation/Translation.hpp"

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
    setTitle(foundation::tr(title.c_str()));
    titleLabel().setFont(look.titleFont);
    setTitleColor(look.titleColor);
    setBackgroundColor(look.buttonColor);
    // Named by its English title in every language, so scripts and assistive tools find it.
    accessibilityIdentifier = "dialog." + title;
}

} // namespace media
