#pragma once
// The flow layout's invalidation: whether to ask the delegate again for sizes and spacings,
// and whether to place the items again.

#include "platform/ui/collection/CollectionViewLayoutInvalidationContext.hpp"

namespace ui {

class CollectionViewFlowLayoutInvalidationContext : public CollectionViewLayoutInvalidationContext {
public:
    // Ask the delegate again for item sizes, insets and spacings.
    bool invalidateFlowLayoutDelegateMetrics = true;
    // Place the items again from the metrics already known.
    bool invalidateFlowLayoutAttributes = true;
};

} // namespace ui
