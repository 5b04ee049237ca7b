#pragma once
// The traits a view can adapt to: the device idiom, light or dark appearance and the display
// scale. A window holds one collection; views read it and hear of changes through
// traitCollectionDidChange.

#include "platform/foundation/Color.hpp"

namespace ui {

enum class UserInterfaceIdiom { Phone, Pad };
enum class UserInterfaceStyle { Light, Dark };

struct TraitCollection {
    UserInterfaceIdiom userInterfaceIdiom = UserInterfaceIdiom::Pad;
    UserInterfaceStyle userInterfaceStyle = UserInterfaceStyle::Light;
    double displayScale = 1;

    bool operator==(const TraitCollection&) const = default;

    // The colour of primary text in this appearance: black on light, white on dark.
    foundation::Color labelColor() const
    {
        return userInterfaceStyle == UserInterfaceStyle::Dark ? foundation::Color::whiteColor()
                                                              : foundation::Color::black();
    }
    // The colour behind everything in this appearance.
    foundation::Color systemBackgroundColor() const
    {
        return userInterfaceStyle == UserInterfaceStyle::Dark ? foundation::Color::black()
                                                              : foundation::Color::whiteColor();
    }
};

} // namespace ui
