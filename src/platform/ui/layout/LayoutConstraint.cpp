#include "platform/ui/layout/LayoutConstraint.hpp"

#include "platform/ui/layout/ConstraintSolver.hpp"
#include "platform/ui/views/View.hpp"

#include <algorithm>

namespace ui {

std::shared_ptr<LayoutConstraint> LayoutConstraint::make(const std::shared_ptr<View>& item, LayoutAttribute attribute,
                                                         const std::shared_ptr<View>& toItem,
                                                         LayoutAttribute toAttribute, double multiplier,
                                                         double constant)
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
        auto& held = v->activeConstraints();
        if (active)
            held.push_back(self);
        else
            held.erase(std::remove(held.begin(), held.end(), self), held.end());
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
    std::vector<std::shared_ptr<LayoutConstraint>> holding;
    std::optional<UserInterfaceIdiom> viewIdiom;
    for (auto& c : view.activeConstraints()) {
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
