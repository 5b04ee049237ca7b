#pragma once
// Where a layout puts one element of a collection view, and what kind of element it is.

#include "platform/foundation/Geometry.hpp"
#include "platform/ui/collection/IndexPath.hpp"

#include <string>

namespace ui {

enum class CollectionElementCategory { Cell, SupplementaryView, DecorationView };

struct CollectionViewLayoutAttributes {
    IndexPath indexPath;
    CollectionElementCategory representedElementCategory = CollectionElementCategory::Cell;
    // The kind of a supplementary or decoration element ("header", "footer", ...); empty for cells.
    std::string representedElementKind;
    foundation::Rect frame;
    double alpha = 1;
    bool hidden = false;
    int zIndex = 0;

    foundation::Point center() const { return frame.center(); }
    foundation::Size size() const { return frame.size; }
};

} // namespace ui
