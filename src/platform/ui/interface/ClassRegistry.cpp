/*
 * Keeps one table each for views, controllers and layouts, mapping a class name to its base name,
 * factory and property setter, with a separate table of action connectors for views. Objects are
 * made from the exact name, while properties and actions are looked up by following base names
 * from the class upwards. The static functions at the end turn JSON values into colours,
 * rectangles, sizes and insets and use none of the tables.
 */
#include "platform/ui/interface/ClassRegistry.hpp"

#include <cstdlib>

namespace ui {

using foundation::Json;

ClassRegistry& ClassRegistry::shared()
{
    // Built on the first call, so code that registers during static initialisation finds it ready.
    static ClassRegistry registry;
    return registry;
}

ClassRegistry::ClassRegistry() = default;

void ClassRegistry::registerView(const std::string& name, const std::string& base,
                                 std::function<std::shared_ptr<View>()> factory, ViewSetter setter,
                                 ActionConnector connector)
{
    // Registering a name again replaces its base, factory and setter.
    views_[name] = {base, std::move(factory), std::move(setter)};
    // Stored only when given, so that connectAction passes over a class without a connector and
    // goes on to its base. Registering a name again without one leaves the earlier connector in
    // place.
    if (connector)
        connectors_[name] = std::move(connector);
}

void ClassRegistry::registerController(const std::string& name, const std::string& base,
                                       std::function<std::shared_ptr<ViewController>()> factory,
                                       ControllerSetter setter)
{
    controllers_[name] = {base, std::move(factory), std::move(setter)};
}

void ClassRegistry::registerLayout(const std::string& name, const std::string& base,
                                   std::function<std::shared_ptr<CollectionViewLayout>()> factory, LayoutSetter setter)
{
    layouts_[name] = {base, std::move(factory), std::move(setter)};
}

std::shared_ptr<View> ClassRegistry::makeView(const std::string& name) const
{
    auto it = views_.find(name);
    // A class may be registered without a factory, for example to serve as a base that only
    // supplies a setter; asking for an object of it gives nullptr, as for an unknown name.
    return it == views_.end() || !it->second.factory ? nullptr : it->second.factory();
}

std::shared_ptr<ViewController> ClassRegistry::makeController(const std::string& name) const
{
    auto it = controllers_.find(name);
    return it == controllers_.end() || !it->second.factory ? nullptr : it->second.factory();
}

std::shared_ptr<CollectionViewLayout> ClassRegistry::makeLayout(const std::string& name) const
{
    auto it = layouts_.find(name);
    return it == layouts_.end() || !it->second.factory ? nullptr : it->second.factory();
}

namespace {
// Walks a class and its bases until a setter takes the property.
template <typename Map, typename Object>
bool setAlongBases(const Map& map, std::string className, Object& object, const std::string& key, const Json& value)
{
    // The first class of a family has an empty base name, which ends the walk. The limit of 32
    // steps ends it as well if base names form a circle.
    for (int depth = 0; depth < 32 && !className.empty(); ++depth) {
        auto it = map.find(className);
        // A base that was named but not registered ends the search, so the property counts as
        // unknown.
        if (it == map.end())
            return false;
        // A setter that answers false passes the property on to the base; one that answers true
        // stops the walk, so a derived class can take over a property of its base.
        if (it->second.setter && it->second.setter(object, key, value))
            return true;
        className = it->second.base;
    }
    return false;
}
} // namespace

bool ClassRegistry::setViewProperty(const std::string& className, View& view, const std::string& key,
                                    const Json& value) const
{
    return setAlongBases(views_, className, view, key, value);
}

bool ClassRegistry::setControllerProperty(const std::string& className, ViewController& controller,
                                          const std::string& key, const Json& value) const
{
    return setAlongBases(controllers_, className, controller, key, value);
}

bool ClassRegistry::setLayoutProperty(const std::string& className, CollectionViewLayout& layout,
                                      const std::string& key, const Json& value) const
{
    return setAlongBases(layouts_, className, layout, key, value);
}

bool ClassRegistry::connectAction(const std::string& className, View& view, const std::string& event,
                                  std::function<void(View*)> handler) const
{
    std::string name = className;
    for (int depth = 0; depth < 32 && !name.empty(); ++depth) {
        // The nearest class with a connector decides alone. Unlike a property, an event it refuses
        // is not offered to its bases, so a derived class's connector must also handle the
        // inherited events it wants to keep.
        if (auto c = connectors_.find(name); c != connectors_.end())
            return c->second(view, event, std::move(handler));
        auto it = views_.find(name);
        if (it == views_.end())
            return false;
        name = it->second.base;
    }
    return false;
}

std::optional<foundation::Color> ClassRegistry::color(const Json& value)
{
    if (value.isArray()) {
        // Array components are used as they stand, without division by 255; a three-element array
        // is opaque.
        double alpha = value.count() > 3 ? value[3].number() : 1.0;
        return foundation::Color(value[0].number(), value[1].number(), value[2].number(), alpha);
    }
    std::string text = value.text();
    if (text == "clear")
        return foundation::Color::clear();
    if (text == "white")
        return foundation::Color::whiteColor();
    if (text == "black")
        return foundation::Color::black();
    // Seven characters are "#RRGGBB" and nine are "#RRGGBBAA"; a text of another length that is
    // not one of the names above gives no colour.
    if (text.size() == 7 || text.size() == 9) {
        if (text[0] != '#')
            return std::nullopt;
        char* end = nullptr;
        unsigned long bits = std::strtoul(text.c_str() + 1, &end, 16);
        // strtoul stops at the first character that is not a hex digit, so anything left over
        // means the text is not a number.
        if (*end != '\0')
            return std::nullopt;
        if (text.size() == 7)
            return foundation::Color::fromRGB24(static_cast<unsigned>(bits));
        // Alpha is the lowest byte: "#39B68A80" gives red 57/255 and alpha 128/255, about 0.5.
        return foundation::Color(((bits >> 24) & 255) / 255.0, ((bits >> 16) & 255) / 255.0,
                                 ((bits >> 8) & 255) / 255.0, (bits & 255) / 255.0);
    }
    return std::nullopt;
}

foundation::Rect ClassRegistry::rect(const Json& value)
{
    return {value[0].number(), value[1].number(), value[2].number(), value[3].number()};
}

foundation::Size ClassRegistry::size(const Json& value)
{
    return {value[0].number(), value[1].number()};
}

foundation::EdgeInsets ClassRegistry::insets(const Json& value)
{
    // A single number sets the same inset on all four sides.
    if (value.isNumber())
        return {value.number(), value.number(), value.number(), value.number()};
    return {value[0].number(), value[1].number(), value[2].number(), value[3].number()};
}

} // namespace ui
