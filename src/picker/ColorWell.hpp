#pragma once
// A small swatch of the committed colour. While a finger drags on the hue strip or the square,
// its right half shows the colour being dragged, so the child sees old and new side by side.

#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <optional>

namespace picker {

class ColorWell : public ui::View {
public:
    ColorWell();
    explicit ColorWell(const foundation::Rect& frame);

    UI_OBJECT(ColorWell)

    const foundation::Color& color() const { return color_; }
    void setColor(const foundation::Color& color);
    const std::optional<foundation::Color>& previewColor() const { return previewColor_; }
    void setPreviewColor(std::optional<foundation::Color> color);

    void drawRect(const foundation::Rect& rect) override;

private:
    void setUp();

    foundation::Color color_{0, 1, 1, 1};
    std::optional<foundation::Color> previewColor_;
};

} // namespace picker
