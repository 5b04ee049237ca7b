/*
 * Builds a row of image-only tool buttons from a list of kinds, marks one as selected and fits the
 * row beside the tool bar. The constructor fills buttons_ in the order of the kinds, so a position
 * there is the index that selection and onChoose use. placeBeside works out the column count and
 * the frame, and layoutSubviews later reads that count to put each button in its cell.
 */
#include "screens/colouring/KindRow.hpp"

#include "platform/ui/layers/Layer.hpp"

#include <algorithm>
#include <cmath>

namespace colouring {

namespace {

// The tool bar's own frame, a little lighter, so the row reads as part of it.
const foundation::Color rowBorder{0.83, 0.55, 0.97, 1};
constexpr double rowBorderWidth = 5;
constexpr double gap = 10;

} // namespace

KindRow::KindRow(const std::string& identifier, const std::vector<Kind>& kinds)
{
    accessibilityIdentifier = identifier;
    setBackgroundColor(foundation::Color::whiteColor());
    layer().setCornerRadius(18);
    layer().setBorderWidth(rowBorderWidth);
    layer().setBorderColor(rowBorder);
    for (std::size_t index = 0; index < kinds.size(); ++index) {
        auto button = std::make_shared<ToolButton>();
        button->accessibilityIdentifier = kinds[index].identifier;
        button->setImage(graphics::Image::named(kinds[index].icon));
        button->setPaintImage(graphics::Image::named(kinds[index].icon + "Paint"));
        button->contentHorizontalAlignment = ui::ContentHorizontalAlignment::Fill;
        button->contentVerticalAlignment = ui::ContentVerticalAlignment::Fill;
        button->imageView().setContentMode(ui::ContentMode::ScaleAspectFit);
        // The index is captured by value, so each button reports its own place. The tap itself
        // leaves the selection alone; setSelectedIndex moves it.
        button->addTarget(ui::ControlEvent::TouchUpInside, [this, index](ui::Control&) {
            if (onChoose)
                onChoose(index);
        });
        addSubview(button);
        buttons_.push_back(std::move(button));
    }
    setSelectedIndex(0);
}

void KindRow::setSelectedIndex(std::size_t index)
{
    // An index past the end picks the last button. An empty row gives 0, where size() - 1 would
    // wrap round.
    selected_ = std::min(index, buttons_.empty() ? 0 : buttons_.size() - 1);
    for (std::size_t k = 0; k < buttons_.size(); ++k)
        buttons_[k]->setSelected(k == selected_);
}

void KindRow::placeBeside(const foundation::Rect& toolBar, const foundation::Rect& tool, const foundation::Rect& area)
{
    const bool upright = toolBar.height() >= toolBar.width();
    // As many buttons in a line as the space beside (or above) the bar holds.
    const double room = upright ? toolBar.minX() - area.minX() - 2 * gap : area.width() - 2 * gap;
    const std::size_t count = std::max<std::size_t>(1, buttons_.size());
    // n buttons take 24 + 52n + 8(n - 1) points, so one spacing is added back before dividing: a
    // room of 200 gives 184 / 60, so 3 buttons, 196 wide.
    const double fits = std::floor((room - 2 * padding + spacing) / (buttonSide + spacing));
    // Tested before the cast, since a negative double has no defined unsigned value.
    columns_ = std::clamp<std::size_t>(fits < 1 ? 1 : std::size_t(fits), 1, count);
    // Rounds up: 5 buttons in 3 columns take 2 lines.
    const std::size_t lines = (count + columns_ - 1) / columns_;
    const double width = 2 * padding + double(columns_) * buttonSide + double(columns_ - 1) * spacing;
    const double height = 2 * padding + double(lines) * buttonSide + double(lines - 1) * spacing;
    double x = 0, y = 0;
    if (upright) {
        x = toolBar.minX() - gap - width;
        y = tool.midY() - height / 2;
    } else {
        x = toolBar.minX();
        y = toolBar.minY() - gap - height;
    }
    // The inner max keeps the upper bound from falling below the lower, which std::clamp requires;
    // a row too wide for the area starts at its left gap.
    x = std::clamp(x, area.minX() + gap, std::max(area.minX() + gap, area.maxX() - gap - width));
    y = std::clamp(y, area.minY() + gap, std::max(area.minY() + gap, area.maxY() - gap - height));
    setFrame({x, y, width, height});
    setNeedsLayout();
}

void KindRow::layoutSubviews()
{
    ui::View::layoutSubviews();
    for (std::size_t k = 0; k < buttons_.size(); ++k) {
        const std::size_t column = k % columns_, line = k / columns_;
        buttons_[k]->setFrame({padding + double(column) * (buttonSide + spacing),
                               padding + double(line) * (buttonSide + spacing), buttonSide, buttonSide});
    }
}

} // namespace colouring
