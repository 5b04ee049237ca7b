#pragma once
// One item's view in a collection view. Cells are made once per reuse identifier as needed
// and reused for other items as they scroll out of view, unselected and unhighlighted again.
// A cell owns the outlets and actions of its own interface description.

#include "platform/ui/collection/CollectionViewLayoutAttributes.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/InterfaceOwner.hpp"
#include "platform/ui/views/View.hpp"

namespace ui {

class CollectionViewCell : public View, public InterfaceOwner {
public:
    CollectionViewCell() = default;
    explicit CollectionViewCell(const foundation::Rect& frame) : View(frame) {}
    UI_OBJECT(CollectionViewCell)

    const std::string& reuseIdentifier() const { return reuseIdentifier_; }
    virtual bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected) { selected_ = selected; }
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted) { highlighted_ = highlighted; }
    virtual void applyLayoutAttributes(const CollectionViewLayoutAttributes& attributes);

private:
    friend class CollectionView;
    std::string reuseIdentifier_;
    bool selected_ = false;
    bool highlighted_ = false;
};

} // namespace ui
