#pragma once
// The application delegate. Launching does nothing; becoming active sets the audio session to
// playback every time, so sound works again after the app returns from the background.

#include "platform/ui/views/ApplicationDelegate.hpp"

namespace app {

class AppDelegate : public ui::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(ui::Application& application, const ui::LaunchOptions& options) override;
    void applicationDidBecomeActive(ui::Application& application) override;
    void applicationWillResignActive(ui::Application& application) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void applicationWillEnterForeground(ui::Application& application) override;
    void applicationWillTerminate(ui::Application& application) override;
    // A picture dropped onto the window joins the family's pictures.
    void applicationOpenFile(ui::Application& application, const std::string& path) override;
};

} // namespace app
