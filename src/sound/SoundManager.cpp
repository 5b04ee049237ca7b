#include "sound/SoundManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/media/AudioPlayer.hpp"

#include <string>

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

void SoundManager::playLooped(Sound sound, float volume)
{
    auto player = makePlayer(sound);
    if (!player)
        return;
    // Only one background sound is heard: the previous one stops even if someone still holds it.
    if (audioPlayer)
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
