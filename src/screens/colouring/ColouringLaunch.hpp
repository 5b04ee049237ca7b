#pragma once
// Opening a picture at launch (--open CATEGORY,PICTURE): the picture is selected and the
// colouring screen is pushed over the first screens of the main storyboard at once, continuing
// a saved colouring without asking and without the loading animation.

#include <string>

namespace ui {
class Window;
}

namespace colouring {

// Makes the main storyboard's initial screen the window's root and pushes the colouring screen
// over it. False, with the reason, when the picture is not in the catalogue.
bool openPicture(ui::Window& window, long long category, long long picture, std::string* error);

} // namespace colouring
