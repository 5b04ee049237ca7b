#pragma once
// A control with a title and an image. The image sits before the title; both are placed by
// the content alignment. A tint colour colours the title of a button that has no title
// colour of its own. While pressed the button dims.

#include "platform/ui/controls/Control.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/ImageView.hpp"
#include "platform/ui/views/Label.hpp"

namespace ui {

enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

class Button : public Control {
public:
    Button();
    explicit Button(const foundation::Rect& frame);
    UI_OBJECT(Button)

    std::string title() const { return titleLabel_->text(); }
    void setTitle(const std::string& title);
    void setTitleColor(std::optional<foundation::Color> color);
    const graphics::ImagePtr& image() const { return imageView_->image(); }
    void setImage(graphics::ImagePtr image);

    Label& titleLabel() const { return *titleLabel_; }
    ImageView& imageView() const { return *imageView_; }

    ContentHorizontalAlignment contentHorizontalAlignment = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment contentVerticalAlignment = ContentVerticalAlignment::Center;
    foundation::EdgeInsets contentEdgeInsets;

    void setHighlighted(bool highlighted) override;
    void setEnabled(bool enabled) override;
    void tintColorDidChange() override;
    void layoutSubviews() override;
    foundation::Size intrinsicContentSize() const override;
    std::string accessibilityText() const override { return title(); }

private:
    void updateAppearance();
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<ImageView> imageView_;
    std::optional<foundation::Color> titleColor_;
};

} // namespace ui
