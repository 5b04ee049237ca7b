#pragma once
// What the application tells its delegate about its life: launched, active, inactive, in the
// background, back in the foreground, about to terminate. Every method defaults to nothing.

#include <map>
#include <memory>
#include <string>

namespace ui {

class Application;
class Window;

using LaunchOptions = std::map<std::string, std::string>;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;

    // Answers whether launching went well; the window is already set.
    virtual bool didFinishLaunchingWithOptions(Application&, const LaunchOptions&) { return true; }
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    // A file the user dropped onto the window (its path; the file is theirs, not to be changed).
    virtual void applicationOpenFile(Application&, const std::string&) {}

    // The main window, set by the application before launching finishes.
    std::shared_ptr<Window> window;
};

} // namespace ui
