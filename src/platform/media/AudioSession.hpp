#pragma once
// The process's audio output, over SDL_mixer. Setting the playback category opens the audio
// device; players open the output themselves when they are created, so a device that was
// missing at activation is tried again the next time a sound is made. When no device can be
// opened at all, players fall back to SDL's silent "dummy" output: sounds then go through every
// step (play, loop, is-playing, stop) without being heard, and the app behaves the same.
//
// A process-wide mute switch (the --mute option) sets the mixer's master volume to 0; nothing
// else about playback changes. An output opened while muted is the silent one: nobody will hear
// it, and the real device costs a tenth of a second of configuration reading to open.
//
// Opening the real device reads the sound system's configuration (about 0.1 s), so the app
// opens it on a background thread while its first frames are drawn; a player made meanwhile
// waits for that open to finish rather than starting a second one.

#include <functional>
#include <mutex>
#include <string>

namespace media {

class AudioSession {
public:
    enum class Category { Playback };

    static AudioSession& shared();

    // Opens the audio device for playback if it is not open yet. False, with the device's error
    // in `error`, when the device cannot be opened. The application delegate calls this on every
    // activation and, on false, logs "AVAudioSessionCategoryPlayback not work" and carries on.
    // Once the silent output has been opened for lack of a device it stays for the run, since
    // switching outputs would cut off the sounds that are playing; this then answers true.
    bool setCategory(Category category, std::string* error = nullptr);

    // The same on a background thread; `done` runs on the main queue with setCategory's answer
    // and error.
    void setCategoryInBackground(Category category, std::function<void(bool, const std::string&)> done);

    // Makes sure some output is open before audio data is decoded for it: the real device when
    // possible, otherwise the silent one. False only when neither can be opened.
    bool prepareOutput(std::string* error = nullptr);

    // True while the silent fallback is the output.
    bool isSilent() const;

    static void setMuted(bool muted);

private:
    AudioSession() = default;

    bool openDevice(const char* driver, std::string* error);

    mutable std::mutex mutex_;
    bool open_ = false;
    bool silent_ = false;
};

} // namespace media
