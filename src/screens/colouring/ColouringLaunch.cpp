#include "screens/colouring/ColouringLaunch.hpp"

#include "content/DataManager.hpp"
#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/interface/ClassRegistry.hpp"
#include "platform/ui/interface/InterfaceLoader.hpp"
#include "platform/ui/interface/Storyboard.hpp"
#include "platform/ui/views/Window.hpp"
#include "screens/colouring/ColouringClasses.hpp"

using content::DataManager;

namespace colouring {

namespace {

// True when the storyboard's initial scene, and the first screen of its navigation stack, have
// classes that are registered, so that instantiating them cannot stop the program. Screens are
// registered by their own layers, and a build may not have all of them yet.
bool initialSceneIsAvailable()
{
    const foundation::Json description = ui::InterfaceLoader::readDescription("Main");
    auto classOf = [&](const std::string& identifier) -> std::string {
        const foundation::Json scenes = description["scenes"];
        for (std::size_t i = 0; i < scenes.count(); ++i) {
            if (scenes[i]["identifier"].text() == identifier)
                return scenes[i]["class"].isNull() ? "ViewController" : scenes[i]["class"].text();
        }
        return {};
    };
    auto registered
        = [](const std::string& name) { return !name.empty() && ui::ClassRegistry::shared().makeController(name); };
    const std::string initial = description["initialScene"].text();
    if (!registered(classOf(initial)))
        return false;
    const foundation::Json scenes = description["scenes"];
    for (std::size_t i = 0; i < scenes.count(); ++i) {
        if (scenes[i]["identifier"].text() == initial && !scenes[i]["rootViewController"].isNull())
            return registered(classOf(scenes[i]["rootViewController"].text()));
    }
    return true;
}

} // namespace

bool openPicture(ui::Window& window, long long category, long long picture, std::string* error)
{
    auto& content = DataManager::shared();
    if (category < 0 || category >= content.categoriesCount() || picture < 0
        || picture >= content.imagesCount(category)) {
        if (error)
            *error = "there is no picture " + std::to_string(picture) + " in category " + std::to_string(category);
        return false;
    }
    registerColouringClasses();
    content.selectedCategoryIndex = category;
    content.selectedImageIndex = picture;

    auto storyboard = ui::Storyboard::named("Main");
    std::shared_ptr<ui::ViewController> root = ui::ViewController::rootViewController(window);
    if (!root && !initialSceneIsAvailable() && window.rootView()) {
        // The first screen shown in the window becomes the bottom of the stack.
        auto first = std::make_shared<ui::ViewController>();
        first->setView(window.rootView()->sharedFromThis());
        root = ui::NavigationController::create(first);
        ui::ViewController::setRootViewController(window, root);
    }
    if (!root) {
        root = storyboard->instantiateInitialViewController();
        if (!root) {
            if (error)
                *error = "the main storyboard has no initial scene";
            return false;
        }
        ui::ViewController::setRootViewController(window, root);
    }
    auto* nav = dynamic_cast<ui::NavigationController*>(root.get());
    if (!nav) {
        if (error)
            *error = "the main storyboard's initial scene is not a navigation stack";
        return false;
    }
    // Straight onto the stack: the way through the gallery (dialog, loading animation) is skipped.
    nav->pushViewController(storyboard->instantiateViewControllerWithIdentifier("DrawingViewController"), false);
    return true;
}

} // namespace colouring
