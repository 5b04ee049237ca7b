/*
 * Makes the basic view and controller classes known to a class registry, together with functions
 * that set their properties from a key and a JSON value. Each setter compares the key with the
 * names it knows, converts the value and applies it. Its result says whether the key was taken, so
 * a false return means that nothing was changed.
 */
#include "platform/ui/ToolkitClasses.hpp"

#include "platform/ui/ClassRegistry.hpp"
#include "platform/ui/NavigationController.hpp"
#include "platform/ui/ScrollView.hpp"

#include <map>

namespace ui {

using foundation::Json;

namespace {

// Handles the properties common to plain views. Some go to the view's own setters or fields, while
// corner and border settings go to its layer.
bool setViewProperty(View& view, const std::string& key, const Json& value)
{
    // Built once, on first use, and shared by later calls. A mode has to be listed here to be
    // settable by name.
    static const std::map<std::string, ContentMode> modes = {
        {"scaleToFill", ContentMode::ScaleToFill}, {"scaleAspectFit", ContentMode::ScaleAspectFit},
        {"scaleAspectFill", ContentMode::ScaleAspectFill}, {"redraw", ContentMode::Redraw},
        {"center", ContentMode::Center}, {"top", ContentMode::Top}, {"bottom", ContentMode::Bottom},
        {"left", ContentMode::Left}, {"right", ContentMode::Right}, {"topLeft", ContentMode::TopLeft}};
    // The chain ends at the first matching key. The contentMode test also needs a known mode name,
    // so an unknown one falls through and is reported like an unknown key. A border colour that
    // yields no colour becomes black, whereas background and tint pass the empty result on.
    if (key == "frame")
        view.setFrame(ClassRegistry::rect(value));
    else if (key == "tag")
        view.tag = static_cast<int>(value.number());
    else if (key == "accessibilityIdentifier")
        view.accessibilityIdentifier = value.text();
    else if (key == "hidden")
        view.setHidden(value.boolean());
    else if (key == "alpha")
        view.setAlpha(value.number());
    else if (key == "backgroundColor")
        view.setBackgroundColor(ClassRegistry::color(value));
    else if (key == "tintColor")
        view.setTintColor(ClassRegistry::color(value));
    else if (key == "clipsToBounds")
        view.setClipsToBounds(value.boolean());
    else if (key == "cornerRadius")
        view.layer().setCornerRadius(value.number());
    else if (key == "borderWidth")
        view.layer().setBorderWidth(value.number());
    else if (key == "borderColor")
        view.layer().setBorderColor(ClassRegistry::color(value).value_or(foundation::Color::black()));
    else if (key == "userInteractionEnabled")
        view.userInteractionEnabled = value.boolean();
    else if (key == "multipleTouchEnabled")
        view.multipleTouchEnabled = value.boolean();
    else if (key == "translatesAutoresizingMaskIntoConstraints")
        view.translatesAutoresizingMaskIntoConstraints = value.boolean();
    else if (key == "contentMode" && modes.count(value.text()))
        view.setContentMode(modes.at(value.text()));
    else
        return false;
    return true;
}

// Handles only what a scroll view adds. A key such as "frame" returns false here, as it belongs to
// setViewProperty.
bool setScrollViewProperty(View& view, const std::string& key, const Json& value)
{
    // The cast is unchecked, so this function may only be registered for ScrollView or classes
    // derived from it.
    auto& scroll = static_cast<ScrollView&>(view);
    if (key == "contentSize")
        scroll.setContentSize(ClassRegistry::size(value));
    else if (key == "contentInset")
        scroll.setContentInset(ClassRegistry::insets(value));
    else if (key == "bounces")
        scroll.bounces = value.boolean();
    else if (key == "alwaysBounceHorizontal")
        scroll.alwaysBounceHorizontal = value.boolean();
    else if (key == "alwaysBounceVertical")
        scroll.alwaysBounceVertical = value.boolean();
    else if (key == "pagingEnabled")
        scroll.pagingEnabled = value.boolean();
    else if (key == "scrollEnabled")
        scroll.setScrollEnabled(value.boolean());
    else if (key == "showsHorizontalScrollIndicator")
        scroll.showsHorizontalScrollIndicator = value.boolean();
    else if (key == "showsVerticalScrollIndicator")
        scroll.showsVerticalScrollIndicator = value.boolean();
    else if (key == "minimumZoomScale")
        scroll.setMinimumZoomScale(value.number());
    else if (key == "maximumZoomScale")
        scroll.setMaximumZoomScale(value.number());
    else
        return false;
    return true;
}

// Controllers take a single property here, and other keys are refused.
bool setControllerProperty(ViewController& controller, const std::string& key, const Json& value)
{
    if (key == "preferredContentSize")
        controller.preferredContentSize = ClassRegistry::size(value);
    else
        return false;
    return true;
}

} // namespace

// The second argument names the parent class, with an empty string for a root. A new parent name
// must match the name under which that class is registered.
void registerToolkitClasses(ClassRegistry& registry)
{
    registry.registerView<View>("View", "", setViewProperty);
    registry.registerView<ScrollView>("ScrollView", "View", setScrollViewProperty);
    registry.registerController<ViewController>("ViewController", "", setControllerProperty);
    // No setter is given, since this class adds no properties of its own to those of
    // ViewController.
    registry.registerController<NavigationController>("NavigationController", "ViewController");
}

} // namespace ui
