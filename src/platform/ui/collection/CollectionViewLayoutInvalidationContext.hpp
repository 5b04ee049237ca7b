#pragma once
// What a layout must recompute after an invalidation. The base context says everything; the
// flow layout's context can limit it (CollectionViewFlowLayoutInvalidationContext).

namespace ui {

class CollectionViewLayoutInvalidationContext {
public:
    virtual ~CollectionViewLayoutInvalidationContext() = default;
    // Set when the data changed (reloadData): counts must be read again.
    bool invalidateEverything = false;
};

} // namespace ui
