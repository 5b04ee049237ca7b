#pragma once
// Builds views from the JSON of an interface description (see docs/interface-descriptions.md):
// classes from the class registry, properties, subviews, actions and gesture recognisers sent
// to an owner, outlets of the owner and of views that are owners themselves, constraints and
// collection-view cell prototypes. Errors in a description are programming errors: they stop
// the program with the description's name and what was wrong.

#include "platform/foundation/Json.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/views/InterfaceOwner.hpp"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class InterfaceLoader {
public:
    // `source` names the description in error messages.
    explicit InterfaceLoader(std::string source) : source_(std::move(source)) {}

    // Builds the view of `node` with its subviews; actions go to `owner` (may be null when the
    // description names none).
    std::shared_ptr<View> build(const foundation::Json& node, InterfaceOwner* owner);
    // Connects the owner's outlets and outlet collections to views built so far, and the
    // outlets of views that are owners themselves.
    void connect(InterfaceOwner* owner, const foundation::Json& outlets, const foundation::Json& collections);
    // Creates and activates the listed constraints between views built so far.
    std::vector<std::shared_ptr<LayoutConstraint>> addConstraints(const foundation::Json& list);
    // The view built with the given "id", or nullptr.
    std::shared_ptr<View> viewWithId(const std::string& id) const;

    // Reads ui/<name>.json from the main bundle and builds its top-level views with `owner`
    // connected. A nib that is missing or unreadable stops the program.
    static std::vector<std::shared_ptr<View>> loadNibNamed(const std::string& name, InterfaceOwner* owner,
                                                           const std::map<std::string, std::string>& options = {});
    // The parsed description ui/<name>.json of the main bundle; stops the program when absent.
    static foundation::Json readDescription(const std::string& name);

    [[noreturn]] void fail(const std::string& message) const;

private:
    void applyProperties(const std::string& className, View& view, const foundation::Json& node);
    void connectActions(const std::string& className, View& view, const foundation::Json& node, InterfaceOwner* owner);
    void addRecognizers(View& view, const foundation::Json& node, InterfaceOwner* owner);
    std::shared_ptr<View> resolve(const foundation::Json& id, const char* what) const;
    std::string source_;
    std::map<std::string, std::shared_ptr<View>> ids_;
    // Views that are owners of their own outlets, with the outlets to connect once all is built.
    std::vector<std::pair<std::shared_ptr<View>, foundation::Json>> selfOutlets_;
};

} // namespace ui
