#pragma once
// A round colour slot of the palette interface: a white disc with a soft shadow, and, built but
// not shown, a selection mark and a plus sign for the slot's other states.

#include "palettes/ColorCircleState.hpp"
#include "platform/ui/layers/ShapeLayer.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <cstdint>
#include <optional>

namespace palettes {

class ColorCircleView : public ui::View {
public:
    ColorCircleView();
    explicit ColorCircleView(const foundation::Rect& frame);
    UI_OBJECT(ColorCircleView)

    std::shared_ptr<ui::ShapeLayer> circleLayer;
    std::shared_ptr<ui::ShapeLayer> selectionLayer;
    std::shared_ptr<ui::ShapeLayer> plusLayer;
    std::optional<std::int64_t> id;
    ColorCircleState state = ColorCircleState::normal;
    foundation::Color color{1, 0, 0, 1};

private:
    // Geometry comes from the bounds at construction.
    void setup();
};

} // namespace palettes
