// Named sounds and the effect player pool, over a temporary bundle of generated sounds and
// SDL's dummy audio driver (set by ctest).

#include "sound/AudioPlayer.hpp"
#include "sound/PlayEffect.hpp"
#include "sound/SoundManager.hpp"

#include "platform/dispatch/Idle.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/media/AudioPlayer.hpp"
#include "platform/media/TestSounds.hpp"
#include "settings/SettingsManager.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>
#include <unistd.h>

using sound::assetName;
using sound::AudioPlayer;
using sound::playEffect;
using sound::Sound;
using sound::SoundManager;

namespace fs = std::filesystem;

namespace {

// Each test works in a bundle directory of its own. The player pool is static, however, and
// outlives a test within one process, so the tests count players by file path or compare with an
// earlier count.
class SoundTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Playing an effect depends on the calling thread: from the main one it starts at once,
        // from another it waits in the main queue. Without this mark the tests could not rely on
        // the first.
        dispatch::MainQueue::markMainThread();
        // The process id keeps test programs running side by side apart, and the test's name keeps
        // the paths of pooled players different from one test to the next.
        root = fs::temp_directory_path()
            / ("paintpot-sound-" + std::to_string(getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that was cut short may have left a directory of the same name, whose files would
        // spoil the tests for missing sounds.
        fs::remove_all(root);
        fs::create_directories(root / "data");
        foundation::Bundle::setMainPath(root.string());
        // The settings are one shared object, so the switch is set before every test, whatever the
        // one before did with it.
        settings::SettingsManager::shared().soundEffects = true;
    }
    void TearDown() override
    {
        settings::SettingsManager::shared().soundEffects = false;
        fs::remove_all(root);
    }

    void write(const fs::path& path, const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary and closes at the end of the statement, so the whole file is
        // on disk when this returns.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Assets lie in `data` under their bare name, without an extension, so WAV and AIFF contents
    // can both stand behind one. Effects lie in the root and end in .aiff.
    void writeAsset(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        write(root / "data" / name, bytes);
    }
    void writeEffect(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        write(root / (name + ".aiff"), bytes);
    }
    std::string effectPath(const std::string& name) const { return (root / (name + ".aiff")).string(); }

    // How many pooled players belong to the effect file `name` of this test's bundle.
    std::size_t pooled(const std::string& name) const
    {
        std::size_t count = 0;
        // The comparison adds 1 for a match and 0 otherwise.
        for (const auto& player : AudioPlayer::players())
            count += player->url() == effectPath(name);
        return count;
    }

    fs::path root;
    const std::vector<std::uint8_t> notAudio{'n', 'o', 't', ' ', 'a', 'u', 'd', 'i', 'o'};
};

TEST_F(SoundTest, EveryCaseNamesItsAsset)
{
    // The numbers are pinned as well as the names, so inserting or moving a case before these two
    // fails here.
    EXPECT_EQ(static_cast<int>(Sound::storybg3), 6);
    EXPECT_EQ(static_cast<int>(Sound::tap), 17);
    EXPECT_EQ(assetName(Sound::bgSound), "bgSound");
    EXPECT_EQ(assetName(Sound::storybg3), "storybg3");
    EXPECT_EQ(assetName(Sound::Intro), "Intro");
    EXPECT_EQ(assetName(Sound::tap), "tap");
    EXPECT_EQ(assetName(Sound::matchthecard), "matchthecard");
}

TEST_F(SoundTest, ALoopedSoundReplacesTheOneBefore)
{
    writeAsset("storybg3", testsounds::wav(10));
    writeAsset("storybg1", testsounds::aiff(10));
    SoundManager manager;

    manager.playLooped(Sound::storybg1, 1.0f);
    // Holding the first player keeps it alive after the manager drops it. It can then be asked
    // whether it was stopped, and its address cannot be reused by the second one.
    auto first = manager.audioPlayer;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPlaying());

    manager.playLooped(Sound::storybg3, 0.5f);
    auto second = manager.audioPlayer;
    ASSERT_TRUE(second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_FLOAT_EQ(second->volume(), 0.5f);
    // A loop count of -1 repeats until the player is stopped, while 0 plays the sound once.
    EXPECT_EQ(second->numberOfLoops(), -1);
}

// The colouring screen's music is decoded while the gallery shows, and kept: playing it later
// takes the decoded copy, even once the file has changed, and a second play reuses it too.
TEST_F(SoundTest, APreloadedLoopedSoundPlaysFromItsDecodedCopy)
{
    writeAsset("storybg3", testsounds::wav(10));
    SoundManager manager;
    manager.preloadLooped(Sound::storybg3);
    // Asking again, perhaps before the first decoding is done, must do no harm.
    manager.preloadLooped(Sound::storybg3);
    // The decoding has to finish before the file is overwritten below, or it could read the new
    // bytes.
    ASSERT_TRUE(dispatch::Idle::waitUntilIdle());
    // From here on the file cannot be decoded, so a player that starts can only come from the kept
    // copy.
    writeAsset("storybg3", notAudio);

    manager.playLooped(Sound::storybg3, 0.5f);
    auto first = manager.audioPlayer;
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->isPlaying());
    first->stop();
    manager.playLooped(Sound::storybg3, 0.5f);
    // The same player comes back, unlike sounds that were not preloaded, which get a new player
    // for each play.
    EXPECT_EQ(manager.audioPlayer, first);
    EXPECT_TRUE(first->isPlaying());
}

TEST_F(SoundTest, AShortSoundReplacesTheOneBefore)
{
    writeAsset("tap", testsounds::wav(10));
    SoundManager manager;

    manager.playOnce(Sound::tap);
    auto first = manager.playOnceAudioPlayer;
    // Even the same sound gets a new player, and the one still playing is stopped.
    manager.playOnce(Sound::tap);
    auto second = manager.playOnceAudioPlayer;
    ASSERT_TRUE(first && second);
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_TRUE(second->isPlaying());
    EXPECT_EQ(second->numberOfLoops(), 0);
    // Short sounds have a slot of their own and leave the looped one empty.
    EXPECT_FALSE(manager.audioPlayer);
}

TEST_F(SoundTest, AMissingOrBrokenAssetLeavesTheBackgroundSoundAlone)
{
    writeAsset("storybg3", testsounds::wav(10));
    writeAsset("success", notAudio);
    SoundManager manager;
    manager.playLooped(Sound::storybg3, 0.5f);
    auto background = manager.audioPlayer;
    ASSERT_TRUE(background);

    // `fail` has no file at all, while `success` has one that cannot be decoded. Only the second
    // is worth a line in the log.
    struct Case {
        Sound sound;
        bool logs;
    };
    for (Case c : {Case{Sound::fail, false}, Case{Sound::success, true}}) {
        ::testing::internal::CaptureStderr();
        manager.playLooped(c.sound, 1.0f);
        manager.playOnce(c.sound);
        std::string output = ::testing::internal::GetCapturedStderr();
        // One line for each of the two attempts when the data is not audio, none when it is missing.
        EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), c.logs ? 2 : 0) << output;
        // A new player may take the slot only once its sound has loaded. Stopping the old one
        // first would leave silence after a failed attempt.
        EXPECT_EQ(manager.audioPlayer, background);
        EXPECT_TRUE(background->isPlaying());
        EXPECT_FALSE(manager.playOnceAudioPlayer);
    }
}

