/*
 * Makes a folder that this process holds while it runs, marked as in use by an fcntl lock on a
 * file inside it. make first sweeps the parent for folders whose lock is free, then creates and
 * locks a new one and gives its path and descriptor to the object, whose destructor removes it.
 * The sweep must come before the process has a folder of its own, because fcntl never reports a
 * process's own locks as held.
 */
#include "platform/foundation/SnapshotFolder.hpp"

#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace foundation {

namespace {

struct flock wholeFile()
{
    // The zeroed l_start and l_len mean from the first byte to the end of the file, whatever its
    // size, so an empty file can be locked too.
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET;
    return whole;
}

// True when no running process holds the lock of a copy's folder. A folder without a lock file
// is one whose copy died while making it.
bool isAbandoned(const std::string& folder)
{
    int fd = open(FileSystem::join(folder, SnapshotFolder::lockName).c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW);
    // Any other failure, such as a refused permission, counts as in use, so the folder is kept.
    if (fd < 0)
        return errno == ENOENT;
    struct flock probe = wholeFile();
    // F_GETLK takes no lock: it sets l_type to F_UNLCK when the lock could be had, and otherwise
    // describes the holder.
    const bool free = fcntl(fd, F_GETLK, &probe) == 0 && probe.l_type == F_UNLCK;
    close(fd);
    return free;
}

// Removes a copy's folder: its regular files, then the folder. Anything else inside (which
// the app never makes) keeps the folder.
void removeFolder(const std::string& folder)
{
    if (auto names = FileSystem::listDirectory(folder))
        for (const std::string& name : *names)
            if (FileSystem::isOwnRegularFile(FileSystem::join(folder, name)))
                unlink(FileSystem::join(folder, name).c_str());
    rmdir(folder.c_str());
}

} // namespace

std::optional<SnapshotFolder> SnapshotFolder::make(const std::string& parent)
{
    if (parent.empty())
        return std::nullopt;
    if (auto names = FileSystem::listDirectory(parent)) {
        for (const std::string& name : *names) {
            if (name.rfind(prefix, 0) != 0)
                continue;
            const std::string folder = FileSystem::join(parent, name);
            struct stat st {};
            // lstat does not follow links, so a link with a matching name is never swept, nor is
            // another user's folder.
            if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == getuid() && isAbandoned(folder))
                removeFolder(folder);
        }
    }
    std::string pattern = FileSystem::join(parent, std::string(prefix) + std::to_string(getpid()) + "-XXXXXX");
    // mkdtemp replaces the six X characters in place, so it needs a writable, terminated copy.
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    if (!mkdtemp(buffer.data())) {
        foundation::log("Cannot make a snapshot folder in " + parent + ": " + std::strerror(errno));
        return std::nullopt;
    }
    std::string path(buffer.data());
    int fd = open(FileSystem::join(path, lockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    struct flock whole = wholeFile();
    // F_SETLK fails at once instead of waiting. The lock lasts only while the descriptor stays
    // open, so the object keeps it.
    if (fd < 0 || fcntl(fd, F_SETLK, &whole) != 0) {
        foundation::log("Cannot lock the snapshot folder " + path + ": " + std::strerror(errno));
        if (fd >= 0)
            close(fd);
        removeFolder(path);
        return std::nullopt;
    }
    return SnapshotFolder(std::move(path), fd);
}

SnapshotFolder::SnapshotFolder(SnapshotFolder&& other) noexcept : path_(std::move(other.path_)), fd_(other.fd_)
{
    // The emptied path tells the moved-from object's destructor to do nothing, leaving one owner
    // to remove the folder.
    other.fd_ = -1;
    other.path_.clear();
}

SnapshotFolder::~SnapshotFolder()
{
    if (path_.empty())
        return;
    removeFolder(path_);
    if (fd_ >= 0)
        close(fd_);
}

} // namespace foundation
