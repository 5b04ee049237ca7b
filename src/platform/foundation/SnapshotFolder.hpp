#pragma once
// This run's own folder for undo snapshots, inside the app's private temporary folder, so that
// two copies of the app (on different documents folders) never clear or read each other's
// snapshots. The folder holds a lock file that this process keeps locked while it runs; the
// kernel lets the lock go however the process ends. At launch the folders of copies that are
// gone (their lock free) are removed, and this run's folder is removed when it ends normally.

#include <optional>
#include <string>

namespace foundation {

class SnapshotFolder {
public:
    // Sweeps the folders of dead copies in `parent`, then makes this run's; nothing (logged)
    // when it cannot be made.
    static std::optional<SnapshotFolder> make(const std::string& parent);

    SnapshotFolder(SnapshotFolder&& other) noexcept;
    SnapshotFolder& operator=(SnapshotFolder&&) = delete;
    ~SnapshotFolder();

    const std::string& path() const { return path_; }

    static constexpr const char* prefix = "copy-";
    static constexpr const char* lockName = ".lock";

private:
    SnapshotFolder(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
    std::string path_;
    int fd_ = -1;
};

} // namespace foundation
