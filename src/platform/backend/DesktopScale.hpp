#pragma once
// The pixels per point a desktop asks applications to draw at. On X11 every window unit is a
// pixel and the system never scales a window, so the desktop's wish is read from where X
// desktops keep it: GDK_SCALE in the environment, else the Xft.dpi resource (96 dots per inch
// being one pixel per point). Both are whole scales, rounded, from 1 to 4.

#include <optional>
#include <string>

namespace backend {

struct DesktopScale {
    // GDK_SCALE's value ("2"); nothing when it is unset, not a whole number or out of range.
    static std::optional<double> fromGdkScale(const char* value);
    // The Xft.dpi line of an X resource database as X keeps it in the root window's
    // RESOURCE_MANAGER property ("Xft.dpi:\t192\n..."); nothing without a usable one.
    static std::optional<double> fromResources(const std::string& resources);
    // Dots per inch as a scale: dpi / 96, rounded, from 1 to 4; nothing for no usable dpi.
    static std::optional<double> fromDpi(double dpi);
};

} // namespace backend
