#pragma once
// A controller shown as a popover whose whole content is one collection view: the grid fills
// the popover to its edges, the controller is the grid's data source and delegate, and the
// popover stays a popover on compact screens too, where a presentation would otherwise adapt
// to full screen. Subclasses register their cells before calling viewDidLoad here, and answer
// the data source's questions.

#include "platform/ui/collection/CollectionView.hpp"
#include "platform/ui/controllers/PresentationController.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <memory>
#include <string_view>

namespace ui {

class PopoverGridController : public ViewController,
                              public AdaptivePresentationControllerDelegate,
                              public CollectionViewDataSource,
                              public CollectionViewDelegate {
public:
    explicit PopoverGridController(std::shared_ptr<CollectionViewLayout> layout);
    UI_OBJECT(PopoverGridController)

    std::shared_ptr<CollectionView> collectionView;

    // Pins the grid to the view's edges, makes this controller its data source and delegate,
    // and loads its cells.
    void viewDidLoad() override;

    ModalPresentationStyle adaptivePresentationStyleForPresentationController(PresentationController&) override;
    ModalPresentationStyle adaptivePresentationStyleForPresentationController(PresentationController&,
                                                                              const TraitCollection&) override;

protected:
    // Popover style of `contentSize` points, pointing at the whole of `source` from any side.
    // Without a popover or a source the program stops, saying that `page` needs them.
    void pointPopoverAt(const std::shared_ptr<View>& source, foundation::Size contentSize, std::string_view page);
};

} // namespace ui