TEST_F(SoundTest, ThePoolGrowsWhileAPlayerIsBusyAndReusesIdleOnes)
{
    writeEffect("pool", testsounds::aiff(10));
    writeEffect("other", testsounds::aiff(10));

    playEffect("pool");
    EXPECT_EQ(pooled("pool"), 1u);
    playEffect("pool");
    EXPECT_EQ(pooled("pool"), 2u);
    // Players belong to one file, so another effect gets its own and does not add to the count for
    // "pool".
    playEffect("other");
    EXPECT_EQ(pooled("other"), 1u);

    // The copies keep the order of the pool, so `mine[0]` is the player that a search from the
    // front meets first.
    std::vector<std::shared_ptr<media::AudioPlayer>> mine;
    for (const auto& player : AudioPlayer::players())
        if (player->url() == effectPath("pool"))
            mine.push_back(player);
    ASSERT_EQ(mine.size(), 2u);
    EXPECT_TRUE(mine[0]->isPlaying());
    EXPECT_TRUE(mine[1]->isPlaying());

    // Once both are quiet, the next play takes the first one again and nothing is added.
    mine[0]->stop();
    mine[1]->stop();
    // Asking for a player does not start it. It is therefore still idle for the `playEffect`
    // below, which takes the same one and leaves the second quiet.
    auto reused = AudioPlayer::player(effectPath("pool"));
    EXPECT_EQ(reused, mine[0]);
    playEffect("pool");
    EXPECT_EQ(pooled("pool"), 2u);
    EXPECT_TRUE(mine[0]->isPlaying());
    EXPECT_FALSE(mine[1]->isPlaying());
}

