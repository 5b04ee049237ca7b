#include "screens/colouring/PicturesFolder.hpp"

#include "platform/foundation/FileSystem.hpp"

#include <cstdlib>
#include <sstream>

namespace colouring::pictures_folder {

namespace {

// An XDG folder variable, or HOME: "" when unset or relative, since a relative folder would move
// with the current folder (the XDG rules say such a value is ignored).
std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// Reads XDG_PICTURES_DIR="$HOME/Pictures" from user-dirs.dirs; "" when absent.
std::string fromUserDirs(const std::string& home)
{
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty())
        config = home + "/.config";
    auto text = foundation::FileSystem::readText(config + "/user-dirs.dirs");
    if (!text)
        return {};
    std::istringstream lines(*text);
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(lines, line)) {
        // The key must start the line, so commented or indented entries are passed over; the first
        // match decides.
        if (line.rfind(key, 0) != 0)
            continue;
        std::string value = line.substr(key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // Quotes are already gone, so the variable is at the front. With home "/home/ann",
        // "$HOME/Pictures" loses five characters and becomes "/home/ann/Pictures".
        if (value.rfind("$HOME", 0) == 0)
            value = home + value.substr(5);
        // A value that points at the home folder itself means the user has no pictures folder.
        if (value.empty() || value[0] != '/' || value == home || value == home + "/")
            return {};
        return value;
    }
    return {};
}

} // namespace

std::string path()
{
    std::string base = environment("XDG_PICTURES_DIR");
    if (base.empty()) {
        const std::string home = environment("HOME");
        if (home.empty())
            return {};
        base = fromUserDirs(home);
        if (base.empty())
            base = home + "/Pictures";
    }
    return foundation::FileSystem::join(base, "Paintpot");
}

std::string newFileName(const std::string& folder, const std::string& stamp, const std::string& extension)
{
    // The first try has no number, the second ends in " 2". The name is not reserved, so it stays
    // new only until someone writes that file.
    for (int n = 1;; ++n) {
        std::string name = "Paintpot " + stamp + (n == 1 ? std::string() : " " + std::to_string(n)) + extension;
        if (!foundation::FileSystem::exists(foundation::FileSystem::join(folder, name)))
            return name;
    }
}

} // namespace colouring::pictures_folder
