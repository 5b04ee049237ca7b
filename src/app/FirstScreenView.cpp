/*
 * Builds a white page holding one label and keeps it centred: the text and font are set once on
 * construction, and each layout pass measures the label again and places it in the current bounds.
 */
#include "app/FirstScreenView.hpp"

FirstScreenView::FirstScreenView() : title_(ui::View::create<ui::Label>())
{
    accessibilityIdentifier = "first";
    setBackgroundColor(foundation::Color::whiteColor());
    title_->setText("Paintpot");
    title_->setFont(ui::Font::named("JUICEBOX", 64));
    title_->setTextColor(foundation::Color(0.95, 0.45, 0.2));
    title_->setTextAlignment(ui::TextAlignment::Center);
    title_->accessibilityIdentifier = "title";
    addSubview(title_);
}

void FirstScreenView::layoutSubviews()
{
    foundation::Size s = title_->intrinsicContentSize();
    foundation::Rect b = bounds();
    title_->setFrame({b.midX() - s.width / 2, b.midY() - s.height / 2, s.width, s.height});
}
