#pragma once
// Joins the hue strip, the saturation/brightness square and the colour well of a colour panel:
// keeps the three in step, commits the colour to the well when the finger lifts, and reports
// every picked colour to `onColorChange`. Main thread only.
//
// The controller is shared: the host keeps it, and the callbacks it installs in the strip and
// the square hold it weakly, so a strip or square that outlives its controller calls nothing.

#include "picker/ColorPicker.hpp"
#include "picker/ColorWell.hpp"
#include "picker/HuePicker.hpp"
#include "platform/foundation/Color.hpp"

#include <functional>
#include <memory>

namespace picker {

class ColorPickerController : public std::enable_shared_from_this<ColorPickerController> {
public:
    // Shows the square's colour in the well and the strip, then listens to both views.
    static std::shared_ptr<ColorPickerController> create(std::shared_ptr<ColorPicker> colorPicker,
                                                         std::shared_ptr<HuePicker> huePicker,
                                                         std::shared_ptr<ColorWell> colorWell);

    // The square's colour.
    foundation::Color color() const;
    // Moves the square's handle (repainting it for a new hue), the strip's marker and the well
    // to `color`. Never calls `onColorChange`: the host already knows the colour it wrote.
    void setColor(const foundation::Color& color);

    const std::shared_ptr<ColorWell>& colorWell() const { return colorWell_; }
    // Takes a new well and brings the strip and the square to its colour.
    void setColorWell(std::shared_ptr<ColorWell> well);
    const std::shared_ptr<HuePicker>& huePicker() const { return huePicker_; }
    const std::shared_ptr<ColorPicker>& colorPicker() const { return colorPicker_; }

    // The panel's output: every colour picked by touch, `ended` true when the finger lifts.
    std::function<void(const foundation::Color& color, bool ended)> onColorChange;

    // Use create(); public only for std::make_shared.
    ColorPickerController(std::shared_ptr<ColorPicker> colorPicker, std::shared_ptr<HuePicker> huePicker,
                          std::shared_ptr<ColorWell> colorWell);

private:
    void syncFromWell();
    void squareChanged(const foundation::Color& color, bool ended);
    void stripChanged(double hue, bool ended);
    // The well's right half follows a drag and the whole well takes the colour at the lift.
    void showInWell(const foundation::Color& color, bool ended);

    std::shared_ptr<HuePicker> huePicker_;
    std::shared_ptr<ColorWell> colorWell_;
    std::shared_ptr<ColorPicker> colorPicker_;
};

} // namespace picker
