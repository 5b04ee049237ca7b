#pragma once
// The screens the app runs on: a tablet (1024 x 768 points, pad idiom) and a phone
// (390 x 844 points, phone idiom). A size given on the command line overrides the profile's.

#include "platform/foundation/Geometry.hpp"
#include "platform/ui/views/TraitCollection.hpp"

#include <optional>
#include <string>

namespace backend {

struct DeviceProfile {
    std::string name;
    foundation::Size size;
    ui::UserInterfaceIdiom idiom = ui::UserInterfaceIdiom::Pad;

    // The smallest window in points that keeps every control of every screen usable and every
    // label whole (the gallery's prompt is 336 points wide); a window is never made smaller.
    static constexpr foundation::Size minimumSize{360, 480};

    static DeviceProfile tablet() { return {"tablet", {1024, 768}, ui::UserInterfaceIdiom::Pad}; }
    static DeviceProfile phone() { return {"phone", {390, 844}, ui::UserInterfaceIdiom::Phone}; }
    // "tablet" or "phone"; nothing for any other name.
    static std::optional<DeviceProfile> named(const std::string& name)
    {
        if (name == "tablet")
            return tablet();
        if (name == "phone")
            return phone();
        return std::nullopt;
    }
};

} // namespace backend
