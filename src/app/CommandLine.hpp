#pragma once
// The program's options. Parsing never exits or throws: a bad argument gives nothing and the
// reason, and the caller prints the usage. Every option is one row of a table that parses it and
// also writes the usage and the help.

#include "platform/foundation/Geometry.hpp"

#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLine {
    bool headless = false;
    std::string device = "tablet";
    std::optional<foundation::Size> size;
    std::optional<double> scale;
    bool fullscreen = false;
    std::optional<std::string> bundle;
    std::optional<std::string> documents;
    std::optional<std::string> temp;
    std::optional<bool> soundEffects;
    std::optional<bool> smartBorders;
    std::optional<bool> undoSwipe;
    bool mute = false;
    // --screen-saver off keeps the screen awake for the whole run; by default the desktop's
    // screen saver may blank it once nothing moves or plays.
    bool screenSaver = true;
    // Category and picture indices of --open C,P.
    std::optional<std::pair<int, int>> open;
    std::optional<std::string> script;
    std::optional<std::string> demo;
    // Folder for the screenshots of the built-in headless demo.
    std::optional<std::string> demoOut;
    bool help = false;
    bool version = false;

    static std::optional<CommandLine> parse(const std::vector<std::string>& arguments, std::string* error);
    // "usage: paintpot [--headless] ...", wrapped, ending in a newline.
    static std::string usage();
    // The usage followed by one line per option.
    static std::string helpText();
    // "paintpot VERSION", ending in a newline.
    static std::string versionText();
};

} // namespace app
