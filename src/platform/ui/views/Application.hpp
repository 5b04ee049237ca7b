#pragma once
// The application: its one window, its delegate, its state, and the work of one turn of the
// event loop (main-queue blocks, animations, layout, composition). Backends own the loop
// itself: the SDL backend waits for events, the scripted driver moves virtual time.

#include "platform/ui/views/ApplicationDelegate.hpp"
#include "platform/ui/views/Window.hpp"

#include <functional>
#include <memory>

namespace ui {

enum class ApplicationState { NotRunning, Active, Inactive, Background };

class Application {
public:
    // Posted on the default notification centre just before the application terminates.
    static constexpr const char* willTerminateNotification = "applicationWillTerminateNotification";

    static Application& shared();

    ApplicationDelegate* delegate() const { return delegate_; }
    ApplicationState state() const { return state_; }
    Window* keyWindow() const { return window_.get(); }

    // Sets up the window and tells the delegate that launching finished, then that the
    // application became active. The delegate must outlive the application's run.
    void launch(ApplicationDelegate& delegate, std::shared_ptr<Window> window, const LaunchOptions& options = {});

    // Lifecycle events reported by the backend. Each goes through the states in order, so an
    // event that arrives twice or out of turn says nothing new. Resigning (the window lost the
    // focus, was hidden or minimised) also cancels the touches that are down, whatever the state.
    void resignActive();
    void becomeActive();
    void enterBackground();
    void enterForeground();
    // Tells the delegate the application will terminate (resigning and backgrounding first, as
    // a closing window does) and asks the loop to stop.
    void terminate();
    bool isTerminating() const { return terminating_; }
    // A file dropped onto the window, reported by the backend (or the scripted driver); handed
    // to the delegate.
    void openFile(const std::string& path);

    // One turn of the loop without waiting: runs ready main-queue blocks, moves animations to
    // the clock, lays out and composes. True when a new frame was painted.
    bool runOnce();
    // True while something will change without input: animations, main-queue blocks due now.
    bool hasWorkNow() const;
    // The clock time at which the next timed work is due, if any.
    std::optional<double> nextWakeTime() const;

    // Hooks for the backend: called once a frame is composed, to show it.
    std::function<void(Window&)> presentFrame;

    // Forgets the window and delegate (tests start over with a fresh application).
    void reset();

private:
    Application() = default;
    ApplicationDelegate* delegate_ = nullptr;
    std::shared_ptr<Window> window_;
    ApplicationState state_ = ApplicationState::NotRunning;
    bool terminating_ = false;
};

} // namespace ui
