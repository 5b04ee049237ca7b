#pragma once
// A linear relation between one attribute of a view and an attribute of another view (or a
// constant): item.attribute = toItem.toAttribute x multiplier + constant. Only the relations
// the screens use exist: equality of edges, centres, widths and heights. They are solved
// directly in the layout pass of the view that contains the constrained view (see
// ConstraintSolver), not by a general solver.
//
// Leading and trailing are left and right (text runs left to right). Constraints between a
// view and the scroll view it sits in refer to the scroll view's content: its edges give the
// view's place in the content, and the view's size plus the edge constants give the content size.

#include "platform/ui/views/TraitCollection.hpp"

#include <memory>
#include <optional>
#include <vector>

namespace ui {

class View;

enum class LayoutAttribute { NotAnAttribute, Leading, Trailing, Top, Bottom, Width, Height, CenterX, CenterY };

class LayoutConstraint : public std::enable_shared_from_this<LayoutConstraint> {
public:
    // `toItem` may be null for a width or height equal to the constant.
    static std::shared_ptr<LayoutConstraint> make(const std::shared_ptr<View>& item, LayoutAttribute attribute,
                                                  const std::shared_ptr<View>& toItem, LayoutAttribute toAttribute,
                                                  double multiplier = 1, double constant = 0);
    // item.attribute = toItem.attribute + constant.
    static std::shared_ptr<LayoutConstraint> equal(const std::shared_ptr<View>& item, LayoutAttribute attribute,
                                                   const std::shared_ptr<View>& toItem, double constant = 0)
    {
        return make(item, attribute, toItem, attribute, 1, constant);
    }
    // item.width or height = constant.
    static std::shared_ptr<LayoutConstraint> size(const std::shared_ptr<View>& item, LayoutAttribute attribute,
                                                  double constant)
    {
        return make(item, attribute, nullptr, LayoutAttribute::NotAnAttribute, 1, constant);
    }
    static void activateConstraints(const std::vector<std::shared_ptr<LayoutConstraint>>& constraints);

    void setActive(bool active);
    double constant() const { return constant_; }
    // Changing the constant lays the views out again on the next pass.
    void setConstant(double constant);
    double multiplier() const { return multiplier_; }
    std::shared_ptr<View> firstItem() const { return item_.lock(); }
    std::shared_ptr<View> secondItem() const { return toItem_.lock(); }
    LayoutAttribute firstAttribute() const { return attribute_; }
    LayoutAttribute secondAttribute() const { return toAttribute_; }

    // A constraint may hold only on one kind of device: a phone lays a screen out differently
    // from a tablet. It takes part in the layout of views whose window has that idiom.
    std::optional<UserInterfaceIdiom> idiom;

    // The active constraints that name `view` as either item and hold on `view`'s device.
    static std::vector<std::shared_ptr<LayoutConstraint>> constraintsInvolving(const View& view);

private:
    void invalidate();
    std::weak_ptr<View> item_;
    std::weak_ptr<View> toItem_;
    LayoutAttribute attribute_ = LayoutAttribute::NotAnAttribute;
    LayoutAttribute toAttribute_ = LayoutAttribute::NotAnAttribute;
    double multiplier_ = 1;
    double constant_ = 0;
    bool active_ = false;
};

} // namespace ui
