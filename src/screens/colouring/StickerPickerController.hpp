#pragma once
// The sticker page: a popover grid of every sticker of the StickerBook, pointing at the sticker
// button, like the palette's. The chosen sticker shows the tool bar's ring; choosing one
// dismisses the page and tells `onChoose`. It stays a popover on compact screens too, sized so
// that every sticker shows without scrolling on a phone as on a tablet.

#include "platform/ui/collection/CollectionView.hpp"
#include "platform/ui/controllers/PopoverGridController.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <cstddef>
#include <functional>
#include <memory>

namespace colouring {

class StickerPickerController : public ui::PopoverGridController {
public:
    StickerPickerController();
    UI_OBJECT(StickerPickerController)

    // The sticker shown as chosen when the page opens.
    std::size_t chosen = 0;
    std::function<void(std::size_t)> onChoose;

    // Popover style, pointing at the view from any side.
    void setupPopover(const std::shared_ptr<ui::View>& source);

    void viewDidLoad() override;

    int collectionViewNumberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
};

} // namespace colouring
