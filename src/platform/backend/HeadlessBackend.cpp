/*
 * Drives the application loop in virtual time. Each step goes through frame(), which waits for
 * background work before running the application once, so its results are there for that turn.
 * Between frames, advance() moves the clock by a fixed total, while settle() moves it only as far
 * as pending work requires.
 */
#include "platform/backend/HeadlessBackend.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/Application.hpp"

#include <algorithm>

namespace backend {

HeadlessBackend::HeadlessBackend(const DeviceProfile& profile, double scale) : profile_(profile), scale_(scale)
{
    dispatch::Clock::useVirtualTime();
}

std::shared_ptr<ui::Window> HeadlessBackend::makeWindow() const
{
    auto window = std::make_shared<ui::Window>(foundation::Rect({0, 0}, profile_.size), scale_);
    ui::TraitCollection traits = window->windowTraits();
    traits.userInterfaceIdiom = profile_.idiom;
    window->setTraits(traits);
    return window;
}

void HeadlessBackend::frame()
{
    // Background work finishes "instantly" in virtual time, so a run gives the same frames
    // however fast the machine is.
    dispatch::Idle::waitUntilIdle();
    ui::Application::shared().runOnce();
}

void HeadlessBackend::advance(double seconds)
{
    // Work already due runs before the clock moves, so even zero seconds gives one frame.
    frame();
    double end = dispatch::Clock::now() + seconds;
    while (dispatch::Clock::now() < end) {
        // The last step is cut short to land on the end: 0.04 s takes two full frames and one of
        // about 0.0067 s.
        double step = std::min(frameInterval, end - dispatch::Clock::now());
        dispatch::Clock::advance(step);
        frame();
    }
}

bool HeadlessBackend::settle(double limitSeconds, std::string* reason)
{
    double limit = dispatch::Clock::now() + limitSeconds;
    while (true) {
        frame();
        bool background = dispatch::Idle::inFlight() > 0;
        bool animating = ui::Animator::shared().isAnimating();
        auto due = dispatch::MainQueue::shared().nextDueTime();
        if (!background && !animating && !due)
            return true;
        double now = dispatch::Clock::now();
        // Tested after the frame and the idle check, so a limit of zero still runs one frame and
        // can succeed.
        if (now >= limit) {
            if (reason) {
                *reason = animating ? "an animation is still running"
                    : due           ? "a delayed block is still waiting"
                                    : "background work is still running";
            }
            return false;
        }
        // A block that is already due leaves the clock where it is and gets another frame.
        if (animating || background) {
            dispatch::Clock::advance(frameInterval);
        } else if (*due > now) {
            // Nothing moves until the next delayed block: jump straight to it.
            dispatch::Clock::advance(std::min(*due - now, limit - now));
        }
    }
}

} // namespace backend
