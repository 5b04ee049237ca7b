#pragma once
// The content of a pop-up dialog above its buttons: an optional image across the full width,
// then the title and the message, centred, each on as many lines as they need. Empty texts
// take no room. Every new view takes the shared appearance at creation.

#include "platform/graphics/Image.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/ImageView.hpp"
#include "platform/ui/views/Label.hpp"

namespace media {

class PopupDialogDefaultView : public ui::View {
public:
    PopupDialogDefaultView(const std::string& title, const std::string& message, const graphics::ImagePtr& image);
    UI_OBJECT(PopupDialogDefaultView)

    ui::Label& titleLabel() const { return *title_; }
    ui::Label& messageLabel() const { return *message_; }
    ui::ImageView& imageView() const { return *image_; }

    // The height the content needs at `width`; lays the subviews out for it.
    double heightForWidth(double width);
    void layoutSubviews() override;

    struct Appearance {
        ui::Font titleFont = ui::Font::boldSystemFont(14);
        foundation::Color titleColor = foundation::Color::white(0.4, 1);
        ui::Font messageFont = ui::Font::systemFont(14);
        foundation::Color messageColor = foundation::Color::white(0.6, 1);
        foundation::Color backgroundColor = foundation::Color::whiteColor();
        double cornerRadius = 4;
    };
    static Appearance& appearance();

    static constexpr double padding = 15;

private:
    std::shared_ptr<ui::ImageView> image_;
    std::shared_ptr<ui::Label> title_;
    std::shared_ptr<ui::Label> message_;
};

} // namespace media
