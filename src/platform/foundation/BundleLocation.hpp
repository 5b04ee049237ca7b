#pragma once
// Where the application bundle is, found at run time so that an installed tree can be moved
// anywhere and still run, and so that no build folder's path is ever compiled into the program.

#include <optional>
#include <string>
#include <vector>

namespace foundation {

class BundleLocation {
public:
    // The folders tried in order, for a program at `executable` (an absolute path) with the
    // given $XDG_DATA_DIRS (nothing when unset):
    //  1. `<folder>/bundle` when the executable's folder is a CMake build folder (it holds
    //     CMakeCache.txt): a development build run from where it was built;
    //  2. `<folder>/../share/paintpot/bundle`: an installed tree, wherever its prefix is;
    //  3. `<dir>/paintpot/bundle` for each absolute entry of $XDG_DATA_DIRS, which defaults to
    //     /usr/local/share:/usr/share when unset or empty.
    static std::vector<std::string> candidates(const std::string& executable,
                                               const std::optional<std::string>& xdgDataDirs);

    // The first candidate that is a folder, else the installed location beside the executable
    // (or the first candidate), so that the message about a missing bundle names where it was
    // expected.
    static std::string find(const std::string& executable, const std::optional<std::string>& xdgDataDirs);

    // The running program's absolute path (/proc/self/exe), or empty when it cannot be read.
    static std::string runningExecutable();

    // $PAINTPOT_BUNDLE when set and not empty, else the folder found for the running program.
    static std::string forThisProcess();
};

} // namespace foundation
