/*
 * Ensures the controller's view is a collection view, keeping a loaded one if it has that type,
 * and connects the controller to it as data source and delegate.
 */
#include "platform/ui/controllers/CollectionViewController.hpp"

namespace ui {

CollectionView* CollectionViewController::collectionView()
{
    return dynamic_cast<CollectionView*>(view());
}

void CollectionViewController::loadView()
{
    ViewController::loadView();
    auto collection = std::dynamic_pointer_cast<CollectionView>(viewPointer());
    if (!collection) {
        collection = std::make_shared<CollectionView>(foundation::Rect(), layout_);
        setView(collection);
    }
    auto self = this->self<CollectionViewController>();
    // Both links are weak, so the view does not keep its controller alive.
    collection->dataSource = std::static_pointer_cast<CollectionViewDataSource>(self);
    collection->setCollectionDelegate(std::static_pointer_cast<CollectionViewDelegate>(self));
}

} // namespace ui
