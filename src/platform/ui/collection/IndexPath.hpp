#pragma once
// The place of an item in a collection: its section and its position in the section.

#include <compare>

namespace ui {

struct IndexPath {
    int section = 0;
    int item = 0;
    int row() const { return item; }
    static IndexPath forItem(int item, int section) { return {section, item}; }
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace ui
