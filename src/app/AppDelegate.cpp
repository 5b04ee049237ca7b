#include "app/AppDelegate.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/media/AudioSession.hpp"

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&)
{
    return true;
}

void AppDelegate::applicationDidBecomeActive(ui::Application&)
{
    if (!media::AudioSession::shared().setCategory(media::AudioSession::Category::Playback))
        foundation::log("AVAudioSessionCategoryPlayback not work");
}

// Nothing is saved on these events; leaving a picture saves it on the way back to the gallery.
void AppDelegate::applicationWillResignActive(ui::Application&) {}
void AppDelegate::applicationDidEnterBackground(ui::Application&) {}
void AppDelegate::applicationWillEnterForeground(ui::Application&) {}
void AppDelegate::applicationWillTerminate(ui::Application&) {}
