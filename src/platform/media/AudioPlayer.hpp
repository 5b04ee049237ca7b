#pragma once
// One sound, decoded into memory and played on a mixer channel of its own. Created from bytes
// (WAV, AIFF, OGG, ... recognised from the content) or from a file, whose path it remembers.
// Used on the main thread.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

struct Mix_Chunk;

namespace media {

class AudioPlayer {
public:
    // Nothing, with a description in `error`, when the bytes are not audio that can be decoded.
    static std::shared_ptr<AudioPlayer> fromData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);
    // Nothing, with a description in `error`, when the file cannot be read or decoded.
    static std::shared_ptr<AudioPlayer> fromFile(const std::string& path, std::string* error = nullptr);

    ~AudioPlayer();
    AudioPlayer(const AudioPlayer&) = delete;
    AudioPlayer& operator=(const AudioPlayer&) = delete;

    // The sound is decoded when the player is created, so it is always ready.
    bool prepareToPlay() { return true; }

    // 0...1, applied to this player's sound whether or not it is playing.
    void setVolume(float volume);
    float volume() const { return volume_; }

    // How many times the sound repeats after the first play; -1 repeats until stopped.
    void setNumberOfLoops(int loops) { numberOfLoops_ = loops; }
    int numberOfLoops() const { return numberOfLoops_; }

    // Starts from the beginning; a player that is already playing carries on. False when no
    // mixer channel could be had.
    bool play();
    void stop();
    bool isPlaying() const;

    // The file the player was created from; nothing for one made from bytes.
    const std::optional<std::string>& url() const { return url_; }

    struct ChunkDeleter {
        void operator()(Mix_Chunk* chunk) const;
    };
    // Use the factories; public only for std::make_shared.
    explicit AudioPlayer(std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk);

private:
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk_;
    std::optional<std::string> url_;
    float volume_ = 1;
    int numberOfLoops_ = 0;
    int channel_ = -1;
};

} // namespace media
