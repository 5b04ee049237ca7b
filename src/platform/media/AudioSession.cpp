#include "platform/media/AudioSession.hpp"

#include "platform/dispatch/GlobalQueue.hpp"
#include "platform/dispatch/MainQueue.hpp"

#include <SDL.h>
#include <SDL_mixer.h>

#include <atomic>
#include <dlfcn.h>
#include <string_view>

namespace media {

namespace {

std::atomic<bool> muted{false};

// One fixed output format. SDL converts to whatever the device really uses, so decoded chunks
// always match the mixer, whichever device ends up open.
constexpr int outputFrequency = 44100;
constexpr Uint16 outputFormat = AUDIO_S16SYS;
constexpr int outputChannels = 2;
constexpr int outputChunkSize = 1024;

void applyMasterVolume()
{
    Mix_MasterVolume(muted.load() ? 0 : MIX_MAX_VOLUME);
}

void ignoreAlsaMessage(const char*, int, const char*, int, const char*, ...)
{
}

// The ALSA library prints eight lines of its own for every failed attempt to open a device, and
// on a machine without a sound card each start makes two. The failure reaches us through SDL
// all the same and is logged as one line, so the library's own printing is switched off. SDL
// loads the library when its audio starts; loading it first gives both the same copy.
void quietAlsa()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    void* alsa = dlopen("libasound.so.2", RTLD_LAZY | RTLD_LOCAL);
    if (!alsa)
        return;
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    if (auto setHandler = reinterpret_cast<int (*)(Handler)>(dlsym(alsa, "snd_lib_error_set_handler")))
        setHandler(ignoreAlsaMessage);
    // Kept loaded for the life of the process, so the handler stays in place.
}

} // namespace

AudioSession& AudioSession::shared()
{
    static AudioSession session;
    return session;
}

bool AudioSession::setCategory(Category, std::string* error)
{
    std::lock_guard lock(mutex_);
    if (open_)
        return true;
    if (muted.load()) {
        silent_ = openDevice("dummy", error);
        return silent_;
    }
    return openDevice(nullptr, error);
}

void AudioSession::setCategoryInBackground(Category category, std::function<void(bool, const std::string&)> done)
{
    dispatch::GlobalQueue::shared().async([this, category, done = std::move(done)]() mutable {
        std::string error;
        const bool opened = setCategory(category, &error);
        dispatch::MainQueue::shared().async(
            [done = std::move(done), opened, error = std::move(error)] { done(opened, error); });
    });
}

bool AudioSession::prepareOutput(std::string* error)
{
    std::lock_guard lock(mutex_);
    if (open_)
        return true;
    if (!muted.load() && openDevice(nullptr, nullptr))
        return true;
    if (openDevice("dummy", error)) {
        silent_ = true;
        return true;
    }
    return false;
}

bool AudioSession::isSilent() const
{
    std::lock_guard lock(mutex_);
    return silent_;
}

bool AudioSession::openDevice(const char* driver, std::string* error)
{
    // The silent output never touches the sound system's libraries.
    if (!driver || std::string_view(driver) != "dummy")
        quietAlsa();
    // A named driver overrides SDL_AUDIODRIVER only for this attempt.
    if (driver)
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, driver, SDL_HINT_OVERRIDE);
    bool initialised = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (driver)
        SDL_ResetHint(SDL_HINT_AUDIODRIVER);

    if (initialised
        && Mix_OpenAudioDevice(outputFrequency, outputFormat, outputChannels, outputChunkSize, nullptr, 0) == 0) {
        open_ = true;
        applyMasterVolume();
        return true;
    }
    if (error)
        *error = SDL_GetError();
    // Shut the subsystem down again so the next attempt starts from a clean driver choice.
    if (initialised)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
}

void AudioSession::setMuted(bool value)
{
    muted.store(value);
    // The master volume belongs to the open mixer; when it opens later it reads the switch.
    std::lock_guard lock(shared().mutex_);
    if (shared().open_)
        applyMasterVolume();
}

} // namespace media
