#pragma once
// Where a collection view gets its counts and cells.

#include "platform/ui/collection/IndexPath.hpp"

#include <memory>

namespace ui {

class CollectionView;
class CollectionViewCell;

class CollectionViewDataSource {
public:
    virtual ~CollectionViewDataSource() = default;
    virtual int numberOfSectionsInCollectionView(CollectionView&) { return 1; }
    virtual int collectionViewNumberOfItemsInSection(CollectionView&, int section) = 0;
    // Usually a cell from dequeueReusableCellWithReuseIdentifier, set up for the item.
    virtual std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView&, const IndexPath&)
        = 0;
};

} // namespace ui
