/*
 * Builds a popover grid whose layout and size come from the same cell and gap constants, so the
 * two must change together. Each cell is filled from StickerBook by its row, and that row is also
 * the index kept in `chosen` and handed to `onChoose`.
 */
#include "screens/colouring/StickerPickerController.hpp"

#include "platform/ui/collection/CollectionViewFlowLayout.hpp"
#include "screens/colouring/StickerBook.hpp"
#include "screens/colouring/StickerCell.hpp"

namespace colouring {

namespace {

constexpr const char* reuseIdentifier = "sticker";
constexpr double cellSide = 56;
constexpr double gap = 8;
constexpr int columns = 5;
constexpr int rows = 6;

// No column count is set here: it follows from the popover's width. At 5 * 56 + 6 * 8 = 328
// points, less the two side insets, 312 remain, exactly five cells and four gaps.
std::shared_ptr<ui::CollectionViewFlowLayout> gridLayout()
{
    auto layout = std::make_shared<ui::CollectionViewFlowLayout>();
    layout->scrollDirection = ui::ScrollDirection::Vertical;
    layout->itemSize = {cellSide, cellSide};
    layout->minimumInteritemSpacing = gap;
    layout->minimumLineSpacing = gap;
    layout->sectionInset = foundation::EdgeInsets{gap, gap, gap, gap};
    return layout;
}

} // namespace

StickerPickerController::StickerPickerController() : PopoverGridController(gridLayout())
{
}

void StickerPickerController::setupPopover(const std::shared_ptr<ui::View>& source)
{
    // Five columns of six rows hold all the stickers and fit beside a phone's edges.
    pointPopoverAt(source, {columns * cellSide + (columns + 1) * gap, rows * cellSide + (rows + 1) * gap},
                   "The sticker page");
}

void StickerPickerController::viewDidLoad()
{
    // Registered ahead of the base class's loading, so the identifier is known before a cell is
    // dequeued.
    collectionView->registerCell(
        reuseIdentifier, [] { return std::make_shared<StickerCell>(foundation::Rect(0, 0, cellSide, cellSide)); });
    PopoverGridController::viewDidLoad();
}

int StickerPickerController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int)
{
    return static_cast<int>(StickerBook::names().size());
}

std::shared_ptr<ui::CollectionViewCell>
StickerPickerController::collectionViewCellForItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath)
{
    // The cast relies on viewDidLoad registering a StickerCell factory under this identifier.
    auto cell = std::static_pointer_cast<StickerCell>(
        view.dequeueReusableCellWithReuseIdentifier(reuseIdentifier, indexPath));
    const auto index = static_cast<std::size_t>(indexPath.row());
    cell->setSticker(StickerBook::image(index));
    cell->accessibilityIdentifier = "sticker." + std::to_string(indexPath.row());
    // Set for both outcomes, since a reused cell may still show the ring of its earlier sticker.
    cell->setSelected(index == chosen);
    return cell;
}

void StickerPickerController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                     const ui::IndexPath& indexPath)
{
    dismissViewControllerAnimated(true);
    // Stored before the callback runs, so a handler that reads `chosen` finds the new index.
    chosen = static_cast<std::size_t>(indexPath.row());
    if (onChoose)
        onChoose(chosen);
}

} // namespace colouring
