/*
 * Draws a vector path with cairo, filled first and stroked on top. The setters store a value and
 * mark the layer changed, while drawing and extent read the stored values afresh.
 */
#include "platform/ui/ShapeLayer.hpp"

#include "platform/graphics/PathCairo.hpp"

#include <cairo.h>

namespace ui {

void ShapeLayer::setPath(graphics::Path p)
{
    path_ = std::move(p);
    markChanged();
}

void ShapeLayer::setFillColor(std::optional<foundation::Color> c)
{
    fillColor_ = c;
    markChanged();
}

void ShapeLayer::setStrokeColor(std::optional<foundation::Color> c)
{
    strokeColor_ = c;
    markChanged();
}

void ShapeLayer::setLineWidth(double w)
{
    lineWidth_ = w;
    markChanged();
}

void ShapeLayer::setLineCap(LineCap c)
{
    lineCap_ = c;
    markChanged();
}

void ShapeLayer::setLineJoin(LineJoin j)
{
    lineJoin_ = j;
    markChanged();
}

void ShapeLayer::drawContent(cairo_t* cr) const
{
    if (path_.isEmpty())
        return;
    // cairo_save covers colours and line settings but not the current path, so the path is cleared
    // separately before and after drawing.
    cairo_save(cr);
    cairo_new_path(cr);
    graphics::appendPathToCairo(cr, path_);
    if (fillColor_ && fillColor_->alpha > 0) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_source_rgba(cr, fillColor_->red, fillColor_->green, fillColor_->blue, fillColor_->alpha);
        // Filling keeps the path so the stroke below can use it again.
        cairo_fill_preserve(cr);
    }
    if (strokeColor_ && strokeColor_->alpha > 0 && lineWidth_ > 0) {
        static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
        static constexpr cairo_line_join_t joins[] = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
        // The tables are indexed by the enum values, so their order must match LineCap and
        // LineJoin.
        cairo_set_line_cap(cr, caps[static_cast<int>(lineCap_)]);
        cairo_set_line_join(cr, joins[static_cast<int>(lineJoin_)]);
        cairo_set_line_width(cr, lineWidth_);
        cairo_set_source_rgba(cr, strokeColor_->red, strokeColor_->green, strokeColor_->blue, strokeColor_->alpha);
        cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

foundation::Rect ShapeLayer::contentExtent() const
{
    foundation::Rect r = presentation().bounds;
    if (path_.isEmpty())
        return r;
    // Half the line on each side, and the reach of square caps and mitred joins.
    double pad = strokeColor_ ? lineWidth_ * (lineJoin_ == LineJoin::Miter ? 5.0 : 0.75) + 1 : 1;
    // For a stroke 2 wide the pad is 11 with mitred joins and 2.5 with others. The factor 5 covers
    // cairo's default miter limit of 10, as half of a mitre lies outside the line's centre.
    foundation::Rect p = path_.boundingBox();
    return r.united(foundation::Rect(p.minX() - pad, p.minY() - pad, p.width() + 2 * pad, p.height() + 2 * pad));
}

} // namespace ui
