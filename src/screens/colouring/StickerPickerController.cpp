#include "screens/colouring/StickerPickerController.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/ui/collection/CollectionViewFlowLayout.hpp"
#include "platform/ui/controllers/PopoverPresentationController.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "screens/colouring/StickerBook.hpp"
#include "screens/colouring/StickerCell.hpp"

namespace colouring {

namespace {

constexpr const char* reuseIdentifier = "sticker";
constexpr double cellSide = 56;
constexpr double gap = 8;
constexpr int columns = 5;
constexpr int rows = 6;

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

StickerPickerController::StickerPickerController()
    : collectionView(std::make_shared<ui::CollectionView>(foundation::Rect(), gridLayout()))
{
}

void StickerPickerController::setupPopover(const std::shared_ptr<ui::View>& source)
{
    modalPresentationStyle = ui::ModalPresentationStyle::Popover;
    // Five columns of six rows hold all the stickers and fit beside a phone's edges.
    preferredContentSize = {columns * cellSide + (columns + 1) * gap, rows * cellSide + (rows + 1) * gap};
    auto* popover = popoverPresentationController();
    if (!popover || !source)
        foundation::fatal("The sticker page needs a popover and the button that opens it");
    popover->delegate = self<StickerPickerController>();
    popover->sourceView = source;
    popover->sourceRect = source->bounds();
    popover->permittedArrowDirections = ui::PopoverArrowDirectionAny;
}

void StickerPickerController::viewDidLoad()
{
    collectionView->registerCell(
        reuseIdentifier, [] { return std::make_shared<StickerCell>(foundation::Rect(0, 0, cellSide, cellSide)); });
    collectionView->translatesAutoresizingMaskIntoConstraints = false;
    collectionView->setBackgroundColor(foundation::Color::clear());
    auto self = this->self<StickerPickerController>();
    collectionView->setCollectionDelegate(self);
    collectionView->dataSource = self;
    auto root = viewPointer();
    root->addSubview(collectionView);
    using ui::LayoutAttribute;
    ui::LayoutConstraint::activateConstraints(
        {ui::LayoutConstraint::equal(collectionView, LayoutAttribute::Top, root),
         ui::LayoutConstraint::equal(collectionView, LayoutAttribute::Trailing, root),
         ui::LayoutConstraint::equal(collectionView, LayoutAttribute::Bottom, root),
         ui::LayoutConstraint::equal(collectionView, LayoutAttribute::Leading, root)});
    collectionView->reloadData();
}

ui::ModalPresentationStyle
StickerPickerController::adaptivePresentationStyleForPresentationController(ui::PresentationController&)
{
    return ui::ModalPresentationStyle::None;
}

ui::ModalPresentationStyle
StickerPickerController::adaptivePresentationStyleForPresentationController(ui::PresentationController&,
                                                                            const ui::TraitCollection&)
{
    return ui::ModalPresentationStyle::None;
}

int StickerPickerController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int)
{
    return static_cast<int>(StickerBook::names().size());
}

std::shared_ptr<ui::CollectionViewCell>
StickerPickerController::collectionViewCellForItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath)
{
    auto cell = std::static_pointer_cast<StickerCell>(
        view.dequeueReusableCellWithReuseIdentifier(reuseIdentifier, indexPath));
    const auto index = static_cast<std::size_t>(indexPath.row());
    cell->setSticker(StickerBook::image(index));
    cell->accessibilityIdentifier = "sticker." + std::to_string(indexPath.row());
    cell->setSelected(index == chosen);
    return cell;
}

void StickerPickerController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                     const ui::IndexPath& indexPath)
{
    dismissViewControllerAnimated(true);
    chosen = static_cast<std::size_t>(indexPath.row());
    if (onChoose)
        onChoose(chosen);
}

} // namespace colouring
