#pragma once
// An object that interface descriptions connect to: outlets (named non-owning references to
// views of the description), outlet collections (named lists of them) and actions (named
// handlers such as "undo:" that controls and recognisers call). View controllers are owners
// of their scenes; views that load a nib with themselves as owner are owners too.
//
// Subclasses declare their outlets and actions once, in their constructor, with `outlet`,
// `outletCollection` and `action`; the loader connects them by name. A name the owner does not
// know is an error in the description, which the loader reports.

#include "platform/ui/views/View.hpp"

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class GestureRecognizer;

// Who sent an action: the control, or the recogniser and its view.
struct ActionSender {
    View* view = nullptr;
    GestureRecognizer* recognizer = nullptr;
};

class InterfaceOwner {
public:
    using ActionHandler = std::function<void(const ActionSender& sender)>;
    virtual ~InterfaceOwner() = default;

    // Connects a view to the outlet; false when there is no such outlet or the view has the wrong class.
    bool connectOutlet(const std::string& name, const std::shared_ptr<View>& view);
    bool connectOutletCollection(const std::string& name, const std::vector<std::shared_ptr<View>>& views);
    // The handler of an action, or nullptr.
    const ActionHandler* findAction(const std::string& selector) const;
    // Runs an action by name; false when the owner has no such action.
    bool performAction(const std::string& selector, const ActionSender& sender);

protected:
    // An outlet held as a weak pointer: it never keeps the view alive.
    template <typename T>
    void outlet(const std::string& name, std::weak_ptr<T>& field)
    {
        outlets_[name] = [&field](const std::shared_ptr<View>& view) {
            auto typed = std::dynamic_pointer_cast<T>(view);
            if (!typed)
                return false;
            field = typed;
            return true;
        };
    }
    template <typename T>
    void outletCollection(const std::string& name, std::vector<std::weak_ptr<T>>& field)
    {
        collections_[name] = [&field](const std::vector<std::shared_ptr<View>>& views) {
            std::vector<std::weak_ptr<T>> typed;
            for (const auto& view : views) {
                auto t = std::dynamic_pointer_cast<T>(view);
                if (!t)
                    return false;
                typed.push_back(t);
            }
            field = std::move(typed);
            return true;
        };
    }
    void action(const std::string& selector, ActionHandler handler) { actions_[selector] = std::move(handler); }

private:
    std::map<std::string, std::function<bool(const std::shared_ptr<View>&)>> outlets_;
    std::map<std::string, std::function<bool(const std::vector<std::shared_ptr<View>>&)>> collections_;
    std::map<std::string, ActionHandler> actions_;
};

} // namespace ui