TEST_F(SoundTest, AnEffectThatIsMissingOrNotAudioAddsNothing)
{
    writeEffect("broken", notAudio);
    // Earlier tests in the same process may have left players in the pool, so the size is compared
    // with this count and not with zero.
    std::size_t before = AudioPlayer::players().size();

    ::testing::internal::CaptureStderr();
    playEffect("missing");
    std::string quiet = ::testing::internal::GetCapturedStderr();
    ::testing::internal::CaptureStderr();
    playEffect("broken");
    std::string logged = ::testing::internal::GetCapturedStderr();

    EXPECT_EQ(quiet, "");
    EXPECT_EQ(std::count(logged.begin(), logged.end(), '\n'), 1) << logged;
    EXPECT_EQ(AudioPlayer::players().size(), before);
}

TEST_F(SoundTest, WithEffectsOffNoEffectPlaysButNamedSoundsStillDo)
{
    // This undoes what `SetUp` switched on and has to come before the first effect.
    settings::SettingsManager::shared().soundEffects = false;
    writeEffect("click", testsounds::aiff(10));
    writeAsset("tap", testsounds::wav(10));
    writeAsset("storybg3", testsounds::wav(10));

    playEffect("click");
    // The setting is checked before the pool is touched: not even an idle player is added.
    EXPECT_EQ(pooled("click"), 0u);

    SoundManager manager;
    manager.playOnce(Sound::tap);
    manager.playLooped(Sound::storybg3, 0.5f);
    ASSERT_TRUE(manager.playOnceAudioPlayer && manager.audioPlayer);
    EXPECT_TRUE(manager.playOnceAudioPlayer->isPlaying());
    EXPECT_TRUE(manager.audioPlayer->isPlaying());
}

TEST_F(SoundTest, AnEffectFromAnotherThreadPlaysOnTheMainQueue)
{
    writeEffect("fill", testsounds::aiff(10));

    std::thread background([] { playEffect("fill"); });
    // Joining first makes sure the call has returned. A count of zero then means that it only
    // queued its work, and that the pool was not touched from the other thread.
    background.join();
    EXPECT_EQ(pooled("fill"), 0u);

    // The queued block runs here, on the thread that `SetUp` marked as the main one.
    dispatch::MainQueue::shared().drain();
    // Without a player the loop below would check nothing and pass, so the test stops here if
    // there is none.
    ASSERT_EQ(pooled("fill"), 1u);
    for (const auto& player : AudioPlayer::players()) {
        if (player->url() == effectPath("fill")) {
            EXPECT_TRUE(player->isPlaying());
        }
    }
}

} // namespace
