// Each run's own snapshot folder: made fresh, removed when the run ends, and at launch the
// folders of copies that are gone are swept while those of running copies are left alone.

#include "platform/foundation/SnapshotFolder.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <unistd.h>

using foundation::SnapshotFolder;

namespace {

TEST(SnapshotFolder, DeadCopiesAreSweptRunningOnesKeptAndOursGoesAtTheEnd)
{
    const auto parent = std::filesystem::temp_directory_path() / ("paintpot-copies-" + std::to_string(getpid()));
    std::filesystem::remove_all(parent);
    std::filesystem::create_directories(parent);

    // A running copy: another process that made its folder and keeps running until told.
    int toChild[2], fromChild[2];
    ASSERT_EQ(pipe(toChild), 0);
    ASSERT_EQ(pipe(fromChild), 0);
    pid_t child = fork();
    if (child == 0) {
        auto folder = SnapshotFolder::make(parent.string());
        std::ofstream(folder->path() + "/snapshot.png") << "undo";
        char c = folder ? 'y' : 'n';
        (void)!write(fromChild[1], &c, 1);
        (void)!read(toChild[0], &c, 1);
        _exit(0);
    }
    char ready = 0;
    ASSERT_EQ(read(fromChild[0], &ready, 1), 1);
    ASSERT_EQ(ready, 'y');

    // A copy that was killed: its lock file is there but nobody holds it; one that died while
    // making its folder; and something else of the folder's.
    std::filesystem::create_directories(parent / "copy-1-dead01");
    std::ofstream(parent / "copy-1-dead01" / ".lock") << "";
    std::ofstream(parent / "copy-1-dead01" / "snapshot.png") << "undo";
    std::filesystem::create_directories(parent / "copy-2-dead02");
    std::filesystem::create_directories(parent / "other");

    std::string ours;
    {
        auto folder = SnapshotFolder::make(parent.string());
        ASSERT_TRUE(folder);
        ours = folder->path();
        EXPECT_TRUE(std::filesystem::is_directory(ours));
        std::ofstream(ours + "/snapshot.png") << "undo";
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(parent))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        ASSERT_EQ(names.size(), 3u);
        EXPECT_EQ(names[2], "other");
        EXPECT_EQ(names[0].rfind("copy-" + std::to_string(child) + "-", 0) == 0
                      || names[1].rfind("copy-" + std::to_string(child) + "-", 0) == 0,
                  true)
            << "the running copy's folder stays";
    }
    EXPECT_FALSE(std::filesystem::exists(ours)) << "ours goes when the run ends";

    (void)!write(toChild[1], "x", 1);
    int status = 0;
    waitpid(child, &status, 0);
    std::filesystem::remove_all(parent);
}

} // namespace
