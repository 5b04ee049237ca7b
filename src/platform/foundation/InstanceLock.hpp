#pragma once
// One running copy of the app per documents folder. The first copy holds a lock on a small file
// in the folder for as long as it runs; the kernel lets it go when the process ends in any way
// (a crash or a kill included), so a lock can never be left behind. A second copy on the same
// folder finds the lock taken and stops before it touches any file.

#include <optional>
#include <string>
#include <sys/types.h>

namespace foundation {

class InstanceLock {
public:
    // Takes the lock of `folder`. Nothing when another process holds it; then `holder` names
    // that process when the system can tell. A folder where no lock file can be made gives a
    // lock that holds nothing (the app still runs, as it did before there were locks).
    static std::optional<InstanceLock> acquire(const std::string& folder, pid_t* holder = nullptr);

    InstanceLock(InstanceLock&& other) noexcept;
    InstanceLock& operator=(InstanceLock&&) = delete;
    ~InstanceLock();

    static constexpr const char* fileName = ".paintpot.lock";

private:
    explicit InstanceLock(int fd) : fd_(fd) {}
    int fd_ = -1;
};

} // namespace foundation
