// The mixer-backed player, with SDL's dummy audio driver (set by ctest) as the output.

#include "platform/dispatch/MainQueue.hpp"
#include "platform/media/AudioPlayer.hpp"
#include "platform/media/AudioSession.hpp"

#include "platform/media/TestSounds.hpp"

#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using media::AudioPlayer;
using media::AudioSession;

namespace {

std::string writeTemporary(const std::string& name, const std::vector<std::uint8_t>& bytes)
{
    fs::path path = fs::temp_directory_path() / ("paintpot-media-" + std::to_string(getpid()) + "-" + name);
    // The temporary stream closes at the end of this statement, so its bytes are written out
    // before the path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
}

TEST(AudioPlayer, DecodesWavAndAiffAndPlaysUntilStopped)
{
    // Ten seconds of sound will not run out between play and the checks, so it is stop that turns
    // isPlaying false. Loading and preparing must not start the sound.
    for (const auto& bytes : {testsounds::wav(10), testsounds::aiff(10)}) {
        std::string error;
        auto player = AudioPlayer::fromData(bytes, &error);
        ASSERT_TRUE(player) << error;
        EXPECT_FALSE(player->url());
        EXPECT_TRUE(player->prepareToPlay());
        EXPECT_FALSE(player->isPlaying());
        EXPECT_TRUE(player->play());
        EXPECT_TRUE(player->isPlaying());
        player->stop();
        EXPECT_FALSE(player->isPlaying());
    }
}

TEST(AudioPlayer, DataThatIsNotAudioGivesNothingAndAnError)
{
    // No bytes, plain text, then two files with a proper container header but no chunks after it,
    // so neither format nor samples. Recognising the first bytes is not enough to make a player.
    const std::vector<std::vector<std::uint8_t>> cases = {
        {},
        {'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'},
        {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'},
        {'F', 'O', 'R', 'M', 0, 0, 0, 4, 'A', 'I', 'F', 'F'},
    };
    for (const auto& bytes : cases) {
        std::string error;
        EXPECT_FALSE(AudioPlayer::fromData(bytes, &error)) << bytes.size();
        EXPECT_FALSE(error.empty()) << bytes.size();
    }
}

TEST(AudioPlayer, RemembersTheFileItWasMadeFrom)
{
    std::string path = writeTemporary("click.aiff", testsounds::aiff(0.1));
    auto player = AudioPlayer::fromFile(path);
    ASSERT_TRUE(player);
    EXPECT_EQ(player->url(), path);

    std::string error;
    EXPECT_FALSE(AudioPlayer::fromFile(path + ".missing", &error));
    EXPECT_FALSE(error.empty());
    fs::remove(path);
}

TEST(AudioPlayer, ManyPlayersCanSoundAtOnce)
{
    // More overlapping sounds than the mixer starts with channels.
    std::vector<std::shared_ptr<AudioPlayer>> players;
    for (int i = 0; i < 20; ++i) {
        players.push_back(AudioPlayer::fromData(testsounds::wav(10)));
        ASSERT_TRUE(players.back());
        ASSERT_TRUE(players.back()->play());
    }
    for (const auto& player : players)
        EXPECT_TRUE(player->isPlaying());
    // Stopping one player must silence that one alone.
    players[3]->stop();
    EXPECT_FALSE(players[3]->isPlaying());
    EXPECT_TRUE(players[4]->isPlaying());
}

TEST(AudioPlayer, LoopsVolumeAndMuteDoNotChangeWhetherItPlays)
{
    auto player = AudioPlayer::fromData(testsounds::wav(0.2));
    ASSERT_TRUE(player);
    // The sound lasts just 0.2 seconds, so without endless looping it could end before the last
    // isPlaying check.
    player->setNumberOfLoops(-1);
    player->setVolume(0.5f);
    EXPECT_FLOAT_EQ(player->volume(), 0.5f);
    // A volume above 1 is cut back to 1.
    player->setVolume(3.0f);
    EXPECT_FLOAT_EQ(player->volume(), 1.0f);

    AudioSession::setMuted(true);
    // Passing -1 reads the master volume without changing it. Muting acts there, on the mixer as a
    // whole, so the player goes on playing unheard.
    EXPECT_EQ(Mix_MasterVolume(-1), 0);
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    AudioSession::setMuted(false);
    EXPECT_EQ(Mix_MasterVolume(-1), MIX_MAX_VOLUME);
    EXPECT_TRUE(player->isPlaying());
    player->stop();
}

TEST(AudioSession, WithoutADeviceTheCategoryFailsAndPlayersRunSilently)
{
    // The session is process-wide, so the scenario runs in a fresh child process where no
    // output has been opened yet.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The threadsafe style starts the test program anew for the child. The driver name must be set
    // before the session opens an output. Setting the category then has to fail with a message,
    // yet the player made afterwards must still play on the silent output. _Exit returns the
    // combined result at once, without running exit handlers or static destructors.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            std::string error;
            bool categorySet = AudioSession::shared().setCategory(AudioSession::Category::Playback, &error);
            auto player = AudioPlayer::fromData(testsounds::wav(10));
            bool played = player && player->play() && player->isPlaying();
            std::_Exit(!categorySet && !error.empty() && played && AudioSession::shared().isSilent() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AudioSession, AMutedRunOpensOnlyTheSilentOutput)
{
    // Even with no usable device, a muted run never tries one: the category is set on the
    // silent output at once, and players made afterwards use it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Muting has to come before setCategory, which opens the output. Unlike in the test above, the
    // category must succeed here, although the driver name is just as unusable.
    EXPECT_EXIT(
        {
            setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
            AudioSession::setMuted(true);
            std::string error;
            bool categorySet = AudioSession::shared().setCategory(AudioSession::Category::Playback, &error);
            auto player = AudioPlayer::fromData(testsounds::wav(10));
            bool played = player && player->play() && player->isPlaying();
            std::_Exit(categorySet && played && AudioSession::shared().isSilent() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(AudioSession, TheCategorySetInTheBackgroundAnswersOnTheMainQueue)
{
    // The callback sets this last, so once the loop sees it, the other two values are in place.
    std::atomic<bool> answered{false};
    bool opened = false;
    std::thread::id answeredOn;
    AudioSession::shared().setCategoryInBackground(AudioSession::Category::Playback, [&](bool ok, const std::string&) {
        opened = ok;
        answeredOn = std::this_thread::get_id();
        answered = true;
    });
    // Draining runs the waiting answer on this thread. With its 5 ms pauses the loop gives up
    // after roughly 10 seconds, so a lost answer fails the test instead of hanging it.
    for (int i = 0; i < 2000 && !answered; ++i) {
        dispatch::MainQueue::shared().drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_TRUE(answered);
    EXPECT_TRUE(opened);
    // The answer comes through the queue the caller drains, not on the thread that opened.
    EXPECT_EQ(answeredOn, std::this_thread::get_id());
}

TEST(AudioSession, TheCategoryOpensTheDevice)
{
    std::string error;
    EXPECT_TRUE(AudioSession::shared().setCategory(AudioSession::Category::Playback, &error)) << error;
    // Setting the category again must also succeed, and the error pointer may be left out. SDL's
    // dummy driver counts as a real device, so the session is not silent.
    EXPECT_TRUE(AudioSession::shared().setCategory(AudioSession::Category::Playback));
    EXPECT_FALSE(AudioSession::shared().isSilent());
}

} // namespace
