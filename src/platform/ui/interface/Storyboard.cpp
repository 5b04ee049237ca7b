/*
 * Turns the scenes of a parsed description into controllers and runs the segues between them.
 * Instantiating a scene creates the controller, sets its properties and leaves two callbacks in
 * it: one builds the view through loadScene, the other answers segue requests through
 * performSegue. Both can reach perform, which instantiates the destination's scene, lets the
 * source prepare it and then shows it. Embed segues run while the source's view is loading,
 * because they need the loader's table of view ids; the other kinds run on request.
 */
#include "platform/ui/interface/Storyboard.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/controllers/PopoverPresentationController.hpp"
#include "platform/ui/interface/ClassRegistry.hpp"
#include "platform/ui/interface/InterfaceLoader.hpp"

namespace ui {

using foundation::Json;

// The static cache holds shared pointers, so a storyboard once read stays alive until the program
// ends, and later calls with the same name return the same object.
std::shared_ptr<Storyboard> Storyboard::named(const std::string& name)
{
    static std::map<std::string, std::shared_ptr<Storyboard>> cache;
    auto& entry = cache[name];
    if (!entry)
        entry = std::make_shared<Storyboard>(name, InterfaceLoader::readDescription(name));
    return entry;
}

Storyboard::Storyboard(std::string name, Json description)
    : name_(std::move(name)), description_(std::move(description))
{
}

// Scans the scenes in order and returns the first match, so of two scenes with one identifier the
// earlier wins. A default Json stands for no match, which instantiation tests with isNull().
Json Storyboard::sceneWithIdentifier(const std::string& identifier) const
{
    Json scenes = description_["scenes"];
    for (std::size_t i = 0; i < scenes.count(); ++i) {
        if (scenes[i]["identifier"].text() == identifier)
            return scenes[i];
    }
    return {};
}

std::shared_ptr<ViewController> Storyboard::instantiateInitialViewController()
{
    return instantiateViewControllerWithIdentifier(description_["initialScene"].text());
}

std::shared_ptr<ViewController> Storyboard::instantiateViewControllerWithIdentifier(const std::string& identifier)
{
    Json scene = sceneWithIdentifier(identifier);
    if (scene.isNull())
        return nullptr;
    // A scene that names no class gets a plain ViewController.
    std::string className = scene["class"].isNull() ? "ViewController" : scene["class"].text();
    auto controller = ClassRegistry::shared().makeController(className);
    if (!controller)
        foundation::fatal("Storyboard " + name_ + ": unknown controller class '" + className + "'");
    // A key that the registry refuses stops the program, so a misspelt property shows up at
    // instantiation instead of being skipped.
    Json properties = scene["properties"];
    for (const std::string& key : properties.keys()) {
        if (!ClassRegistry::shared().setControllerProperty(className, *controller, key, properties[key]))
            foundation::fatal("Storyboard " + name_ + ": class '" + className + "' has no property '" + key + "'");
    }
    // The callbacks hold the storyboard weakly and do nothing once it is gone. The scene is
    // captured by value, so loading the view later needs no second lookup. shared_from_this()
    // requires a storyboard owned by a shared_ptr, as named() arranges.
    std::weak_ptr<Storyboard> weak = weak_from_this();
    controller->setStoryboard(
        shared_from_this(), identifier,
        [weak, scene](ViewController& c) {
            if (auto self = weak.lock())
                self->loadScene(c, scene);
        },
        [weak](ViewController& source, const std::string& segue, const std::any& sender) {
            if (auto self = weak.lock())
                self->performSegue(source, segue, sender);
        });
    // A navigation controller's first screen is part of it from the start.
    if (auto* nav = dynamic_cast<NavigationController*>(controller.get())) {
        // The cast also accepts subclasses of NavigationController. The root comes from this same
        // method, so it gets its own properties and callbacks; with an empty name no root is set.
        std::string root = scene["rootViewController"].text();
        if (!root.empty()) {
            auto first = instantiateViewControllerWithIdentifier(root);
            if (!first)
                foundation::fatal("Storyboard " + name_ + ": no scene '" + root + "' for a navigation root");
            nav->setViewControllers({first}, false);
        }
    }
    return controller;
}

// The order matters: build fills the loader's id table, and outlets, constraints and embed
// containers are then found among those views. The loader is local, so the ids are gone once this
// returns.
void Storyboard::loadScene(ViewController& controller, const Json& scene)
{
    InterfaceLoader loader(name_ + " scene " + scene["identifier"].text());
    if (!scene["view"].isNull())
        controller.setView(loader.build(scene["view"], &controller));
    else
        controller.setView(View::create(foundation::Rect()));
    loader.connect(&controller, scene["outlets"], scene["outletCollections"]);
    loader.addConstraints(scene["constraints"]);
    Json segues = scene["segues"];
    for (std::size_t i = 0; i < segues.count(); ++i) {
        // Embeds have no sender, and they get the loader so that perform can find their container
        // by id.
        if (segues[i]["kind"].text() == "embed")
            perform(controller, segues[i], {}, &loader);
    }
}

// Runs the first segue of the source's scene with this identifier. Embed segues are passed over:
// they belong to view loading, and with the null loader given here perform would find no
// container.
void Storyboard::performSegue(ViewController& source, const std::string& identifier, const std::any& sender)
{
    Json segues = sceneWithIdentifier(source.storyboardIdentifier())["segues"];
    for (std::size_t i = 0; i < segues.count(); ++i) {
        if (segues[i]["identifier"].text() == identifier && segues[i]["kind"].text() != "embed") {
            perform(source, segues[i], sender, nullptr);
            return;
        }
    }
    foundation::fatal("Controller " + source.className() + " has no segue with identifier '" + identifier + "'");
}

void Storyboard::perform(ViewController& source, const Json& segue, const std::any& sender, InterfaceLoader* loader)
{
    std::string kindName = segue["kind"].text();
    // "push" and "show" are two spellings of one kind; both end in the Push case below.
    static const std::map<std::string, SegueKind> kinds = {{"push", SegueKind::Push},
                                                           {"show", SegueKind::Push},
                                                           {"modal", SegueKind::Modal},
                                                           {"popover", SegueKind::Popover},
                                                           {"embed", SegueKind::Embed}};
    auto kind = kinds.find(kindName);
    if (kind == kinds.end())
        foundation::fatal("Storyboard " + name_ + ": unknown segue kind '" + kindName + "'");
    auto destination = instantiateViewControllerWithIdentifier(segue["destination"].text());
    if (!destination)
        foundation::fatal("Storyboard " + name_ + ": no scene '" + segue["destination"].text() + "' for a segue");
    StoryboardSegue run(segue["identifier"].text(), kind->second, destination);
    // The source prepares the destination before perform asks for its view or presents it, so
    // values handed over here are in place by then.
    source.prepareForSegue(run, sender);
    // A missing key means animated; "animated": false turns it off. Embedding ignores the value.
    bool animated = segue["animated"].isNull() || segue["animated"].boolean();

    switch (kind->second) {
    case SegueKind::Embed: {
        auto container = loader ? loader->viewWithId(segue["container"].text()) : nullptr;
        if (!container)
            foundation::fatal("Storyboard " + name_ + ": an embed segue names no container view");
        source.addChildViewController(destination);
        auto childView = destination->viewPointer();
        childView->setFrame(container->bounds());
        container->addSubview(childView);
        // The embedded screen fills its container whatever size the container takes.
        LayoutConstraint::activateConstraints({LayoutConstraint::equal(childView, LayoutAttribute::Top, container),
                                               LayoutConstraint::equal(childView, LayoutAttribute::Leading, container),
                                               LayoutConstraint::equal(childView, LayoutAttribute::Width, container),
                                               LayoutConstraint::equal(childView, LayoutAttribute::Height, container)});
        childView->translatesAutoresizingMaskIntoConstraints = false;
        break;
    }
    case SegueKind::Push:
        // Without a navigation controller around the source, a push becomes a modal presentation.
        if (NavigationController* nav = source.navigationController()) {
            nav->pushViewController(destination, animated);
            break;
        }
        source.presentViewController(destination, animated);
        break;
    case SegueKind::Modal:
        source.presentViewController(destination, animated);
        break;
    case SegueKind::Popover: {
        // The style is set before the popover controller is asked for, and the anchor is set
        // before presenting.
        destination->modalPresentationStyle = ModalPresentationStyle::Popover;
        if (auto* popover = destination->popoverPresentationController()) {
            // The anchor is the view of the source's tree with that accessibility identifier.
            std::string anchor = segue["anchor"].text();
            // Depth-first search with an explicit stack, last subview first: if subviews A and B
            // both carry the anchor's identifier, B is popped first and wins. An empty anchor, an
            // unloaded source view or no match leaves sourceView untouched.
            std::vector<View*> stack;
            if (!anchor.empty() && source.isViewLoaded())
                stack.push_back(source.view());
            while (!stack.empty()) {
                View* v = stack.back();
                stack.pop_back();
                if (v->accessibilityIdentifier == anchor) {
                    popover->sourceView = v->sharedFromThis();
                    break;
                }
                for (auto& sub : v->subviews())
                    stack.push_back(sub.get());
            }
        }
        source.presentViewController(destination, animated);
        break;
    }
    }
}

} // namespace ui
