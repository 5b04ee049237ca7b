#pragma once
// What a collection view tells its delegate beyond scrolling, and what a flow layout asks it.
// Metrics the delegate does not give come from the layout's own properties.

#include "platform/foundation/Geometry.hpp"
#include "platform/ui/collection/IndexPath.hpp"
#include "platform/ui/scrolling/ScrollViewDelegate.hpp"

#include <optional>

namespace ui {

class CollectionView;
class CollectionViewLayout;

class CollectionViewDelegate : public ScrollViewDelegate {
public:
    virtual void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath&) {}

    // Flow-layout metrics; nothing means the layout's own value.
    virtual std::optional<foundation::Size>
    collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&, const IndexPath&)
    {
        return std::nullopt;
    }
    virtual std::optional<foundation::EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView&,
                                                                                             CollectionViewLayout&, int)
    {
        return std::nullopt;
    }
    virtual std::optional<double>
    collectionViewLayoutMinimumInteritemSpacingForSectionAtIndex(CollectionView&, CollectionViewLayout&, int)
    {
        return std::nullopt;
    }
};

} // namespace ui
