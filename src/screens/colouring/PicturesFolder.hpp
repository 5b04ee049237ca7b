#pragma once
// Where the sharing screen puts pictures: the user's pictures folder of the desktop's user
// directories, in a sub-folder "Paintpot".

#include <string>

namespace colouring::pictures_folder {

// $XDG_PICTURES_DIR when set, else the XDG_PICTURES_DIR line of
// ${XDG_CONFIG_HOME:-~/.config}/user-dirs.dirs, else ~/Pictures; then "/Paintpot". Relative
// values are ignored; "" when there is no absolute folder at all (HOME unset).
std::string path();
// A file name in `folder` that no file has yet: "Paintpot <stamp>.png", then " 2", " 3" ...
// before the extension.
std::string newFileName(const std::string& folder, const std::string& stamp, const std::string& extension = ".png");

} // namespace colouring::pictures_folder
