#include "sound/SoundManager.hpp"

#include "platform/dispatch/GlobalQueue.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/media/AudioPlayer.hpp"
#include "platform/media/AudioSession.hpp"

#include <string>

namespace sound {

SoundManager& SoundManager::shared()
{
    // Never destroyed, like the effect pool: its players must not be freed during exit, after
    // the audio system may have been shut down.
    static auto* manager = new SoundManager();
    return *manager;
}

std::shared_ptr<media::AudioPlayer> SoundManager::makePlayer(Sound sound)
{
    auto data = foundation::Bundle::main().dataAsset(std::string(assetName(sound)));
    if (!data)
        return nullptr;
    std::string error;
    auto player = media::AudioPlayer::fromData(*data, &error);
    if (!player)
        foundation::log(error);
    return player;
}

void SoundManager::preloadLooped(Sound sound)
{
    if (looped_->count(sound) || preloading_.count(sound))
        return;
    // Decoding waits for the output, which may still be opening on another thread; both stay
    // off the main thread.
    preloading_.insert(sound);
    std::weak_ptr<LoopedPlayers> weak = looped_;
    dispatch::GlobalQueue::shared().async([weak, sound, this] {
        std::shared_ptr<media::AudioPlayer> player = makePlayer(sound);
        dispatch::MainQueue::shared().async([weak, sound, player, this] {
            auto players = weak.lock();
            if (!players)
                return;
            preloading_.erase(sound);
            if (player && !players->count(sound))
                (*players)[sound] = player;
        });
    });
}

void SoundManager::playLooped(Sound sound, float volume)
{
    std::shared_ptr<media::AudioPlayer> player;
    if (auto kept = looped_->find(sound); kept != looped_->end())
        player = kept->second;
    else if ((player = makePlayer(sound)))
        (*looped_)[sound] = player;
    if (!player)
        return;
    // Only one background sound is heard: the previous one stops even if someone still holds it.
    if (audioPlayer && audioPlayer != player)
        audioPlayer->stop();
    audioPlayer = player;
    player->prepareToPlay();
    player->setVolume(volume);
    player->setNumberOfLoops(-1);
    player->play();
}

void SoundManager::playOnce(Sound sound)
{
    auto player = makePlayer(sound);
    if (!player)
        return;
    // A new short sound cuts the previous one off.
    if (playOnceAudioPlayer)
        playOnceAudioPlayer->stop();
    playOnceAudioPlayer = player;
    player->play();
}

} // namespace sound
