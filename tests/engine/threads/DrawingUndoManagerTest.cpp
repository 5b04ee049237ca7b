/*
 * Checks the shared undo history against real files: which snapshots it lists, where its index
 * stands and what lies in the folder after adds, undo, redo, clear and failures. The history is
 * one object for all tests, so the fixture gives it a new folder and empties it before and after
 * each one. Snapshots are written in the background, and tests wait for them before looking at the
 * result; the update for an add arrives only when the main queue is drained. Comparing the list
 * with the folder catches both a file without an entry and an entry without a file.
 */
#include "engine/DrawingUndoManager.hpp"

#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

using namespace engine;
using foundation::FileSystem;

namespace {

// Each test works in a fresh private temporary folder of its own.
class UndoHistory : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatch::MainQueue::markMainThread();
        char pattern[] = "/tmp/paintpot-undo-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        given = pattern;
        FileSystem::setTemporaryDirectory(given);
        folder = FileSystem::temporaryDirectory();
        // The screen scale goes into the snapshot names, so files written by these tests end in
        // "@2x.png".
        foundation::Screen::setMainScale(2);
        history().setOnUpdate(nullptr);
        history().clear();
        // Updates left on the main queue by earlier tests must not count here.
        dispatch::MainQueue::shared().drain();
    }
    void TearDown() override
    {
        // The test's locals are gone by now, so a callback that counts into one of them must be
        // unset before clear(), which reports an update itself.
        history().waitForSnapshots();
        history().setOnUpdate(nullptr);
        history().clear();
        FileSystem::remove(folder);
        FileSystem::remove(given);
    }

    static DrawingUndoManager& history() { return DrawingUndoManager::shared(); }

    // A 3 x 2 picture whose pixels all hold the given word, so each change is recognisable.
    static graphics::ImagePtr picture(std::uint32_t word)
    {
        return graphics::Image::make(3, 2, std::vector<std::uint32_t>(6, word), 2);
    }

    // Waits after each add, so the list, the index and the files can be checked as soon as it
    // returns.
    void add(std::uint32_t word)
    {
        history().addSnapshot(picture(word));
        history().waitForSnapshots();
    }

    std::vector<std::string> filesInFolder() const
    {
        return FileSystem::listDirectory(folder).value_or(std::vector<std::string>{});
    }

    // The history lists names in the order of the changes; sorting lets them be compared with the
    // folder listing.
    std::vector<std::string> sortedSnapshots() const
    {
        auto names = history().snapshots();
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string given;  // the folder handed to the app
    std::string folder; // the app's own folder inside it
};

// Distinct opaque words for change i, with exact colours a lossy format would not keep.
std::uint32_t change(int i)
{
    // Each step adds 1, 3 and 7 to the three lower bytes, so change(1) is 0xFF0B0E13. Even i = 60,
    // the largest used, stays below 0x1000000 before the OR, so the words remain distinct and the
    // top byte stays 0xFF.
    return 0xFF000000u | std::uint32_t(i * 0x010307 + 0x0A0B0C);
}

} // namespace

TEST(SnapshotName, CarriesTheTruncatedScreenScale)
{
    struct Case {
        double scale;
        const char* name;
    };
    // The scale is cut to a whole number: 2.5 gives "@2x", while 0.5 becomes 0 and, like 0 itself,
    // gets no suffix.
    const Case cases[] = {{3.0, "U@3x.png"}, {2.5, "U@2x.png"}, {1.0, "U@1x.png"}, {0.5, "U.png"}, {0, "U.png"}};
    for (const Case& c : cases)
        EXPECT_EQ(DrawingUndoManager::snapshotName("U", c.scale), c.name) << c.scale;
}

TEST_F(UndoHistory, FirstPictureAloneCanNeitherUndoNorRedo)
{
    add(change(0));
    EXPECT_EQ(history().snapshots().size(), 1u);
    EXPECT_EQ(history().undoIndex(), 0);
    // With one entry there is nothing below or above index 0, so both calls return null and leave
    // the index alone.
    EXPECT_EQ(history().undo(), nullptr);
    EXPECT_EQ(history().redo(), nullptr);
    EXPECT_EQ(history().undoIndex(), 0);
    const std::string name = history().snapshots()[0];
    EXPECT_TRUE(name.ends_with("@2x.png")) << name;
    EXPECT_EQ(filesInFolder(), std::vector<std::string>{name});
}

