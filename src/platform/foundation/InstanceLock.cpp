#include "platform/foundation/InstanceLock.hpp"

#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace foundation {

std::optional<InstanceLock> InstanceLock::acquire(const std::string& folder, pid_t* holder)
{
    const std::string path = FileSystem::join(folder, fileName);
    // O_NOFOLLOW: a link put in the lock file's place is never followed to another file.
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        foundation::log("Cannot make the lock file " + path + ": " + std::strerror(errno) + "; running without it");
        return InstanceLock(-1);
    }
    // A record lock, not flock: the kernel can name the process that holds it.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    if (fcntl(fd, F_SETLK, &whole) == 0)
        return InstanceLock(fd);
    const int err = errno;
    if (err != EACCES && err != EAGAIN) {
        close(fd);
        foundation::log("Cannot lock " + path + ": " + std::strerror(err) + "; running without it");
        return InstanceLock(-1);
    }
    if (holder) {
        struct flock probe {};
        probe.l_type = F_WRLCK;
        probe.l_whence = SEEK_SET;
        *holder = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type != F_UNLCK ? probe.l_pid : 0;
    }
    close(fd);
    return std::nullopt;
}

InstanceLock::InstanceLock(InstanceLock&& other) noexcept : fd_(other.fd_)
{
    other.fd_ = -1;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        close(fd_);
}

} // namespace foundation
