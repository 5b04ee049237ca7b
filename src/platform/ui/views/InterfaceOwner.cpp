/*
 * Connects views to outlets and runs actions by looking names up in the three tables that
 * subclasses fill; an unknown name yields false or nullptr, not an exception.
 */
#include "platform/ui/views/InterfaceOwner.hpp"

namespace ui {

bool InterfaceOwner::connectOutlet(const std::string& name, const std::shared_ptr<View>& view)
{
    auto it = outlets_.find(name);
    // A null view is refused here, so a stored connector runs only with a real view.
    return it != outlets_.end() && view && it->second(view);
}

bool InterfaceOwner::connectOutletCollection(const std::string& name, const std::vector<std::shared_ptr<View>>& views)
{
    auto it = collections_.find(name);
    return it != collections_.end() && it->second(views);
}

const InterfaceOwner::ActionHandler* InterfaceOwner::findAction(const std::string& selector) const
{
    auto it = actions_.find(selector);
    // This points into the table itself, so registering the selector again changes the handler
    // behind it.
    return it == actions_.end() ? nullptr : &it->second;
}

bool InterfaceOwner::performAction(const std::string& selector, const ActionSender& sender)
{
    const ActionHandler* handler = findAction(selector);
    if (!handler)
        return false;
    // A copy, so that an action replacing the table while it runs stays valid.
    ActionHandler run = *handler;
    run(sender);
    return true;
}

} // namespace ui
