/*
 * Teaches the class registry the toolkit's own views, controllers and flow layout, so that
 * interface descriptions can create and configure them by name. The setters share one contract:
 * they take a key and a JSON value, apply the value and return true, or return false when the key
 * is not theirs. registerToolkitClasses hands these functions over together with the base class of
 * each view. Collection views go further, since their setter creates a layout through the registry
 * and registers factories that build cells from prototypes later on.
 */
#include "platform/ui/interface/ToolkitClasses.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/foundation/Translation.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/collection/CollectionView.hpp"
#include "platform/ui/collection/CollectionViewCell.hpp"
#include "platform/ui/collection/CollectionViewFlowLayout.hpp"
#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/controllers/PageViewController.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/interface/ClassRegistry.hpp"
#include "platform/ui/interface/InterfaceLoader.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/ImageView.hpp"
#include "platform/ui/views/Label.hpp"

#include <map>

namespace ui {

using foundation::Json;

namespace {

// Holds the properties common to all views. A false result means that nothing was changed, so the
// caller can try elsewhere or report the key.
bool setViewProperty(View& view, const std::string& key, const Json& value)
{
    // The accepted spellings of contentMode. A name outside this table, such as "topRight", fails
    // the condition at the end of the chain and gives false, just like an unknown key.
    static const std::map<std::string, ContentMode> modes = {{"scaleToFill", ContentMode::ScaleToFill},
                                                             {"scaleAspectFit", ContentMode::ScaleAspectFit},
                                                             {"scaleAspectFill", ContentMode::ScaleAspectFill},
                                                             {"redraw", ContentMode::Redraw},
                                                             {"center", ContentMode::Center},
                                                             {"top", ContentMode::Top},
                                                             {"bottom", ContentMode::Bottom},
                                                             {"left", ContentMode::Left},
                                                             {"right", ContentMode::Right},
                                                             {"topLeft", ContentMode::TopLeft}};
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

// The cast is unchecked, so this may be called just for views that really are ScrollViews.
// Collection views come here too, through setCollectionViewProperty.
bool setScrollViewProperty(View& view, const std::string& key, const Json& value)
{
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

// Fonts are written {"family": "JUICEBOX", "size": 24, "bold": false}; a bare number is a system font size.
Font fontFrom(const Json& value, Font font)
{
    // A bare number replaces the whole font, so the family and boldness of the font passed in are
    // dropped.
    if (value.isNumber())
        return Font::systemFont(value.number());
    // The object form edits the font passed in, and missing keys keep their current value:
    // {"size": 24} on a bold font changes the point size and leaves it bold with the same family.
    if (!value["family"].isNull())
        font.family = value["family"].text();
    // A size that is not a JSON number, such as "24" in quotes, is ignored and the old size stays.
    if (value["size"].isNumber())
        font.pointSize = value["size"].number();
    if (value["bold"].isBool())
        font.bold = value["bold"].boolean();
    return font;
}

// Returns nullopt for an unknown name, which lets the caller refuse the property instead of
// choosing an alignment silently.
std::optional<TextAlignment> alignmentFrom(const Json& value)
{
    static const std::map<std::string, TextAlignment> names = {{"left", TextAlignment::Left},
                                                               {"center", TextAlignment::Center},
                                                               {"right", TextAlignment::Right},
                                                               {"natural", TextAlignment::Natural}};
    auto it = names.find(value.text());
    return it == names.end() ? std::nullopt : std::optional<TextAlignment>(it->second);
}

// Texts of interface files are written in English and shown in the reader's language.
bool setLabelProperty(View& view, const std::string& key, const Json& value)
{
    // The text is translated once, as the property is set, with the English text as the lookup
    // key. Changing the English wording in a description therefore changes the key too. An unknown
    // alignment such as "justified" falls through to false, and a text colour that yields no value
    // becomes black.
    auto& label = static_cast<Label&>(view);
    if (key == "text")
        label.setText(foundation::tr(value.text().c_str()));
    else if (key == "font")
        label.setFont(fontFrom(value, label.font()));
    else if (key == "textColor")
        label.setTextColor(ClassRegistry::color(value).value_or(foundation::Color::black()));
    else if (key == "textAlignment" && alignmentFrom(value))
        label.setTextAlignment(*alignmentFrom(value));
    else if (key == "numberOfLines")
        label.setNumberOfLines(static_cast<int>(value.number()));
    else
        return false;
    return true;
}

// Takes the image by name. Other keys give false before the cast is made.
bool setImageViewProperty(View& view, const std::string& key, const Json& value)
{
    if (key != "image")
        return false;
    static_cast<ImageView&>(view).setImage(graphics::Image::named(value.text()));
    return true;
}

// Covers the state shared by all controls. Buttons are registered with Control as their base and
// do not repeat these keys in their own setter.
bool setControlProperty(View& view, const std::string& key, const Json& value)
{
    auto& control = static_cast<Control&>(view);
    if (key == "enabled")
        control.setEnabled(value.boolean());
    else if (key == "selected")
        control.setSelected(value.boolean());
    else
        return false;
    return true;
}

bool setButtonProperty(View& view, const std::string& key, const Json& value)
{
    // Font and line count belong to the button's title label, so they are set there. The font
    // starts from the label's current one, so a partial description keeps the rest. "enabled" and
    // "selected" are not handled here and give false.
    auto& button = static_cast<Button&>(view);
    if (key == "title")
        button.setTitle(foundation::tr(value.text().c_str()));
    else if (key == "titleColor")
        button.setTitleColor(ClassRegistry::color(value));
    else if (key == "image")
        button.setImage(graphics::Image::named(value.text()));
    else if (key == "font")
        button.titleLabel().setFont(fontFrom(value, button.titleLabel().font()));
    else if (key == "contentEdgeInsets")
        button.contentEdgeInsets = ClassRegistry::insets(value);
    else if (key == "numberOfLines")
        button.titleLabel().setNumberOfLines(static_cast<int>(value.number()));
    else
        return false;
    return true;
}

// Attaches an action to a control event and returns false for an event name outside the table,
// without adding a target.
bool connectControl(View& view, const std::string& event, std::function<void(View*)> handler)
{
    static const std::map<std::string, ControlEvent> events = {{"touchDown", ControlEvent::TouchDown},
                                                               {"touchUpInside", ControlEvent::TouchUpInside},
                                                               {"touchUpOutside", ControlEvent::TouchUpOutside},
                                                               {"valueChanged", ControlEvent::ValueChanged}};
    auto it = events.find(event);
    if (it == events.end())
        return false;
    // The closure keeps its own copy of the handler, because the parameter is gone when the event
    // fires. It also adapts the signature: the control passes itself as Control&, while the
    // handler expects a View*.
    static_cast<Control&>(view).addTarget(it->second, [handler](Control& sender) { handler(&sender); });
    return true;
}

bool setFlowLayoutProperty(CollectionViewLayout& layout, const std::string& key, const Json& value)
{
    auto& flow = static_cast<CollectionViewFlowLayout&>(layout);
    // Any text other than "horizontal" selects vertical scrolling and still counts as handled.
    if (key == "scrollDirection")
        flow.scrollDirection = value.text() == "horizontal" ? ScrollDirection::Horizontal : ScrollDirection::Vertical;
    else if (key == "itemSize")
        flow.itemSize = ClassRegistry::size(value);
    else if (key == "minimumLineSpacing")
        flow.minimumLineSpacing = value.number();
    else if (key == "minimumInteritemSpacing")
        flow.minimumInteritemSpacing = value.number();
    else if (key == "sectionInset")
        flow.sectionInset = ClassRegistry::insets(value);
    else
        return false;
    return true;
}

// "layout": {"class": ..., properties...}; "cells": [{"reuseIdentifier": ..., "view": {...}} or {"nib": name}].
bool setCollectionViewProperty(View& view, const std::string& key, const Json& value)
{
    auto& collection = static_cast<CollectionView&>(view);
    if (key == "layout") {
        // The layout's class is optional and defaults to the flow layout. This name must stay the
        // same as the one passed to registerLayout below.
        std::string className = value["class"].isNull() ? "CollectionViewFlowLayout" : value["class"].text();
        auto layout = ClassRegistry::shared().makeLayout(className);
        if (!layout)
            foundation::fatal("Interface description: unknown layout class '" + className + "'");
        // The remaining keys are properties of the layout; "class" has been used already and would
        // be refused as a property. The layout is fully configured before the collection view
        // receives it.
        for (const std::string& k : value.keys()) {
            if (k != "class" && !ClassRegistry::shared().setLayoutProperty(className, *layout, k, value[k]))
                foundation::fatal("Interface description: layout class '" + className + "' has no property '" + k
                                  + "'");
        }
        collection.setCollectionViewLayout(layout);
        return true;
    }
    if (key == "cells") {
        // Registers a factory for each prototype and builds nothing yet, so a mistake inside a
        // prototype stops the program when its factory first runs, not when the collection view is
        // loaded.
        for (std::size_t i = 0; i < value.count(); ++i) {
            Json prototype = value[i];
            std::string identifier = prototype["reuseIdentifier"].text();
            // Prototype and identifier are captured by value, since both locals end with this loop
            // pass while the factory lives on. Each call builds a new cell with its own views.
            collection.registerCell(identifier, [prototype, identifier]() -> std::shared_ptr<CollectionViewCell> {
                std::vector<std::shared_ptr<View>> views;
                if (!prototype["nib"].isNull()) {
                    // Cells are built without an owner, from a nib as well as from an inline view.
                    views = InterfaceLoader::loadNibNamed(prototype["nib"].text(), nullptr);
                } else {
                    InterfaceLoader loader("cell " + identifier);
                    views.push_back(loader.build(prototype["view"], nullptr));
                    // There is no outer owner, but the call is still needed: it connects the
                    // outlets of views that are owners themselves, such as a cell with outlets to
                    // its own labels. It must follow build, which creates those views.
                    loader.connect(nullptr, {}, {});
                    loader.addConstraints(prototype["constraints"]);
                }
                // The first top-level view has to be the cell; further views of a nib are dropped.
                // An empty nib and a first view of another class both give null here and stop the
                // program.
                auto cell = views.empty() ? nullptr : std::dynamic_pointer_cast<CollectionViewCell>(views.front());
                if (!cell)
                    foundation::fatal("Interface description: the prototype of cell '" + identifier
                                      + "' is not a cell");
                return cell;
            });
        }
        return true;
    }
    // CollectionView is registered with View as its base, not ScrollView, so the scrolling keys
    // are passed on by hand. Without this call "contentInset" or "bounces" would be refused here.
    return setScrollViewProperty(view, key, value);
}

// The one controller property known here is the preferred size; any other key gives false, which
// Storyboard turns into a fatal error if the registry reports it as unset.
bool setControllerProperty(ViewController& controller, const std::string& key, const Json& value)
{
    if (key == "preferredContentSize")
        controller.preferredContentSize = ClassRegistry::size(value);
    else
        return false;
    return true;
}

} // namespace

// The second template argument names the base class, with void for none. Bases are registered
// ahead of the classes that name them. A new toolkit class needs an entry here before a
// description can use it.
void registerToolkitClasses(ClassRegistry& registry)
{
    registry.registerView<View, void>(setViewProperty);
    registry.registerView<ScrollView, View>(setScrollViewProperty);
    registry.registerView<CollectionView, View>(setCollectionViewProperty);
    // Cells add no properties of their own, so no setter is passed.
    registry.registerView<CollectionViewCell, View>();
    // Layouts are registered by a string, with a factory that makes a new object on each call, so
    // two collection views do not share one layout.
    registry.registerLayout(
        "CollectionViewFlowLayout", "",
        [] { return std::static_pointer_cast<CollectionViewLayout>(std::make_shared<CollectionViewFlowLayout>()); },
        setFlowLayoutProperty);
    registry.registerView<Label, View>(setLabelProperty);
    registry.registerView<ImageView, View>(setImageViewProperty);
    // Control is the one class here that brings an event connector; Button names it as base and
    // passes a setter alone.
    registry.registerView<Control, View>(setControlProperty, connectControl);
    registry.registerView<Button, Control>(setButtonProperty);
    registry.registerController<ViewController, void>(setControllerProperty);
    registry.registerController<NavigationController>();
    registry.registerController<PageViewController>();
}

} // namespace ui
