/*
 * Fills the picker's grid from the data source and carries a choice back to the button and the
 * delegate. The list is not stored: the item count, each cell and each choice ask for it afresh,
 * so the data source must outlive the picker's use and keep the order steady while it is shown.
 */
#include "palettes/VellPalettePickerController.hpp"

#include "palettes/VellPalettePickerButton.hpp"
#include "palettes/VellPalettePickerLayoutFlow.hpp"
#include "palettes/VellPalettePickerSwachCell.hpp"
#include "platform/foundation/Log.hpp"

namespace palettes {

namespace {

constexpr const char* reuseIdentifier = "cell";
// Equals the item side set in the layout, so change both together.
constexpr double swatchSize = 50;

} // namespace

VellPalettePickerController::VellPalettePickerController()
    : PopoverGridController(std::make_shared<VellPalettePickerLayoutFlow>())
{
}

std::vector<foundation::Color> VellPalettePickerController::colors()
{
    auto source = dataSource.lock();
    // An expired data source ends up here as well as one never set, since the reference is weak.
    if (!source)
        foundation::fatal("The palette picker was shown without a data source");
    return source->paletteColors(*this);
}

void VellPalettePickerController::setupPopover()
{
    pointPopoverAt(sender.lock(), {295, 295}, "The palette picker");
}

void VellPalettePickerController::viewDidLoad()
{
    collectionView->registerCell(reuseIdentifier, [] {
        return std::make_shared<VellPalettePickerSwachCell>(foundation::Rect(0, 0, swatchSize, swatchSize));
    });
    PopoverGridController::viewDidLoad();
}

int VellPalettePickerController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int)
{
    return static_cast<int>(colors().size());
}

std::shared_ptr<ui::CollectionViewCell>
VellPalettePickerController::collectionViewCellForItemAtIndexPath(ui::CollectionView& view,
                                                                  const ui::IndexPath& indexPath)
{
    // The unchecked cast relies on viewDidLoad registering this cell type under the same
    // identifier.
    auto cell = std::static_pointer_cast<VellPalettePickerSwachCell>(
        view.dequeueReusableCellWithReuseIdentifier(reuseIdentifier, indexPath));
    const auto list = colors();
    const foundation::Color color = list.at(static_cast<std::size_t>(indexPath.row()));
    cell->color = color;
    cell->setBackgroundColor(color);
    cell->accessibilityIdentifier = "swatch." + std::to_string(indexPath.row());
    auto button = sender.lock();
    const bool selected = button && button->currentColor() == color;
    // Set for unselected cells too, because a reused cell may still carry the ring of its earlier
    // colour. Equal colours in the list are all marked.
    cell->setSelected(selected);
    // The grid is told as well, so that its own selection agrees with the cell's.
    if (selected)
        view.selectItemAtIndexPath(indexPath, false, ui::CollectionViewScrollPosition::CenteredVertically);
    return cell;
}

void VellPalettePickerController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                         const ui::IndexPath& indexPath)
{
    dismissViewControllerAnimated(true);
    const auto list = colors();
    const foundation::Color color = list.at(static_cast<std::size_t>(indexPath.row()));
    // The button changes first, so a delegate that reads its current colour sees the new one; if
    // the button is gone, the delegate still hears the choice.
    if (auto button = sender.lock())
        button->setCurrentColor(color);
    if (auto listener = delegate.lock())
        listener->didSelectColor(color);
}

} // namespace palettes
