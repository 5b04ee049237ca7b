/*
 * Connects a tap to the palette picker and keeps the round shape and its ring in step with the
 * button's size and appearance. A tap reaches shouldPresent, which prepares the button's own
 * controller and leaves showing it to the delegate. The picker later hands the chosen colour back
 * through setCurrentColor.
 */
#include "palettes/VellPalettePickerButton.hpp"

#include "palettes/PaletteColors.hpp"
#include "palettes/SelectionRing.hpp"
#include "palettes/VellPalettePickerController.hpp"

namespace palettes {

VellPalettePickerButton::VellPalettePickerButton()
{
    setup();
}

VellPalettePickerButton::VellPalettePickerButton(const foundation::Rect& frame) : Button(frame)
{
    setup();
}

void VellPalettePickerButton::setup()
{
    controller = std::make_shared<VellPalettePickerController>();
    circleLayer = ui::ShapeLayer::create();
    setCurrentColor(palette_colors::systemBlue());
    // The button comes from the sender argument rather than a capture, so the stored action holds
    // no reference to its own button.
    addTarget(ui::ControlEvent::TouchUpInside,
              [](ui::Control& sender) { static_cast<VellPalettePickerButton&>(sender).shouldPresent(&sender); });
}

void VellPalettePickerButton::setCurrentColor(const foundation::Color& color)
{
    currentColor_ = color;
    setBackgroundColor(color);
}

void VellPalettePickerButton::shouldPresent(ui::View*)
{
    // The sender must be set before setupPopover, which points the popover at it. sharedFromThis
    // needs the button to be owned by a shared_ptr by now.
    controller->sender = std::static_pointer_cast<VellPalettePickerButton>(sharedFromThis());
    controller->setupPopover();
    if (auto listener = controller->delegate.lock())
        listener->presentPicker(controller);
}

void VellPalettePickerButton::layoutSubviews()
{
    Button::layoutSubviews();
    const foundation::Rect b = bounds();
    layer().setCornerRadius(b.height() / 2);
    shapeSelectionRing(*circleLayer, b.width(), traitCollection().labelColor());
    // Adding it again on every pass keeps the ring above whatever the button added since.
    if (circleLayer->superlayer() == &layer())
        layer().bringSublayerToFront(circleLayer.get());
    else
        layer().addSublayer(circleLayer);
}

void VellPalettePickerButton::traitCollectionDidChange(const ui::TraitCollection& previous)
{
    Button::traitCollectionDidChange(previous);
    // A change of appearance need not bring a layout pass, so the ring is recoloured here too.
    circleLayer->setStrokeColor(traitCollection().labelColor());
}

} // namespace palettes
