#pragma once
// A layer that fills and strokes a path given in its bounds space, above its background and
// contents. The live brush stroke of the canvas is one.

#include "platform/graphics/Path.hpp"
#include "platform/ui/layers/Layer.hpp"

namespace ui {

enum class LineCap { Butt, Round, Square };
enum class LineJoin { Miter, Round, Bevel };

class ShapeLayer : public Layer {
public:
    static std::shared_ptr<ShapeLayer> create() { return std::make_shared<ShapeLayer>(); }

    const graphics::Path& path() const { return path_; }
    void setPath(graphics::Path p);
    // No fill or stroke colour means that part is not drawn.
    void setFillColor(std::optional<foundation::Color> c);
    std::optional<foundation::Color> strokeColor() const { return strokeColor_; }
    void setStrokeColor(std::optional<foundation::Color> c);
    double lineWidth() const { return lineWidth_; }
    void setLineWidth(double w);
    LineCap lineCap() const { return lineCap_; }
    void setLineCap(LineCap c);
    LineJoin lineJoin() const { return lineJoin_; }
    void setLineJoin(LineJoin j);

    void drawContent(cairo_t* cr) const override;
    foundation::Rect contentExtent() const override;
    bool drawsContent() const override { return !path_.isEmpty(); }
    // A bare shape paints only along its path: a new mask under a live brush stroke repaints the
    // stroke, not the whole canvas.
    std::optional<foundation::Rect> maskedArea() const override;

private:
    // The path's box grown by what the stroke reaches beyond it.
    foundation::Rect pathExtent() const;

    graphics::Path path_;
    std::optional<foundation::Color> fillColor_ = foundation::Color::black();
    std::optional<foundation::Color> strokeColor_;
    double lineWidth_ = 1;
    LineCap lineCap_ = LineCap::Butt;
    LineJoin lineJoin_ = LineJoin::Miter;
};

} // namespace ui
