#pragma once
// The flow layout of the picture grid. Items are placed as by the plain flow layout; only the
// place where a released scroll comes to rest changes, so that one thumbnail's centre lands on
// the horizontal centre of the visible area. The vertical offset passes through untouched.

#include "platform/ui/collection/CollectionViewFlowLayout.hpp"

namespace gallery {

class CenterCellCollectionViewFlowLayout : public ui::CollectionViewFlowLayout {
public:
    // A flick towards the end of the row settles on the last cell visible when the finger
    // lifts, a flick back on the first one, and a release without speed on the visible cell
    // nearest to where the scroll would have stopped.
    foundation::Point targetContentOffsetForProposedContentOffset(foundation::Point proposed,
                                                                  foundation::Point velocity) override;
    // The same as a release without speed, so that a layout change also rests on a cell.
    foundation::Point targetContentOffsetForProposedContentOffset(foundation::Point proposed) override;
};

} // namespace gallery
