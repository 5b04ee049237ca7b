/*
 * Turns a JSON interface description into a tree of views wired to an owner. Loading runs in three
 * passes: build creates the views and records their ids, connect fills the outlets, and
 * addConstraints makes the layout constraints. The later passes find views through the ids of the
 * first, so the order matters. Class names, properties and control events are resolved by
 * ClassRegistry, whose classes must be registered beforehand. A mistake in a description ends in
 * fail, with the description's name in the message, instead of being skipped.
 */
#include "platform/ui/interface/InterfaceLoader.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/gestures/PanGestureRecognizer.hpp"
#include "platform/ui/gestures/PinchGestureRecognizer.hpp"
#include "platform/ui/gestures/SwipeGestureRecognizer.hpp"
#include "platform/ui/gestures/TapGestureRecognizer.hpp"
#include "platform/ui/interface/ClassRegistry.hpp"

#include <set>

namespace ui {

using foundation::Json;

namespace {

// Keys of a view node that the loader itself reads; every other key is a property.
const std::set<std::string>& structuralKeys()
{
    // A key the loader starts to read from a view node must be added here, or applyProperties will
    // offer it to the class as a property and fail.
    static const std::set<std::string> keys
        = {"class", "id", "subviews", "actions", "gestureRecognizers", "outlets", "outletCollections", "constraints"};
    return keys;
}

// The owner's lifetime, so that a control outliving its owner calls nothing.
std::weak_ptr<const void> lifetimeOf(InterfaceOwner* owner)
{
    // Asks for the concrete types because the weak pointer comes from the controller or view. Any
    // other owner, or none, gives an empty pointer, which sendTo treats as untracked.
    if (auto* controller = dynamic_cast<ViewController*>(owner))
        return controller->weak_from_this();
    if (auto* view = dynamic_cast<View*>(owner))
        return view->weak_from_this();
    return {};
}

std::function<void(const ActionSender&)> sendTo(InterfaceOwner* owner, const std::string& selector)
{
    std::weak_ptr<const void> life = lifetimeOf(owner);
    // Noted now because later an expired pointer could mean either an owner that has died or one
    // that was never tracked. An untracked owner is called through the plain pointer, so it must
    // outlive the views that send to it.
    bool tracked = !life.expired();
    return [owner, selector, life, tracked](const ActionSender& sender) {
        // Holding the lock during the call keeps a tracked owner alive until its action returns,
        // even if the action drops the last other reference to it.
        auto keep = life.lock();
        if (tracked && !keep)
            return;
        owner->performAction(selector, sender);
    };
}

LayoutAttribute attributeNamed(const std::string& name)
{
    // "left" and "right" are other spellings of leading and trailing. An unknown name gives
    // NotAnAttribute, and it is up to the caller to reject it.
    static const std::map<std::string, LayoutAttribute> names
        = {{"leading", LayoutAttribute::Leading},   {"left", LayoutAttribute::Leading},
           {"trailing", LayoutAttribute::Trailing}, {"right", LayoutAttribute::Trailing},
           {"top", LayoutAttribute::Top},           {"bottom", LayoutAttribute::Bottom},
           {"width", LayoutAttribute::Width},       {"height", LayoutAttribute::Height},
           {"centerX", LayoutAttribute::CenterX},   {"centerY", LayoutAttribute::CenterY}};
    auto it = names.find(name);
    return it == names.end() ? LayoutAttribute::NotAnAttribute : it->second;
}

} // namespace

void InterfaceLoader::fail(const std::string& message) const
{
    // Callers have no fallback after this call: build, for one, goes on to dereference the view it
    // has just found missing. They rely on control not coming back.
    foundation::fatal("Interface description " + source_ + ": " + message);
}

// Builds one node and, by recursion, everything below it. Properties are set before the subviews
// are added, and actions and recognisers are attached after them. Outlets have to wait for
// connect, since they may name views that are not built yet.
std::shared_ptr<View> InterfaceLoader::build(const Json& node, InterfaceOwner* owner)
{
    if (!node.isObject())
        fail("a view must be an object");
    std::string className = node["class"].isNull() ? "View" : node["class"].text();
    auto view = ClassRegistry::shared().makeView(className);
    if (!view)
        fail("unknown view class '" + className + "'");
    std::string id = node["id"].text();
    if (!id.empty()) {
        // Ids share one table for the whole description, so two views may not have the same id
        // even in different branches.
        if (ids_.count(id))
            fail("two views with id '" + id + "'");
        ids_[id] = view;
    }
    applyProperties(className, *view, node);
    Json subviews = node["subviews"];
    for (std::size_t i = 0; i < subviews.count(); ++i)
        view->addSubview(build(subviews[i], owner));
    connectActions(className, *view, node, owner);
    addRecognizers(*view, node, owner);
    // The view and its node are kept until the whole tree exists; connect then works through them.
    if (!node["outlets"].isNull() || !node["outletCollections"].isNull())
        selfOutlets_.push_back({view, node});
    return view;
}

void InterfaceLoader::applyProperties(const std::string& className, View& view, const Json& node)
{
    for (const std::string& key : node.keys()) {
        if (structuralKeys().count(key))
            continue;
        // A misspelt key therefore stops the load instead of being lost. Properties are set in the
        // order in which keys() lists them.
        if (!ClassRegistry::shared().setViewProperty(className, view, key, node[key]))
            fail("class '" + className + "' has no property '" + key + "'");
    }
}

void InterfaceLoader::connectActions(const std::string& className, View& view, const Json& node, InterfaceOwner* owner)
{
    Json actions = node["actions"];
    for (std::size_t i = 0; i < actions.count(); ++i) {
        std::string selector = actions[i]["selector"].text();
        std::string event = actions[i]["event"].isNull() ? "touchUpInside" : actions[i]["event"].text();
        // The selector is checked while loading, so a wrong name shows up at once and not at the
        // first tap. A description with actions needs an owner; one without them can be loaded
        // with a null owner.
        if (!owner || !owner->findAction(selector))
            fail("the owner has no action '" + selector + "'");
        auto send = sendTo(owner, selector);
        bool connected = ClassRegistry::shared().connectAction(className, view, event, [send](View* sender) {
            // A control passes itself and no recogniser; addRecognizers fills in both, so an
            // action can tell the two sources apart.
            send(ActionSender{sender, nullptr});
        });
        if (!connected)
            fail("class '" + className + "' sends no event '" + event + "'");
    }
}

void InterfaceLoader::addRecognizers(View& view, const Json& node, InterfaceOwner* owner)
{
    Json list = node["gestureRecognizers"];
    for (std::size_t i = 0; i < list.count(); ++i) {
        Json r = list[i];
        std::string kind = r["class"].text();
        std::shared_ptr<GestureRecognizer> recognizer;
        // Recognisers are made here directly and not through ClassRegistry, so a new kind needs
        // its own branch. Only the keys read in a branch have an effect, and a number that is
        // absent leaves the recogniser's default.
        if (kind == "TapGestureRecognizer") {
            auto tap = std::make_shared<TapGestureRecognizer>();
            if (r["numberOfTapsRequired"].isNumber())
                tap->numberOfTapsRequired = static_cast<int>(r["numberOfTapsRequired"].number());
            if (r["numberOfTouchesRequired"].isNumber())
                tap->numberOfTouchesRequired = static_cast<int>(r["numberOfTouchesRequired"].number());
            recognizer = tap;
        } else if (kind == "SwipeGestureRecognizer") {
            auto swipe = std::make_shared<SwipeGestureRecognizer>();
            static const std::map<std::string, unsigned> directions
                = {{"left", SwipeLeft}, {"right", SwipeRight}, {"up", SwipeUp}, {"down", SwipeDown}};
            // Takes one direction by name; if the name is not in the table the default, right,
            // stays.
            if (auto d = directions.find(r["direction"].text()); d != directions.end())
                swipe->direction = d->second;
            if (r["numberOfTouchesRequired"].isNumber())
                swipe->numberOfTouchesRequired = static_cast<int>(r["numberOfTouchesRequired"].number());
            recognizer = swipe;
        } else if (kind == "PanGestureRecognizer") {
            auto pan = std::make_shared<PanGestureRecognizer>();
            if (r["minimumNumberOfTouches"].isNumber())
                pan->minimumNumberOfTouches = static_cast<int>(r["minimumNumberOfTouches"].number());
            recognizer = pan;
        } else if (kind == "PinchGestureRecognizer") {
            recognizer = std::make_shared<PinchGestureRecognizer>();
        } else {
            fail("unknown gesture recogniser '" + kind + "'");
        }
        std::string selector = r["selector"].text();
        if (!owner || !owner->findAction(selector))
            fail("the owner has no action '" + selector + "'");
        auto send = sendTo(owner, selector);
        // The view is asked for when the gesture fires, so the sender is the view the recogniser
        // is attached to at that moment.
        recognizer->addAction([send](GestureRecognizer& g) { send(ActionSender{g.view(), &g}); });
        view.addGestureRecognizer(recognizer);
    }
}

std::shared_ptr<View> InterfaceLoader::viewWithId(const std::string& id) const
{
    auto it = ids_.find(id);
    return it == ids_.end() ? nullptr : it->second;
}

std::shared_ptr<View> InterfaceLoader::resolve(const Json& id, const char* what) const
{
    // Ids are looked up across the whole description, so an outlet or constraint may name a view
    // anywhere in it. The text passed as what opens the error message and says which kind of entry
    // was wrong.
    auto view = viewWithId(id.text());
    if (!view)
        fail(std::string(what) + " names no view with id '" + id.text() + "'");
    return view;
}

void InterfaceLoader::connect(InterfaceOwner* owner, const Json& outlets, const Json& collections)
{
    // Serves both the owner and the views that have outlets of their own. A null target is
    // accepted as long as there are no names to connect; the first name then fails.
    auto connectTo = [this](InterfaceOwner* target, const Json& outs, const Json& colls, const std::string& who) {
        for (const std::string& name : outs.keys()) {
            if (!target || !target->connectOutlet(name, resolve(outs[name], "an outlet")))
                fail(who + " has no outlet '" + name + "' for that view");
        }
        for (const std::string& name : colls.keys()) {
            std::vector<std::shared_ptr<View>> views;
            // The collection is handed over complete and in the order of the description.
            for (std::size_t i = 0; i < colls[name].count(); ++i)
                views.push_back(resolve(colls[name][i], "an outlet collection"));
            if (!target || !target->connectOutletCollection(name, views))
                fail(who + " has no outlet collection '" + name + "' for those views");
        }
    };
    connectTo(owner, outlets, collections, "the owner");
    for (auto& [view, node] : selfOutlets_) {
        // Gives nullptr for a view class that is not an InterfaceOwner, so outlets described on
        // such a view end in the failure above.
        auto* target = dynamic_cast<InterfaceOwner*>(view.get());
        connectTo(target, node["outlets"], node["outletCollections"], "view '" + node["id"].text() + "'");
    }
    // Cleared so that a second call does not connect the same views again, and so that the list
    // stops holding on to them.
    selfOutlets_.clear();
}

// Makes all the constraints first and activates them together at the end. The views must already
// be built and placed under their parents, because ids and superviews are looked up here.
std::vector<std::shared_ptr<LayoutConstraint>> InterfaceLoader::addConstraints(const Json& list)
{
    std::vector<std::shared_ptr<LayoutConstraint>> made;
    for (std::size_t i = 0; i < list.count(); ++i) {
        Json c = list[i];
        auto item = resolve(c["item"], "a constraint");
        LayoutAttribute attribute = attributeNamed(c["attribute"].text());
        if (attribute == LayoutAttribute::NotAnAttribute)
            fail("unknown constraint attribute '" + c["attribute"].text() + "'");
        std::shared_ptr<View> toItem;
        LayoutAttribute toAttribute = LayoutAttribute::NotAnAttribute;
        // A width or height without toItem is a fixed size: "width" with constant 40 is made with
        // no second view and NotAnAttribute. Any other attribute without toItem refers to the
        // superview.
        bool sizeOnly
            = (attribute == LayoutAttribute::Width || attribute == LayoutAttribute::Height) && c["toItem"].isNull();
        if (!sizeOnly) {
            if (c["toItem"].isNull() || c["toItem"].text() == "superview") {
                // A top-level view has no superview until something adds it to one, so it cannot
                // be constrained to its parent before then.
                if (!item->superview())
                    fail("a constraint of '" + c["item"].text() + "' names its superview, which it does not have");
                toItem = item->superview()->sharedFromThis();
            } else {
                toItem = resolve(c["toItem"], "a constraint");
            }
            // Without toAttribute the same attribute is used on both sides, so "top" to the
            // superview means its top.
            toAttribute = c["toAttribute"].isNull() ? attribute : attributeNamed(c["toAttribute"].text());
        }
        double multiplier = c["multiplier"].isNumber() ? c["multiplier"].number() : 1.0;
        made.push_back(
            LayoutConstraint::make(item, attribute, toItem, toAttribute, multiplier, c["constant"].number()));
        // The idiom is set before activation, so the constraint already carries it when
        // activateConstraints sees it. Without one the constraint keeps its default.
        if (!c["idiom"].isNull()) {
            if (c["idiom"].text() == "phone")
                made.back()->idiom = UserInterfaceIdiom::Phone;
            else if (c["idiom"].text() == "pad")
                made.back()->idiom = UserInterfaceIdiom::Pad;
            else
                fail("unknown constraint idiom '" + c["idiom"].text() + "' (phone or pad)");
        }
        // Switched off only for the constrained item and not for toItem. Left on, the item's
        // autoresizing would add constraints of its own that compete with these.
        item->translatesAutoresizingMaskIntoConstraints = false;
    }
    LayoutConstraint::activateConstraints(made);
    return made;
}

// Reads and parses a description from the bundle. A malformed name is treated as a mistake of the
// calling code and goes to fatal, while a file that is missing, unreadable or not a JSON object
// counts as a damaged bundle.
Json InterfaceLoader::readDescription(const std::string& name)
{
    // Names are file names in the bundle's ui folder, never paths out of it.
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..")
        foundation::fatal("Interface description name '" + name + "' is not a plain name");
    std::string path = foundation::FileSystem::join(
        foundation::FileSystem::join(foundation::Bundle::main().path(), "ui"), name + ".json");
    // Without its screens the app has nothing to show: a damaged description ends the run with
    // one line, cleanly.
    if (!foundation::FileSystem::exists(path))
        foundation::exitForDamagedBundle("Interface description " + name + " is missing from the bundle");
    std::string error;
    // The size limit is passed to the read itself, so it applies before any parsing.
    auto bytes = foundation::FileSystem::readFile(path, &error, foundation::FileSystem::maxTextBytes);
    if (!bytes)
        foundation::exitForDamagedBundle("Interface description " + name + " cannot be read: " + error);
    Json json = Json::parse(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
    if (!json.isObject())
        foundation::exitForDamagedBundle("Interface description " + name + " is not a JSON object");
    return json;
}

// Loads a description in one go and returns its top-level views in the order they are listed. The
// last parameter is unnamed and has no effect here.
std::vector<std::shared_ptr<View>> InterfaceLoader::loadNibNamed(const std::string& name, InterfaceOwner* owner,
                                                                 const std::map<std::string, std::string>&)
{
    Json nib = readDescription(name);
    // A new loader for each call gives each load its own table of ids, so the same description can
    // be loaded repeatedly without its ids clashing.
    InterfaceLoader loader(name);
    std::vector<std::shared_ptr<View>> views;
    Json list = nib["views"];
    for (std::size_t i = 0; i < list.count(); ++i)
        views.push_back(loader.build(list[i], owner));
    // Runs after all the top-level views are built, because an outlet may name a view in any of
    // them.
    loader.connect(owner, nib["outlets"], nib["outletCollections"]);
    loader.addConstraints(nib["constraints"]);
    return views;
}

} // namespace ui
