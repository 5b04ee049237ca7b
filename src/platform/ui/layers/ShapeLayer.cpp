/*
 * Draws a path with cairo and works out how little of the layer has to be repainted when the path
 * changes. setPath compares the new path with the old one: a stroke that only grew marks its new
 * end, other changes mark the areas maskedArea gives before and after the swap, and the style
 * setters mark the whole layer. maskedArea and contentExtent share pathExtent, so its padding has
 * to cover whatever drawContent paints outside the path's own box.
 */
#include "platform/ui/layers/ShapeLayer.hpp"

#include "platform/graphics/PathCairo.hpp"

#include <cairo.h>

namespace ui {

// The quick route at the end needs fillColor_ to be unset, and even a fully transparent colour
// counts as set. The member starts out black, so a stroke-only layer has to clear it first.
void ShapeLayer::setPath(graphics::Path p)
{
    // A live stroke grows by a segment at a time; then only the new segment and the join
    // before it need painting, not the whole stroke again.
    const auto& old = path_.elements();
    const auto& now = p.elements();
    // Going from MoveTo, LineTo to MoveTo, LineTo, LineTo qualifies. An equal number of elements,
    // a changed earlier element or an old path ending in Close does not.
    bool extends = !old.empty() && now.size() > old.size() && old.back().kind != graphics::Path::Kind::Close;
    for (std::size_t i = 0; extends && i < old.size(); ++i) {
        const auto& a = old[i];
        const auto& b = now[i];
        extends = a.kind == b.kind && a.p[0] == b.p[0] && a.p[1] == b.p[1] && a.p[2] == b.p[2] && a.radius == b.radius
            && a.startAngle == b.startAngle && a.endAngle == b.endAngle && a.clockwise == b.clockwise;
    }
    // A fill closes open subpaths back to their start, so one added point can change pixels far
    // from the new segment.
    if (!extends || fillColor_) {
        // A bare layer paints nothing but its path: only where the old and the new path lie
        // changes (a stroke's first dot, or the stroke taken away), not the whole layer.
        const std::optional<foundation::Rect> before = maskedArea();
        // maskedArea reads path_, so it has to run once on each side of this move.
        path_ = std::move(p);
        const std::optional<foundation::Rect> after = maskedArea();
        if (!before || !after) {
            markChanged();
            return;
        }
        const foundation::Rect area = before->isEmpty() ? *after : after->isEmpty() ? *before : before->united(*after);
        // Two empty paths give an empty area, and nothing is marked.
        if (!area.isEmpty())
            markChangedIn(area);
        return;
    }
    graphics::Path tail;
    // Starting at the old end point brings the join into the tail's box; it must be read before
    // path_ is replaced below.
    tail.moveTo(path_.currentPoint());
    for (std::size_t i = old.size(); i < now.size(); ++i) {
        const auto& e = now[i];
        switch (e.kind) {
        case graphics::Path::Kind::MoveTo:
            tail.moveTo(e.p[0]);
            break;
        case graphics::Path::Kind::LineTo:
            tail.lineTo(e.p[0]);
            break;
        case graphics::Path::Kind::CurveTo:
            tail.curveTo(e.p[0], e.p[1], e.p[2]);
            break;
        case graphics::Path::Kind::Arc:
            tail.addArc(e.p[0], e.radius, e.startAngle, e.endAngle, e.clockwise);
            break;
        case graphics::Path::Kind::Close:
            tail.closePath();
            break;
        }
    }
    path_ = std::move(p);
    // Round joins and caps stay within half the line; mitres reach further.
    double pad = lineWidth_ * (lineJoin_ == LineJoin::Miter ? 5.0 : 0.75) + 1;
    // For a line width of 4 the pad is 4 * 0.75 + 1 = 4, or 4 * 5 + 1 = 21 with mitres, whose tips
    // reach five widths at cairo's default limit of 10.
    foundation::Rect box = tail.boundingBox();
    markChangedIn({box.minX() - pad, box.minY() - pad, box.width() + 2 * pad, box.height() + 2 * pad});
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
    cairo_save(cr);
    cairo_new_path(cr);
    graphics::appendPathToCairo(cr, path_);
    if (fillColor_ && fillColor_->alpha > 0) {
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
        cairo_set_source_rgba(cr, fillColor_->red, fillColor_->green, fillColor_->blue, fillColor_->alpha);
        cairo_fill_preserve(cr);
    }
    if (strokeColor_ && strokeColor_->alpha > 0 && lineWidth_ > 0) {
        // Indexed by the values of LineCap and LineJoin, so the entries must keep the order of
        // those enums.
        static constexpr cairo_line_cap_t caps[] = {CAIRO_LINE_CAP_BUTT, CAIRO_LINE_CAP_ROUND, CAIRO_LINE_CAP_SQUARE};
        static constexpr cairo_line_join_t joins[]
            = {CAIRO_LINE_JOIN_MITER, CAIRO_LINE_JOIN_ROUND, CAIRO_LINE_JOIN_BEVEL};
        cairo_set_line_cap(cr, caps[static_cast<int>(lineCap_)]);
        cairo_set_line_join(cr, joins[static_cast<int>(lineJoin_)]);
        cairo_set_line_width(cr, lineWidth_);
        cairo_set_source_rgba(cr, strokeColor_->red, strokeColor_->green, strokeColor_->blue, strokeColor_->alpha);
        cairo_stroke_preserve(cr);
    }
    // The preserve calls leave the path in place and cairo_restore does not touch it, so it is
    // cleared here for the caller.
    cairo_new_path(cr);
    cairo_restore(cr);
}

std::optional<foundation::Rect> ShapeLayer::maskedArea() const
{
    const LayerState& s = presentation();
    const bool bare = sublayers().empty() && !contents() && !(s.backgroundColor && s.backgroundColor->alpha > 0)
        && borderWidth() <= 0 && shadowOpacity() <= 0;
    if (!bare)
        return std::nullopt;
    // An empty rectangle says that nothing is painted, unlike nullopt, which says that the path
    // alone does not bound the painting.
    if (path_.isEmpty())
        return foundation::Rect();
    return pathExtent();
}

foundation::Rect ShapeLayer::pathExtent() const
{
    // Half the line on each side, and the reach of square caps and mitred joins.
    double pad = strokeColor_ ? lineWidth_ * (lineJoin_ == LineJoin::Miter ? 5.0 : 0.75) + 1 : 1;
    foundation::Rect p = path_.boundingBox();
    return foundation::Rect(p.minX() - pad, p.minY() - pad, p.width() + 2 * pad, p.height() + 2 * pad);
}

foundation::Rect ShapeLayer::contentExtent() const
{
    foundation::Rect r = presentation().bounds;
    // Without this the padding would turn an empty path into a small patch added to the bounds.
    if (path_.isEmpty())
        return r;
    return r.united(pathExtent());
}

} // namespace ui
