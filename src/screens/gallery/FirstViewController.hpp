#pragma once
// The screen beneath the gallery: the app's name and a big start button. At launch it puts the
// gallery on top of itself at once, so the child starts in the gallery; the gallery's home
// button comes back here, and the start button goes to the gallery again.

#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/views/ClassName.hpp"

namespace gallery {

class FirstViewController : public ui::ViewController {
public:
    FirstViewController();
    UI_OBJECT(gallery::FirstViewController)

    void viewDidAppear(bool animated) override;

    // The storyboard identifiers of the gallery's scene and of the segue to it.
    static constexpr const char* homeIdentifier = "HomeViewController";
    static constexpr const char* showGallerySegue = "ShowGallery";

private:
    bool shownGalleryAtLaunch_ = false;
};

} // namespace gallery
