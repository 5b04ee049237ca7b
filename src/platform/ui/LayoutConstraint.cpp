#include "platform/ui/LayoutConstraint.hpp"

#include "platform/ui/ConstraintSolver.hpp"
#include "platform/ui/View.hpp"

#include <algorithm>

namespace ui {

namespace {

// The active constraints, listed under each view they name. The list owns active constraints;
// views are held weakly, so the entry of a view that has gone is dropped when found.
struct Entry {
    std::weak_ptr<View> view;
    const View* key;
    std::vector<std::shared_ptr<LayoutConstraint>> constraints;
};
std::vector<Entry>& table()
{
    static std::vector<Entry> entries;
    return entries;
}

void prune()
{
    auto& t = table();
    t.erase(std::remove_if(t.begin(), t.end(), [](const Entry& e) { return e.view.expired(); }), t.end());
}

Entry* entryFor(const View& view, bool create)
{
    for (auto& e : table()) {
        if (e.key == &view && !e.view.expired())
            return &e;
    }
    if (!create)
        return nullptr;
    prune();
    table().push_back({const_cast<View&>(view).weak_from_this(), &view, {}});
    return &table().back();
}

} // namespace

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& item, LayoutAttribute attribute,
                                                         const std::shared_ptr<View>& toItem, LayoutAttribute toAttribute,
                                                         double multiplier, double constant)
{
    auto c = std::make_shared<LayoutConstraint>();
    c->item_ = item;
    c->toItem_ = toItem;
    c->attribute_ = attribute;
    c->toAttribute_ = toItem ? toAttribute : LayoutAttribute::NotAnAttribute;
    c->multiplier_ = multiplier;
    c->constant_ = constant;
    return c;
}

void LayoutConstraint::activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints)
{
    for (auto& c : constraints)
        c->setActive(true);
}

void LayoutConstraint::deactivateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints)
{
    for (auto& c : constraints)
        c->setActive(false);
}

void LayoutConstraint::setActive(bool active)
{
    if (active == active_)
        return;
    auto item = item_.lock();
    auto toItem = toItem_.lock();
    if (active && !item)
        return;
    View::constraintSolver = &ConstraintSolver::layout;
    auto self = shared_from_this();
    for (View* v : {item.get(), toItem.get()}) {
        if (!v)
            continue;
        Entry* e = entryFor(*v, active);
        if (!e)
            continue;
        if (active)
            e->constraints.push_back(self);
        else
            e->constraints.erase(std::remove(e->constraints.begin(), e->constraints.end(), self), e->constraints.end());
    }
    active_ = active;
    invalidate();
}

void LayoutConstraint::setConstant(double constant)
{
    if (constant == constant_)
        return;
    constant_ = constant;
    if (active_)
        invalidate();
}

void LayoutConstraint::invalidate()
{
    // The view the constraint places is the item, or the second item when the first is its
    // superview. It is placed when its superview lays out (and in its own pass); a superview
    // that is itself placed by constraints may take its size from it, so its superview lays
    // out again too. Nothing further up is disturbed.
    auto item = item_.lock();
    auto toItem = toItem_.lock();
    View* placed = item.get();
    if (toItem && item && toItem->superview() == item.get())
        placed = toItem.get();
    if (!placed)
        return;
    placed->setNeedsLayout();
    if (View* parent = placed->superview()) {
        parent->setNeedsLayout();
        if (!parent->translatesAutoresizingMaskIntoConstraints && parent->superview())
            parent->superview()->setNeedsLayout();
    }
}

std::vector<std::shared_ptr<LayoutConstraint>> LayoutConstraint::constraintsInvolving(const View& view)
{
    Entry* e = entryFor(view, false);
    if (!e)
        return {};
    std::vector<std::shared_ptr<LayoutConstraint>> holding;
    std::optional<UserInterfaceIdiom> viewIdiom;
    for (auto& c : e->constraints) {
        if (c->idiom) {
            if (!viewIdiom)
                viewIdiom = view.traitCollection().userInterfaceIdiom;
            if (*c->idiom != *viewIdiom)
                continue;
        }
        holding.push_back(c);
    }
    return holding;
}

} // namespace ui
