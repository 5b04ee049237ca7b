/*
 * Carries a colour picked in the square or the strip to the other views and then to the host. A
 * touch enters through the callbacks set in `create`, updates the other picker and the well, and
 * reaches `onColorChange` last. Writing a colour or hue into the square or strip fires no
 * callback, so updates cannot loop.
 */
#include "picker/ColorPickerController.hpp"

namespace picker {

using foundation::Color;

std::shared_ptr<ColorPickerController> ColorPickerController::create(std::shared_ptr<ColorPicker> colorPicker,
                                                                     std::shared_ptr<HuePicker> huePicker,
                                                                     std::shared_ptr<ColorWell> colorWell)
{
    auto controller
        = std::make_shared<ColorPickerController>(std::move(colorPicker), std::move(huePicker), std::move(colorWell));
    // The controller owns both views, so a strong capture in their callbacks would form a cycle
    // and none of them would be freed.
    std::weak_ptr<ColorPickerController> weak = controller;
    controller->colorPicker_->onColorChange = [weak](const Color& color, bool ended) {
        if (auto self = weak.lock())
            self->squareChanged(color, ended);
    };
    controller->huePicker_->onHueChange = [weak](double hue, bool ended) {
        if (auto self = weak.lock())
            self->stripChanged(hue, ended);
    };
    return controller;
}

ColorPickerController::ColorPickerController(std::shared_ptr<ColorPicker> colorPicker,
                                             std::shared_ptr<HuePicker> huePicker, std::shared_ptr<ColorWell> colorWell)
    : huePicker_(std::move(huePicker)), colorWell_(std::move(colorWell)), colorPicker_(std::move(colorPicker))
{
    // The parameters have been moved from by now, so only the members may be used here.
    const Color start = colorPicker_->color();
    colorWell_->setColor(start);
    huePicker_->adoptHue(start);
}

Color ColorPickerController::color() const
{
    return colorPicker_->color();
}

void ColorPickerController::setColor(const Color& color)
{
    colorPicker_->setColor(color);
    colorWell_->setColor(color);
    huePicker_->adoptHue(color);
}

void ColorPickerController::setColorWell(std::shared_ptr<ColorWell> well)
{
    // The new well must not be null, as its colour is read at once.
    colorWell_ = std::move(well);
    syncFromWell();
}

void ColorPickerController::syncFromWell()
{
    huePicker_->adoptHue(colorWell_->color());
    colorPicker_->setColor(colorWell_->color());
}

void ColorPickerController::squareChanged(const Color& color, bool ended)
{
    // A grey has no hue of its own, so the strip's marker goes to the left end while the
    // square keeps the hue it is painted in.
    huePicker_->adoptHue(color);
    showInWell(color, ended);
    if (onColorChange)
        onColorChange(color, ended);
}

void ColorPickerController::stripChanged(double hue, bool ended)
{
    // The hue must be set before the colour is read: hue 0.5 with the handle at full saturation
    // and brightness then reports cyan.
    colorPicker_->setH(hue);
    const Color color = colorPicker_->color();
    showInWell(color, ended);
    if (onColorChange)
        onColorChange(color, ended);
}

void ColorPickerController::showInWell(const Color& color, bool ended)
{
    // During a drag only the preview changes; the lift clears it and commits the colour.
    colorWell_->setPreviewColor(ended ? std::nullopt : std::optional<Color>(color));
    if (ended)
        colorWell_->setColor(color);
}

} // namespace picker
