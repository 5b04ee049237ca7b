#pragma once
// A controller whose view is a collection view, and which is that view's data source and
// delegate. Its scene may describe the collection view (with its layout and cell prototypes);
// otherwise it makes one with the layout it was created with, or a flow layout.

#include "platform/ui/collection/CollectionView.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/views/ClassName.hpp"

namespace ui {

class CollectionViewController : public ViewController, public CollectionViewDataSource, public CollectionViewDelegate {
public:
    CollectionViewController() = default;
    explicit CollectionViewController(std::shared_ptr<CollectionViewLayout> layout) : layout_(std::move(layout)) {}
    UI_OBJECT(CollectionViewController)

    CollectionView* collectionView();
    void loadView() override;

    int collectionViewNumberOfItemsInSection(CollectionView&, int) override { return 0; }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView&, const IndexPath&) override
    {
        return nullptr;
    }

private:
    std::shared_ptr<CollectionViewLayout> layout_;
};

} // namespace ui
