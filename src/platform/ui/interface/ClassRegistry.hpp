#pragma once
// Creates views, controllers and collection layouts by class name for interface descriptions,
// and sets their described properties. Each class names its base class, so a property the
// class itself does not know is offered to its base ("Label" -> "View"). Nothing is registered
// by itself: registerToolkitClasses adds the toolkit's classes, and each screen registers them
// and its own before its descriptions are loaded.

#include "platform/foundation/Json.hpp"
#include "platform/ui/views/View.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

namespace ui {

class CollectionViewLayout;
class ViewController;

class ClassRegistry {
public:
    static ClassRegistry& shared();

    // A setter answers true when it knew the property.
    using ViewSetter = std::function<bool(View&, const std::string& key, const foundation::Json& value)>;
    // Connects an event of a control ("touchUpInside") to a handler; true when it could.
    using ActionConnector = std::function<bool(View&, const std::string& event, std::function<void(View* sender)>)>;
    using ControllerSetter
        = std::function<bool(ViewController&, const std::string& key, const foundation::Json& value)>;
    using LayoutSetter
        = std::function<bool(CollectionViewLayout&, const std::string& key, const foundation::Json& value)>;

    void registerView(const std::string& name, const std::string& base, std::function<std::shared_ptr<View>()> factory,
                      ViewSetter setter = {}, ActionConnector connector = {});
    // Registers T under the name it gives itself (UI_OBJECT), below Base, the class whose
    // properties it also takes; Base is void for the first class of the family.
    template <typename T, typename Base>
    void registerView(ViewSetter setter = {}, ActionConnector connector = {})
    {
        registerView(
            nameOf<T>(), baseNameOf<Base>(), [] { return std::static_pointer_cast<View>(std::make_shared<T>()); },
            std::move(setter), std::move(connector));
    }
    void registerController(const std::string& name, const std::string& base,
                            std::function<std::shared_ptr<ViewController>()> factory, ControllerSetter setter = {});
    template <typename T, typename Base = ViewController>
    void registerController(ControllerSetter setter = {})
    {
        registerController(
            nameOf<T>(), baseNameOf<Base>(),
            [] { return std::static_pointer_cast<ViewController>(std::make_shared<T>()); }, std::move(setter));
    }
    void registerLayout(const std::string& name, const std::string& base,
                        std::function<std::shared_ptr<CollectionViewLayout>()> factory, LayoutSetter setter = {});

    // nullptr for an unknown class.
    std::shared_ptr<View> makeView(const std::string& name) const;
    std::shared_ptr<ViewController> makeController(const std::string& name) const;
    std::shared_ptr<CollectionViewLayout> makeLayout(const std::string& name) const;

    // False when neither the class nor any base knows the property.
    bool setViewProperty(const std::string& className, View& view, const std::string& key,
                         const foundation::Json& value) const;
    bool setControllerProperty(const std::string& className, ViewController& controller, const std::string& key,
                               const foundation::Json& value) const;
    bool setLayoutProperty(const std::string& className, CollectionViewLayout& layout, const std::string& key,
                           const foundation::Json& value) const;
    bool connectAction(const std::string& className, View& view, const std::string& event,
                       std::function<void(View*)> handler) const;

    // Values as descriptions write them: colours "#RRGGBB", "#RRGGBBAA", [r, g, b, a] or a
    // name (clear, white, black); rectangles [x, y, w, h]; sizes [w, h]; insets [top, left, bottom, right].
    static std::optional<foundation::Color> color(const foundation::Json& value);
    static foundation::Rect rect(const foundation::Json& value);
    static foundation::Size size(const foundation::Json& value);
    static foundation::EdgeInsets insets(const foundation::Json& value);

private:
    ClassRegistry();
    template <typename T>
    static std::string nameOf()
    {
        static_assert(std::is_same_v<typename T::Self, T>, "the class names itself with UI_OBJECT");
        return T::staticClassName();
    }
    template <typename Base>
    static std::string baseNameOf()
    {
        if constexpr (std::is_void_v<Base>)
            return {};
        else
            return nameOf<Base>();
    }
    template <typename Factory, typename Setter>
    struct Entry {
        std::string base;
        Factory factory;
        Setter setter;
    };
    std::map<std::string, Entry<std::function<std::shared_ptr<View>()>, ViewSetter>> views_;
    std::map<std::string, ActionConnector> connectors_;
    std::map<std::string, Entry<std::function<std::shared_ptr<ViewController>()>, ControllerSetter>> controllers_;
    std::map<std::string, Entry<std::function<std::shared_ptr<CollectionViewLayout>()>, LayoutSetter>> layouts_;
};

} // namespace ui
