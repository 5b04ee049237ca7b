#pragma once
// One sticker on the sticker page: the sticker fitted in the cell over a pale disc, which
// takes the tool bar's violet ring while the sticker is the chosen one.

#include "platform/ui/collection/CollectionViewCell.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/ImageView.hpp"

namespace colouring {

class StickerCell : public ui::CollectionViewCell {
public:
    explicit StickerCell(const foundation::Rect& frame);
    UI_OBJECT(StickerCell)

    void setSticker(graphics::ImagePtr sticker);
    void setSelected(bool selected) override;

private:
    std::shared_ptr<ui::ImageView> imageView_;
};

} // namespace colouring