TEST_F(UndoHistory, NewChangeAfterUndoDropsTheRedoEntryAndItsFile)
{
    add(change(0));
    add(change(1));
    add(change(2));
    auto shown = history().undo();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixel(0, 0), change(1));
    EXPECT_EQ(shown->scale(), 2);
    EXPECT_EQ(history().undoIndex(), 1);
    // Taken before the next add, because afterwards position 2 holds the new snapshot instead of
    // the redo entry.
    const std::string dropped = history().snapshots()[2];
    add(change(3));
    EXPECT_EQ(history().snapshots().size(), 3u);
    EXPECT_EQ(history().undoIndex(), 2);
    EXPECT_FALSE(FileSystem::exists(FileSystem::join(folder, dropped)));
    EXPECT_EQ(filesInFolder(), sortedSnapshots());
    EXPECT_EQ(history().redo(), nullptr);
}

TEST_F(UndoHistory, KeepsTheLatestFiftyOneOfSixtyChangesLosslessly)
{
    for (int i = 0; i < 61; ++i) // the first picture and 60 changes
        history().addSnapshot(picture(change(i)));
    history().waitForSnapshots();
    EXPECT_EQ(history().snapshots().size(), 51u);
    EXPECT_EQ(history().undoIndex(), 50);
    EXPECT_EQ(filesInFolder(), sortedSnapshots());
    // Changes 10 to 60 are kept, with the index on change 60, so the first undo shows change 59
    // and the fiftieth shows change 10 at index 0.
    for (int i = 59; i >= 10; --i) {
        auto shown = history().undo();
        ASSERT_TRUE(shown) << i;
        EXPECT_EQ(shown->pixels(), std::vector<std::uint32_t>(6, change(i)));
    }
    EXPECT_EQ(history().undoIndex(), 0);
    EXPECT_EQ(history().undo(), nullptr);
}

TEST_F(UndoHistory, UndoThenRedoReturnsTheSameSnapshot)
{
    add(change(0));
    add(change(1));
    const std::string shownBefore = history().snapshots()[1];
    ASSERT_TRUE(history().undo());
    auto again = history().redo();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->pixel(2, 1), change(1));
    // The same name at the index shows that redo moved back to the existing entry and did not
    // write a new one.
    EXPECT_EQ(history().snapshots()[std::size_t(history().undoIndex())], shownBefore);
}

TEST_F(UndoHistory, ClearRemovesOnlySnapshotFilesAndEmptiesTheHistory)
{
    add(change(0));
    const std::string snapshot = history().snapshots()[0];
    // The leftover of a snapshot write that was killed goes too; what is not ours stays.
    ASSERT_TRUE(FileSystem::writeAtomically(FileSystem::join(folder, "." + snapshot + ".Ab12Cd"), std::string("half")));
    // Each name fits a snapshot only in part or not at all: "Animals0.png" has the extension
    // without the identifier, the ".jpg" has the identifier without the extension.
    for (const char* other : {"notes.txt", "Animals0.png", "12345678-ABCD-4EF0-8123-456789ABCDEF.jpg"})
        ASSERT_TRUE(FileSystem::writeAtomically(FileSystem::join(folder, other), std::string("not a snapshot")));
    int updates = 0;
    history().setOnUpdate([&] { ++updates; });
    history().clear();
    // No drain is needed here: clear() reports its update before it returns, unlike an add.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(filesInFolder(),
              (std::vector<std::string>{"12345678-ABCD-4EF0-8123-456789ABCDEF.jpg", "Animals0.png", "notes.txt"}));
    EXPECT_TRUE(history().snapshots().empty());
    EXPECT_EQ(history().undoIndex(), -1);
}

