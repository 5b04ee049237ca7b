/*
 * Does its work on the main thread: a call from elsewhere queues itself there and returns before
 * anything plays.
 */
#include "sound/PlayEffect.hpp"

#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/media/AudioPlayer.hpp"
#include "settings/SettingsManager.hpp"
#include "sound/AudioPlayer.hpp"

namespace sound {

void playEffect(const std::string& name)
{
    if (!dispatch::MainQueue::isMainThread()) {
        dispatch::MainQueue::shared().async([name] { playEffect(name); });
        return;
    }
    // Tested after the hop, so the switch counts as it stands when the queued call runs.
    if (!settings::SettingsManager::shared().soundEffects)
        return;
    auto url = foundation::Bundle::main().pathForResource(name, "aiff");
    if (!url)
        return;
    if (auto player = AudioPlayer::player(*url))
        player->play();
}

} // namespace sound
