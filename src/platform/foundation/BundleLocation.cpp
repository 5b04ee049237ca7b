/*
 * Builds an ordered list of possible bundle folders from the program's own path and the
 * data-folder variable, then picks the first that exists. forThisProcess collects these inputs
 * from the environment and /proc, and skips the search when PAINTPOT_BUNDLE is set. The search
 * itself depends only on its arguments and the file system.
 */
#include "platform/foundation/BundleLocation.hpp"

#include "platform/foundation/FileSystem.hpp"

#include <cstdlib>
#include <sstream>
#include <unistd.h>

namespace foundation {

namespace {

// "/usr/bin/x" gives "/usr/bin", "/x" gives "/" and a bare "x" gives ".".
std::string parentFolder(const std::string& path)
{
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

} // namespace

std::vector<std::string> BundleLocation::candidates(const std::string& executable,
                                                    const std::optional<std::string>& xdgDataDirs)
{
    std::vector<std::string> folders;
    // A relative path would depend on the working folder, which anyone starting the program
    // chooses; only a program that knows where it is looks beside itself.
    if (!executable.empty() && executable.front() == '/') {
        const std::string folder = parentFolder(executable);
        if (FileSystem::isRegularFile(FileSystem::join(folder, "CMakeCache.txt")))
            folders.push_back(FileSystem::join(folder, "bundle"));
        // For /opt/p/bin/prog this is /opt/p/share/paintpot/bundle, one level above the program's
        // folder.
        folders.push_back(FileSystem::join(parentFolder(folder), "share/paintpot/bundle"));
    }
    std::string dirs = xdgDataDirs.value_or("");
    if (dirs.empty())
        dirs = "/usr/local/share:/usr/share";
    std::stringstream list(dirs);
    std::string entry;
    while (std::getline(list, entry, ':')) {
        // Relative entries are invalid in the base-directory rules and are ignored.
        if (entry.empty() || entry.front() != '/')
            continue;
        folders.push_back(FileSystem::join(entry, "paintpot/bundle"));
    }
    return folders;
}

std::string BundleLocation::find(const std::string& executable, const std::optional<std::string>& xdgDataDirs)
{
    const auto folders = candidates(executable, xdgDataDirs);
    for (const std::string& folder : folders)
        if (FileSystem::isDirectory(folder))
            return folder;
    // Nothing exists here, so the path only serves as the expected place. It is built anew because
    // the first candidate may be the build folder's.
    if (!executable.empty() && executable.front() == '/')
        return FileSystem::join(parentFolder(parentFolder(executable)), "share/paintpot/bundle");
    // The list is empty when the program's path is unknown and $XDG_DATA_DIRS holds no absolute
    // entry.
    return folders.empty() ? std::string("/usr/share/paintpot/bundle") : folders.front();
}

std::string BundleLocation::runningExecutable()
{
    std::string buffer(4096, '\0');
    ssize_t length = readlink("/proc/self/exe", buffer.data(), buffer.size());
    // readlink cuts a long path without an error, so a result that fills the whole buffer is
    // treated as unreadable.
    if (length <= 0 || static_cast<std::size_t>(length) >= buffer.size())
        return {};
    buffer.resize(static_cast<std::size_t>(length));
    return buffer;
}

std::string BundleLocation::forThisProcess()
{
    // Returned as given, without checking that the folder exists.
    if (const char* env = std::getenv("PAINTPOT_BUNDLE"); env && *env)
        return env;
    const char* dirs = std::getenv("XDG_DATA_DIRS");
    return find(runningExecutable(), dirs ? std::optional<std::string>(dirs) : std::nullopt);
}

} // namespace foundation
