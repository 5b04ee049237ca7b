#include "picker/ColourPickerDemoView.hpp"

#include "platform/foundation/Log.hpp"

#include <algorithm>

namespace picker {

using foundation::Color;
using foundation::Rect;

namespace {

constexpr double margin = 24;
constexpr double stripHeight = 44;

} // namespace

ColourPickerDemoView::ColourPickerDemoView()
    : strip_(ui::View::create<HuePicker>()), square_(ui::View::create<ColorPicker>()),
      well_(ui::View::create<ColorWell>())
{
    accessibilityIdentifier = "picker.demo";
    setBackgroundColor(Color::white(0.93));
    strip_->accessibilityIdentifier = "picker.hue";
    square_->accessibilityIdentifier = "picker.square";
    well_->accessibilityIdentifier = "picker.well";
    addSubview(strip_);
    addSubview(square_);
    addSubview(well_);

    controller_ = ColorPickerController::create(square_, strip_, well_);
    controller_->onColorChange = [](const Color& color, bool ended) {
        foundation::log("colour " + color.description() + (ended ? " ended" : " moving"));
    };
    // The starting colour is shown once the views have their sizes (see layoutSubviews).
    well_->setColor(Color::fromHSB(0.58, 0.7, 0.85));
}

void ColourPickerDemoView::layoutSubviews()
{
    const Rect b = bounds();
    const double wellSide = std::min(96.0, b.width() / 5);
    const double width = std::max(1.0, b.width() - 3 * margin - wellSide);
    const double squareTop = margin + stripHeight + margin;
    const double squareHeight = std::max(1.0, std::min(width * 0.75, b.height() - squareTop - margin));
    strip_->setFrame({margin, margin, width, stripHeight});
    square_->setFrame({margin, squareTop, width, squareHeight});
    well_->setFrame({margin + width + margin, squareTop, wellSide, wellSide});
    // Handle and marker positions are in points, so they are placed again for the new sizes,
    // at the committed colour.
    controller_->setColor(well_->color());
}

std::shared_ptr<ui::View> makeColourPickerDemo()
{
    return ui::View::create<ColourPickerDemoView>();
}

} // namespace picker
