#include "sound/AudioPlayer.hpp"

#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/media/AudioPlayer.hpp"

namespace sound {

std::vector<std::shared_ptr<media::AudioPlayer>>& AudioPlayer::pool()
{
    // Never destroyed: players live until the process ends, and freeing them during exit
    // could run after the audio system has been shut down.
    static auto* players = new std::vector<std::shared_ptr<media::AudioPlayer>>();
    return *players;
}

const std::vector<std::shared_ptr<media::AudioPlayer>>& AudioPlayer::players()
{
    return pool();
}

std::shared_ptr<media::AudioPlayer> AudioPlayer::player(const std::string& url)
{
    if (!dispatch::MainQueue::isMainThread())
        foundation::fatal("AudioPlayer::player was called off the main thread; effects hop there through playEffect");

    auto& players = pool();
    for (const auto& candidate : players)
        if (!candidate->isPlaying() && candidate->url() == url)
            return candidate;

    std::string error;
    auto created = media::AudioPlayer::fromFile(url, &error);
    if (!created) {
        foundation::log(error);
        return nullptr;
    }
    created->prepareToPlay();
    players.push_back(created);
    return created;
}

} // namespace sound
