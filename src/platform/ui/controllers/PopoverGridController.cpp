/*
 * Fills a popover with a collection view and ties the popover to the view that opens it. The grid
 * is created with the controller, pointPopoverAt sets up the presentation, and viewDidLoad puts
 * the grid in place and loads it. The adaptivity answers take effect because pointPopoverAt makes
 * this controller the popover's delegate.
 */
#include "platform/ui/controllers/PopoverGridController.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/ui/controllers/PopoverPresentationController.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"

#include <string>

namespace ui {

PopoverGridController::PopoverGridController(std::shared_ptr<CollectionViewLayout> layout)
    : collectionView(std::make_shared<CollectionView>(foundation::Rect(), std::move(layout)))
{
}

void PopoverGridController::pointPopoverAt(const std::shared_ptr<View>& source, foundation::Size contentSize,
                                           std::string_view page)
{
    modalPresentationStyle = ModalPresentationStyle::Popover;
    preferredContentSize = contentSize;
    auto* popover = popoverPresentationController();
    if (!popover || !source)
        foundation::fatal(std::string(page) + " needs a popover and the button that opens it");
    popover->delegate = self<PopoverGridController>();
    popover->sourceView = source;
    // The bounds are read now. If they are still empty, the presentation controller reads the
    // source's bounds itself when it arranges the bubble.
    popover->sourceRect = source->bounds();
    popover->permittedArrowDirections = PopoverArrowDirectionAny;
}

void PopoverGridController::viewDidLoad()
{
    // Otherwise the grid's frame would be turned into constraints that compete with the four edges
    // below.
    collectionView->translatesAutoresizingMaskIntoConstraints = false;
    // Lets the bubble's own background show through.
    collectionView->setBackgroundColor(foundation::Color::clear());
    auto self = this->self<PopoverGridController>();
    collectionView->setCollectionDelegate(self);
    collectionView->dataSource = self;
    auto root = viewPointer();
    // The grid joins the view before the constraints are activated, since both ends must share a
    // hierarchy.
    root->addSubview(collectionView);
    LayoutConstraint::activateConstraints({LayoutConstraint::equal(collectionView, LayoutAttribute::Top, root),
                                           LayoutConstraint::equal(collectionView, LayoutAttribute::Trailing, root),
                                           LayoutConstraint::equal(collectionView, LayoutAttribute::Bottom, root),
                                           LayoutConstraint::equal(collectionView, LayoutAttribute::Leading, root)});
    collectionView->reloadData();
}

ModalPresentationStyle
PopoverGridController::adaptivePresentationStyleForPresentationController(PresentationController&)
{
    return ModalPresentationStyle::None;
}

// Both overloads give the same answer, so the popover does not adapt whichever one is asked.
ModalPresentationStyle
PopoverGridController::adaptivePresentationStyleForPresentationController(PresentationController&,
                                                                          const TraitCollection&)
{
    return ModalPresentationStyle::None;
}

} // namespace ui
