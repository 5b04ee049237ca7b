/*
 * Moves the application between NotRunning, Inactive, Active and Background, and runs one turn of
 * work at a time. The lifecycle calls check the state they start from and store the new one before
 * telling the delegate, so a repeated event passes silently. Launching comes first, since it
 * supplies the window and delegate the rest works with. After that runOnce does the work, while
 * hasWorkNow and nextWakeTime tell a loop how long it may wait.
 */
#include "platform/ui/views/Application.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/layers/Animator.hpp"

namespace ui {

Application& Application::shared()
{
    static Application application;
    return application;
}

void Application::launch(ApplicationDelegate& delegate, std::shared_ptr<Window> window, const LaunchOptions& options)
{
    delegate_ = &delegate;
    window_ = std::move(window);
    terminating_ = false;
    // The window is dereferenced here, so it must not be null. The scale is set before the
    // delegate gets to run.
    foundation::Screen::setMainScale(window_->scale());
    delegate.window = window_;
    state_ = ApplicationState::Inactive;
    delegate.didFinishLaunchingWithOptions(*this, options);
    // Does nothing if the delegate called terminate() while launching: the state is then
    // Background, not Inactive.
    becomeActive();
}

void Application::becomeActive()
{
    if (state_ != ApplicationState::Inactive)
        return;
    state_ = ApplicationState::Active;
    if (delegate_)
        delegate_->applicationDidBecomeActive(*this);
}

void Application::resignActive()
{
    // No end comes for the fingers that were down when the focus went elsewhere: they would
    // hold the brush back (a later finger counting as the second of a pinch) until restart.
    if (window_)
        window_->cancelAllTouches(dispatch::Clock::now());
    if (state_ != ApplicationState::Active)
        return;
    state_ = ApplicationState::Inactive;
    if (delegate_)
        delegate_->applicationWillResignActive(*this);
}

void Application::enterBackground()
{
    resignActive();
    if (state_ != ApplicationState::Inactive)
        return;
    state_ = ApplicationState::Background;
    if (delegate_)
        delegate_->applicationDidEnterBackground(*this);
}

void Application::enterForeground()
{
    if (state_ != ApplicationState::Background)
        return;
    // Stops at Inactive; it takes a separate becomeActive() to reach Active again.
    state_ = ApplicationState::Inactive;
    if (delegate_)
        delegate_->applicationWillEnterForeground(*this);
}

void Application::openFile(const std::string& path)
{
    if (delegate_ && !terminating_)
        delegate_->applicationOpenFile(*this, path);
}

void Application::terminate()
{
    if (terminating_ || state_ == ApplicationState::NotRunning)
        return;
    // Set before any callback, so a delegate that calls terminate() from one returns at once, and
    // openFile() ignores files from here on.
    terminating_ = true;
    enterBackground();
    if (delegate_)
        delegate_->applicationWillTerminate(*this);
    // Screens that must keep something when the app ends (an open picture) listen for this.
    foundation::NotificationCenter::defaultCenter().post(willTerminateNotification);
}

bool Application::runOnce()
{
    // Blocks run before the tick, so an animation they start can move in this same turn. Composing
    // comes last, to show what all of them changed.
    dispatch::MainQueue::shared().drain();
    Animator::shared().tick(dispatch::Clock::now());
    // Completions may have queued blocks that are due now.
    dispatch::MainQueue::shared().drain();
    if (!window_)
        return false;
    bool painted = window_->composeIfNeeded();
    if (painted && presentFrame)
        presentFrame(*window_);
    return painted;
}

bool Application::hasWorkNow() const
{
    return Animator::shared().isAnimating() || dispatch::MainQueue::shared().hasReady();
}

std::optional<double> Application::nextWakeTime() const
{
    if (Animator::shared().isAnimating())
        return dispatch::Clock::now();
    return dispatch::MainQueue::shared().nextDueTime();
}

void Application::reset()
{
    // Drops only this reference; the delegate's own `window` still shares ownership.
    window_.reset();
    delegate_ = nullptr;
    state_ = ApplicationState::NotRunning;
    terminating_ = false;
    presentFrame = nullptr;
}

} // namespace ui
