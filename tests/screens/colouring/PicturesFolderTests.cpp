// Where shared pictures go: the XDG pictures folder, never one relative to the current folder
// or at the root when HOME is missing.

#include "screens/colouring/PicturesFolder.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sets HOME and XDG_PICTURES_DIR to pairs of values and compares the folder that comes out. An
// absolute pictures folder wins, even without HOME; a relative one is passed over for Pictures
// under HOME. With neither usable the path is empty. The environment belongs to the whole process,
// so the old values are put back at the end.
TEST(PicturesFolder, OnlyAbsoluteFoldersCountAndNoHomeGivesNone)
{
    const char* names[] = {"HOME", "XDG_PICTURES_DIR", "XDG_CONFIG_HOME"};
    std::vector<std::optional<std::string>> saved;
    // The values are copied because a later setenv may invalidate the pointer getenv returned.
    for (const char* name : names)
        saved.push_back(std::getenv(name) ? std::optional<std::string>(std::getenv(name)) : std::nullopt);
    struct Case {
        const char *home, *pictures;
        std::string folder;
    };
    const std::vector<Case> cases = {
        {"/nonexistent-home", nullptr, "/nonexistent-home/Pictures/Paintpot"},
        {"/nonexistent-home", "/shared", "/shared/Paintpot"},
        {"/nonexistent-home", "shared", "/nonexistent-home/Pictures/Paintpot"},
        {nullptr, "/shared", "/shared/Paintpot"},
        {nullptr, nullptr, ""},
        {"relative-home", nullptr, ""},
    };
    // Replaces the machine's own setting, so it cannot sway the cases.
    setenv("XDG_CONFIG_HOME", "relative-config", 1);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.home ? c.home : "(unset)") + " " + (c.pictures ? c.pictures : "(unset)"));
        c.home ? setenv("HOME", c.home, 1) : unsetenv("HOME");
        c.pictures ? setenv("XDG_PICTURES_DIR", c.pictures, 1) : unsetenv("XDG_PICTURES_DIR");
        EXPECT_EQ(colouring::pictures_folder::path(), c.folder);
    }
    for (std::size_t i = 0; i < saved.size(); ++i)
        saved[i] ? setenv(names[i], saved[i]->c_str(), 1) : unsetenv(names[i]);
}

} // namespace
