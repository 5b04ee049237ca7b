#pragma once
// The colour panel shown alone, so it can be tried by hand and driven by scripts: the hue strip
// across the top, the saturation/brightness square below it and the colour well beside the
// square. Every colour the panel reports is written as one log line:
//   colour sRGB <red> <green> <blue> <alpha> <moving|ended>

#include "picker/ColorPickerController.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <memory>

namespace picker {

class ColourPickerDemoView : public ui::View {
public:
    ColourPickerDemoView();
    UI_OBJECT(ColourPickerDemoView)
    void layoutSubviews() override;

    const std::shared_ptr<ColorPickerController>& controller() const { return controller_; }

private:
    std::shared_ptr<HuePicker> strip_;
    std::shared_ptr<ColorPicker> square_;
    std::shared_ptr<ColorWell> well_;
    // The panel's host keeps the controller; the strip and the square only hold it weakly.
    std::shared_ptr<ColorPickerController> controller_;
};

// The root view of `paintpot --demo colour-picker`.
std::shared_ptr<ui::View> makeColourPickerDemo();

} // namespace picker
