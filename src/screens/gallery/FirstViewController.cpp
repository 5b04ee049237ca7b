/*
 * Pushes the gallery over this screen on its first appearance only; after that, the "showGallery:"
 * action reaches it through the segue.
 */
#include "screens/gallery/FirstViewController.hpp"

#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/interface/Storyboard.hpp"

namespace gallery {

FirstViewController::FirstViewController()
{
    action("showGallery:", [this](const ui::ActionSender&) { performSegueWithIdentifier(showGallerySegue); });
}

void FirstViewController::viewDidAppear(bool animated)
{
    ui::ViewController::viewDidAppear(animated);
    // Popping the gallery makes this screen appear again; without the flag it would push the
    // gallery straight back.
    if (shownGalleryAtLaunch_)
        return;
    // Set before the checks below, so a launch without a navigation controller or storyboard is
    // not retried on a later appearance.
    shownGalleryAtLaunch_ = true;
    // Without a slide: the first picture the child sees is the gallery itself.
    auto* navigation = navigationController();
    if (!navigation || !storyboard())
        return;
    if (auto home = storyboard()->instantiateViewControllerWithIdentifier(homeIdentifier))
        navigation->pushViewController(home, false);
}

} // namespace gallery
