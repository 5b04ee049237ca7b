/*
 * Records drawing commands as a flat list of elements and measures the box that holds them. The
 * basic calls append elements while keeping the current point, the start of the subpath and the
 * flag for having a current point in step with the list. Rectangles, rounded rectangles and ovals
 * are built from those calls, so each ends as a closed subpath. The bounding box is worked out
 * from the finished list, with arc extremes derived from their angles.
 */
#include "platform/graphics/Path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace graphics {

using foundation::Point;
using foundation::Rect;

namespace {

// The distance of Bezier control points from the ends of a quarter ellipse, as a fraction of
// its radius, that keeps the curve within 0.03% of the true ellipse.
constexpr double kappa = 0.5522847498307936;

Point pointOnArc(Point center, double radius, double angle)
{
    return {center.x + radius * std::cos(angle), center.y + radius * std::sin(angle)};
}

// The angle swept by an arc in its direction of travel, following cairo's rules: growing
// angles for clockwise (on a y-down screen), and an end "behind" the start wraps round.
double sweep(const Path::Element& arc)
{
    constexpr double turn = 2 * std::numbers::pi;
    double delta = arc.clockwise ? arc.endAngle - arc.startAngle : arc.startAngle - arc.endAngle;
    // Clockwise from 0 to -pi/2 gives a delta of -pi/2, which becomes 3pi/2. A delta that is
    // already positive is kept, even beyond a full turn.
    if (delta < 0)
        delta = std::fmod(delta, turn) + turn;
    return delta;
}

} // namespace

// Sets the point that closePath goes back to, as well as the current point.
void Path::moveTo(Point point)
{
    elements_.push_back({Kind::MoveTo, {point}});
    current_ = subpathStart_ = point;
    hasCurrent_ = true;
}

void Path::lineTo(Point point)
{
    if (!hasCurrent_) {
        moveTo(point);
        return;
    }
    elements_.push_back({Kind::LineTo, {point}});
    current_ = point;
}

void Path::curveTo(Point control1, Point control2, Point end)
{
    // A curve with no current point starts at its first control point, so the list gets a MoveTo
    // before the CurveTo.
    if (!hasCurrent_)
        moveTo(control1);
    elements_.push_back({Kind::CurveTo, {control1, control2, end}});
    current_ = end;
}

void Path::closePath()
{
    if (!hasCurrent_)
        return;
    elements_.push_back({Kind::Close, {}});
    // The flag stays set, so a lineTo straight after closing continues from the subpath's start
    // without a new MoveTo.
    current_ = subpathStart_;
}

void Path::addRect(const Rect& rect)
{
    moveTo(rect.origin);
    lineTo({rect.maxX(), rect.minY()});
    lineTo({rect.maxX(), rect.maxY()});
    lineTo({rect.minX(), rect.maxY()});
    closePath();
}

void Path::addRoundedRect(const Rect& rect, double radius)
{
    // A 100 x 40 rectangle with radius 30 gets 20, half its shorter side; a negative radius
    // becomes 0 and takes the plain rectangle below.
    radius = std::clamp(radius, 0.0, std::min(std::abs(rect.width()), std::abs(rect.height())) / 2);
    if (radius <= 0) {
        addRect(rect);
        return;
    }
    constexpr double pi = std::numbers::pi;
    // Starts at the left end of the top edge. Each arc is joined to the current point by a line,
    // so the four corner arcs, taken clockwise from the top right, draw the straight edges as
    // well.
    moveTo({rect.minX() + radius, rect.minY()});
    addArc({rect.maxX() - radius, rect.minY() + radius}, radius, -pi / 2, 0, true);
    addArc({rect.maxX() - radius, rect.maxY() - radius}, radius, 0, pi / 2, true);
    addArc({rect.minX() + radius, rect.maxY() - radius}, radius, pi / 2, pi, true);
    addArc({rect.minX() + radius, rect.minY() + radius}, radius, pi, 3 * pi / 2, true);
    closePath();
}

void Path::addOval(const Rect& rect)
{
    double rx = rect.width() / 2, ry = rect.height() / 2;
    double cx = rect.midX(), cy = rect.midY();
    double kx = rx * kappa, ky = ry * kappa;
    // Four quarter curves, clockwise on screen from the right-most point.
    moveTo({cx + rx, cy});
    // Right to bottom, since y grows downwards; the next three go on to the left, the top and back
    // to the right. Control points lie along the tangents at the ends, which keeps the joins
    // smooth.
    curveTo({cx + rx, cy + ky}, {cx + kx, cy + ry}, {cx, cy + ry});
    curveTo({cx - kx, cy + ry}, {cx - rx, cy + ky}, {cx - rx, cy});
    curveTo({cx - rx, cy - ky}, {cx - kx, cy - ry}, {cx, cy - ry});
    curveTo({cx + kx, cy - ry}, {cx + rx, cy - ky}, {cx + rx, cy});
    closePath();
}

void Path::addArc(Point center, double radius, double startAngle, double endAngle, bool clockwise)
{
    Point start = pointOnArc(center, radius, startAngle);
    // Here the arc itself opens the subpath without a MoveTo, so closePath must return to the
    // arc's start. Otherwise the joining line continues the subpath already begun.
    if (!hasCurrent_)
        subpathStart_ = start;
    Element arc{Kind::Arc, {center}};
    arc.radius = radius;
    arc.startAngle = startAngle;
    arc.endAngle = endAngle;
    arc.clockwise = clockwise;
    elements_.push_back(arc);
    current_ = pointOnArc(center, radius, endAngle);
    hasCurrent_ = true;
}

Rect Path::boundingBox() const
{
    bool any = false;
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // The first point replaces the zeros, so a path away from the origin does not get a box
    // stretched to (0, 0).
    auto include = [&](Point p) {
        if (!any) {
            x0 = x1 = p.x;
            y0 = y1 = p.y;
            any = true;
            return;
        }
        x0 = std::min(x0, p.x);
        x1 = std::max(x1, p.x);
        y0 = std::min(y0, p.y);
        y1 = std::max(y1, p.y);
    };
    for (const auto& e : elements_) {
        switch (e.kind) {
        case Kind::MoveTo:
        case Kind::LineTo:
            include(e.p[0]);
            break;
        case Kind::CurveTo:
            include(e.p[0]);
            include(e.p[1]);
            include(e.p[2]);
            break;
        case Kind::Arc: {
            include(pointOnArc(e.p[0], e.radius, e.startAngle));
            include(pointOnArc(e.p[0], e.radius, e.endAngle));
            // Every multiple of a quarter turn the arc passes is an extreme in x or y.
            double total = sweep(e);
            double direction = e.clockwise ? 1 : -1;
            double quarter = std::numbers::pi / 2;
            // The first quarter-turn multiple at or after the start in the direction of travel.
            // Clockwise from pi/4 to 3pi/4 gives ceil(0.5) = 1, so pi/2 is tried first and lies
            // within the sweep of pi/2; pi is 3pi/4 away and is left out.
            double first = e.clockwise ? std::ceil(e.startAngle / quarter) : std::floor(e.startAngle / quarter);
            // Four steps cover a full turn; further ones would repeat the same points.
            for (int i = 0; i < 4; ++i) {
                double angle = (first + direction * i) * quarter;
                if (std::abs(angle - e.startAngle) <= total)
                    include(pointOnArc(e.p[0], e.radius, angle));
            }
            break;
        }
        case Kind::Close:
            break;
        }
    }
    if (!any)
        return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

} // namespace graphics
