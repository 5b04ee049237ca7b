// One running copy per documents folder: the lock is taken by the first process, refused to
// another one (which learns who holds it) and free again once the holder is gone.

#include "platform/foundation/InstanceLock.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/wait.h>
#include <unistd.h>

using foundation::InstanceLock;

namespace {

// What another process gets when it asks for the lock: 0 taken, 1 refused with the right holder,
// 2 refused without.
int otherProcessTries(const std::string& folder, pid_t expectedHolder)
{
    pid_t child = fork();
    if (child == 0) {
        pid_t holder = 0;
        auto lock = InstanceLock::acquire(folder, &holder);
        _exit(lock ? 0 : holder == expectedHolder ? 1 : 2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(InstanceLock, OneProcessAtATimeHoldsAFolder)
{
    const auto folder = std::filesystem::temp_directory_path() / ("paintpot-lock-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    {
        auto lock = InstanceLock::acquire(folder.string());
        ASSERT_TRUE(lock);
        EXPECT_EQ(otherProcessTries(folder.string(), getpid()), 1);
    }
    EXPECT_EQ(otherProcessTries(folder.string(), getpid()), 0);
    std::filesystem::remove_all(folder);
}

} // namespace