TEST_F(UndoHistory, UnreadableSnapshotPutsTheIndexBack)
{
    add(change(0));
    add(change(1));
    const std::string oldest = FileSystem::join(folder, history().snapshots()[0]);
    for (const std::string& content : {std::string("garbage"), std::string()}) {
        ASSERT_TRUE(FileSystem::writeAtomically(oldest, content));
        // Undo aims at entry 0, cannot read it and returns null with the index back at 1, so the
        // picture on the canvas and the index still agree.
        EXPECT_EQ(history().undo(), nullptr);
        EXPECT_EQ(history().undoIndex(), 1);
    }
    ASSERT_TRUE(FileSystem::remove(oldest));
    EXPECT_EQ(history().undo(), nullptr);
    EXPECT_EQ(history().undoIndex(), 1);
    // The unreadable entry is still listed, so undo remains on offer.
    EXPECT_TRUE(history().canUndo());
}

TEST_F(UndoHistory, ReportsUpdatesOnTheMainQueueAfterWriting)
{
    int updates = 0;
    history().setOnUpdate([&] { ++updates; });
    add(change(0));
    // The write is finished, but its update still waits on the main queue.
    EXPECT_EQ(updates, 0);
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(updates, 1);
    add(change(1));
    dispatch::MainQueue::shared().drain();
    history().undo();
    // Two updates come from the drained adds and the third from undo(), which reports without a
    // drain.
    EXPECT_EQ(updates, 3);
}

TEST_F(UndoHistory, SnapshotAskedForBeforeClearNeverJoinsAfterIt)
{
    // Many large pictures keep the queue busy while the history is cleared.
    const auto big = graphics::Image::make(512, 512, std::vector<std::uint32_t>(512 * 512, change(5)), 2);
    for (int i = 0; i < 8; ++i)
        history().addSnapshot(big);
    history().clear();
    // Waiting after the clear gives a snapshot still being written its chance to appear, so the
    // checks below would catch it.
    history().waitForSnapshots();
    EXPECT_TRUE(history().snapshots().empty());
    EXPECT_TRUE(filesInFolder().empty());
}

TEST_F(UndoHistory, ClearThatCannotDeleteSaysSoAndStillEmptiesTheHistory)
{
    add(change(0));
    // A folder with something in it cannot be removed as one item.
    const std::string stuck = FileSystem::join(folder, "12345678-ABCD-4EF0-8123-456789ABCDEF@2x.png");
    // The name is that of a snapshot, so clear() tries to delete it, and the file inside makes
    // that fail.
    ASSERT_TRUE(FileSystem::createDirectories(stuck, 0700));
    ASSERT_TRUE(FileSystem::writeAtomically(FileSystem::join(stuck, "inside"), std::string("x")));
    ::testing::internal::CaptureStderr();
    history().clear();
    const std::string output = ::testing::internal::GetCapturedStderr();
    // rfind with position 0 matches only at the start of the text, so this is a prefix check.
    EXPECT_EQ(output.rfind("Could not clear temp folder: ", 0), 0u) << output;
    EXPECT_TRUE(history().snapshots().empty());
    EXPECT_EQ(history().undoIndex(), -1);
    // The inner file goes first, as the folder can be removed only when empty; left here, it would
    // block the fixture's own removal.
    FileSystem::remove(FileSystem::join(stuck, "inside"));
    FileSystem::remove(stuck);
}

TEST_F(UndoHistory, SnapshotThatCannotBeWrittenIsLoggedAndLeftOut)
{
    add(change(0));
    add(change(1));
    const auto before = history().snapshots();
    // The folder disappears under the app, as when the system's temporary files are cleaned.
    for (const std::string& name : before)
        ASSERT_TRUE(FileSystem::remove(FileSystem::join(folder, name)));
    ASSERT_TRUE(FileSystem::remove(folder));
    ::testing::internal::CaptureStderr();
    // add() waits for the write to fail, so the message is there before the captured output is
    // read.
    add(change(2));
    const std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.rfind("Could not write undo snapshot: ", 0), 0u) << output;
    EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1) << output;
    // The failed snapshot changes neither the list nor the index, even though the files of the
    // earlier entries are gone too.
    EXPECT_EQ(history().snapshots(), before);
    EXPECT_EQ(history().undoIndex(), 1);
}
