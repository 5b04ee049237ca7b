#pragma once
// The round button that shows the current colour and opens the palette picker. A ring 2 points
// outside its edge is drawn in the label colour of the current appearance.

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/layers/ShapeLayer.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <memory>

namespace palettes {

class VellPalettePickerController;

class VellPalettePickerButton : public ui::Button {
public:
    VellPalettePickerButton();
    explicit VellPalettePickerButton(const foundation::Rect& frame);
    UI_OBJECT(VellPalettePickerButton)

    // Made with the button and reused for every presentation.
    std::shared_ptr<VellPalettePickerController> controller;
    std::shared_ptr<ui::ShapeLayer> circleLayer;

    foundation::Color currentColor() const { return currentColor_; }
    // Also the button's background colour.
    void setCurrentColor(const foundation::Color& color);

    // The button's action: configures the picker and asks the delegate to present it.
    void shouldPresent(ui::View* sender);

    void layoutSubviews() override;
    void traitCollectionDidChange(const ui::TraitCollection& previous) override;

private:
    void setup();
    foundation::Color currentColor_;
};

} // namespace palettes
