#pragma once
// A storyboard: the scenes of one interface description (ui/<name>.json), each a controller
// class with an identifier, its view tree, outlets, actions and segues. Controllers are made
// fresh on every instantiation; a controller's view is built from its scene when first needed,
// and its embed segues run then, before viewDidLoad, so that the children are in place.

#include "platform/foundation/Json.hpp"
#include "platform/ui/interface/StoryboardSegue.hpp"

#include <any>
#include <map>
#include <memory>
#include <string>

namespace ui {

class ViewController;

class Storyboard : public std::enable_shared_from_this<Storyboard> {
public:
    // The storyboard ui/<name>.json of the main bundle, read once; a missing or unreadable one
    // stops the program.
    static std::shared_ptr<Storyboard> named(const std::string& name);

    const std::string& name() const { return name_; }
    // A new controller of the scene with that identifier; nullptr when there is none.
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier);
    std::shared_ptr<ViewController> instantiateInitialViewController();

    // Runs a segue of `source`'s scene (ViewController::performSegueWithIdentifier).
    void performSegue(ViewController& source, const std::string& identifier, const std::any& sender);

    Storyboard(std::string name, foundation::Json description);

private:
    void loadScene(ViewController& controller, const foundation::Json& scene);
    void perform(ViewController& source, const foundation::Json& segue, const std::any& sender,
                 class InterfaceLoader* loader);
    foundation::Json sceneWithIdentifier(const std::string& identifier) const;
    std::string name_;
    foundation::Json description_;
};

} // namespace ui
