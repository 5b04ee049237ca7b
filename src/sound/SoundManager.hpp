#pragma once
// Plays the named sounds of the asset catalogue: one looping background sound and one short
// sound at a time. It plays whatever it is asked; the sound-effects switch does not apply here.
// Main thread only.

#include "sound/Sound.hpp"

#include <memory>

namespace media {
class AudioPlayer;
}

class SoundManager {
public:
    static SoundManager& shared();

    // The app only uses `shared`; tests build their own managers.
    SoundManager() = default;

    // Starts `sound` repeating until stopped, replacing the background sound held before.
    // A missing asset plays nothing; data that is not audio logs one line. Either way the
    // current background sound is left alone.
    void playLooped(Sound sound, float volume);
    // Plays `sound` once, replacing the previous short sound.
    void playOnce(Sound sound);

    // The background player, which the colouring screen stops when it goes away.
    std::shared_ptr<media::AudioPlayer> audioPlayer;
    // The player of the last short sound.
    std::shared_ptr<media::AudioPlayer> playOnceAudioPlayer;

private:
    static std::shared_ptr<media::AudioPlayer> makePlayer(Sound sound);
};
