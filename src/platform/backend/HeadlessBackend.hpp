#pragma once
// Runs the application without a display: a virtual screen of a device profile, a virtual
// clock that moves only when told, and frames composed in memory. The scripted driver and the
// toolkit tests use it; input is injected straight into the window.

#include "platform/backend/DeviceProfile.hpp"
#include "platform/ui/views/Window.hpp"

#include <memory>
#include <string>

namespace backend {

class HeadlessBackend {
public:
    // Switches the process to virtual time.
    HeadlessBackend(const DeviceProfile& profile, double scale);

    // A window covering the virtual screen, with the profile's traits.
    std::shared_ptr<ui::Window> makeWindow() const;

    // Moves the clock forward `seconds` in frames of 1/60 s, letting background work finish
    // and running main-queue blocks, animations and composition at every frame.
    void advance(double seconds);
    // Runs, moving the clock as far as needed, until no background work, animation, delayed
    // block or main-queue block is pending. False (with a reason) when that does not happen
    // within `limitSeconds` of virtual time.
    bool settle(double limitSeconds, std::string* reason);

    static constexpr double frameInterval = 1.0 / 60;

private:
    void frame();
    DeviceProfile profile_;
    double scale_;
};

} // namespace backend
