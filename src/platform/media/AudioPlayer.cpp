#include "platform/media/AudioPlayer.hpp"

#include "platform/foundation/FileSystem.hpp"
#include "platform/media/AudioSession.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

namespace media {

void AudioPlayer::ChunkDeleter::operator()(Mix_Chunk* chunk) const
{
    // Freeing a chunk also halts every channel still playing it.
    Mix_FreeChunk(chunk);
}

AudioPlayer::AudioPlayer(std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk) : chunk_(std::move(chunk))
{
}

AudioPlayer::~AudioPlayer()
{
    stop();
}

std::shared_ptr<AudioPlayer> AudioPlayer::fromData(std::span<const std::uint8_t> bytes, std::string* error)
{
    if (bytes.empty()) {
        if (error)
            *error = "The audio data is empty.";
        return nullptr;
    }
    // Decoding converts to the mixer's format, so some output has to be open first.
    if (!AudioSession::shared().prepareOutput(error))
        return nullptr;

    // We close the source ourselves: the loader does not on every failure path.
    std::unique_ptr<SDL_RWops, decltype(&SDL_RWclose)> source(
        SDL_RWFromConstMem(bytes.data(), static_cast<int>(std::min<std::size_t>(bytes.size(), INT32_MAX))),
        &SDL_RWclose);
    if (!source) {
        if (error)
            *error = SDL_GetError();
        return nullptr;
    }
    std::unique_ptr<Mix_Chunk, ChunkDeleter> chunk(Mix_LoadWAV_RW(source.get(), 0));
    if (!chunk) {
        if (error)
            *error = Mix_GetError();
        return nullptr;
    }
    return std::make_shared<AudioPlayer>(std::move(chunk));
}

std::shared_ptr<AudioPlayer> AudioPlayer::fromFile(const std::string& path, std::string* error)
{
    auto bytes = foundation::FileSystem::readFile(path, error);
    if (!bytes)
        return nullptr;
    std::string decodeError;
    auto player = fromData(*bytes, &decodeError);
    if (!player) {
        if (error)
            *error = path + ": " + decodeError;
        return nullptr;
    }
    player->url_ = path;
    return player;
}

void AudioPlayer::setVolume(float volume)
{
    volume_ = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    Mix_VolumeChunk(chunk_.get(), static_cast<int>(std::lround(volume_ * MIX_MAX_VOLUME)));
}

bool AudioPlayer::play()
{
    if (isPlaying())
        return true;
    int channel = Mix_PlayChannel(-1, chunk_.get(), numberOfLoops_);
    if (channel < 0) {
        // Every channel is busy: the mixer has as many channels as sounds that overlap, so
        // give it more and try once again.
        int count = Mix_AllocateChannels(-1);
        Mix_AllocateChannels(std::max(8, count * 2));
        channel = Mix_PlayChannel(-1, chunk_.get(), numberOfLoops_);
    }
    channel_ = channel;
    return channel >= 0;
}

void AudioPlayer::stop()
{
    if (isPlaying())
        Mix_HaltChannel(channel_);
    channel_ = -1;
}

bool AudioPlayer::isPlaying() const
{
    // A channel is reused by other sounds once ours has finished, so it only counts while it
    // still plays our chunk.
    return channel_ >= 0 && Mix_Playing(channel_) != 0 && Mix_GetChunk(channel_) == chunk_.get();
}

} // namespace media
