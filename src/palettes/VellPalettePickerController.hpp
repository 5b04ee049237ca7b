#pragma once
// The palette picker: a popover of round swatches, one per colour of its data source. The
// swatch of the opening button's colour shows its ring and is scrolled to the middle; choosing
// one dismisses the popover, gives the button the colour and tells the delegate. It stays a
// popover on compact screens too.

#include "palettes/VellPalettePickerDataSource.hpp"
#include "palettes/VellPalettePickerDelegate.hpp"
#include "platform/ui/collection/CollectionView.hpp"
#include "platform/ui/controllers/PopoverGridController.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <memory>

namespace palettes {

class VellPalettePickerButton;

class VellPalettePickerController : public ui::PopoverGridController {
public:
    VellPalettePickerController();
    UI_OBJECT(VellPalettePickerController)

    std::weak_ptr<VellPalettePickerDataSource> dataSource;
    std::weak_ptr<VellPalettePickerDelegate> delegate;
    // The button that opened the picker. Held weakly: the button owns this controller, and an
    // owning reference back would keep both alive for ever.
    std::weak_ptr<VellPalettePickerButton> sender;

    // Popover style, 295 x 295 points, pointing at the sender from any side.
    void setupPopover();

    void viewDidLoad() override;

    int collectionViewNumberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;

private:
    std::vector<foundation::Color> colors();
};

} // namespace palettes
