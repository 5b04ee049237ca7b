#include "app/AppDelegate.hpp"

#include "content/PictureImporter.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/media/AudioSession.hpp"
#include "sound/SoundManager.hpp"

using sound::Sound;
using sound::SoundManager;

namespace app {

bool AppDelegate::didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&)
{
    // The family's pictures are converted in the background; the gallery shows them when ready.
    content::PictureImporter::shared().start(static_cast<int>(foundation::Screen::mainScale()));
    return true;
}

void AppDelegate::applicationOpenFile(ui::Application&, const std::string& path)
{
    content::PictureImporter::shared().importFile(path);
}

void AppDelegate::applicationDidBecomeActive(ui::Application&)
{
    // The device opens beside the first frames rather than before them.
    media::AudioSession::shared().setCategoryInBackground(
        media::AudioSession::Category::Playback, [](bool opened, const std::string&) {
            if (!opened)
                foundation::log("AVAudioSessionCategoryPlayback not work");
        });
    // The colouring screen's music is decoded while the gallery shows, so opening a picture
    // does not wait for it.
    SoundManager::shared().preloadLooped(Sound::storybg3);
}

// Nothing is saved on these events; leaving a picture saves it on the way back to the gallery.
void AppDelegate::applicationWillResignActive(ui::Application&)
{
}
void AppDelegate::applicationDidEnterBackground(ui::Application&)
{
}
void AppDelegate::applicationWillEnterForeground(ui::Application&)
{
}
void AppDelegate::applicationWillTerminate(ui::Application&)
{
}

} // namespace app
