#pragma once
// Plays the named sounds of the asset catalogue: one looping background sound and one short
// sound at a time. It plays whatever it is asked; the sound-effects switch does not apply here.
// Main thread only.

#include "sound/Sound.hpp"

#include <map>
#include <memory>
#include <set>

namespace media {
class AudioPlayer;
}

namespace sound {

class SoundManager {
public:
    static SoundManager& shared();

    // The app only uses `shared`; tests build their own managers.
    SoundManager() = default;

    // Starts `sound` repeating until stopped, replacing the background sound held before.
    // A missing asset plays nothing; data that is not audio logs one line. Either way the
    // current background sound is left alone.
    void playLooped(Sound sound, float volume);
    // Decodes `sound` on a background queue for a later playLooped, which then starts at once
    // instead of decoding on the main thread. Does nothing for a sound already decoded.
    void preloadLooped(Sound sound);
    // Plays `sound` once, replacing the previous short sound.
    void playOnce(Sound sound);

    // The background player, which the colouring screen stops when it goes away.
    std::shared_ptr<media::AudioPlayer> audioPlayer;
    // The player of the last short sound.
    std::shared_ptr<media::AudioPlayer> playOnceAudioPlayer;

private:
    static std::shared_ptr<media::AudioPlayer> makePlayer(Sound sound);

    // Looped sounds stay decoded once played or preloaded: the colouring screen starts its music
    // each time it opens. Main thread only; shared so that a preload finishing after its
    // manager is gone has nowhere to land.
    using LoopedPlayers = std::map<Sound, std::shared_ptr<media::AudioPlayer>>;
    std::shared_ptr<LoopedPlayers> looped_ = std::make_shared<LoopedPlayers>();
    std::set<Sound> preloading_;
};

} // namespace sound
