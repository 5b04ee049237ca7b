/*
 * Plain value types for 2D layout and drawing arithmetic, all in double precision and without
 * shared state. A rectangle is stored as an origin and a size, and its edges are worked out on
 * demand, so the operations that combine rectangles go to edge form and back. Sizes are not
 * checked or normalised: a zero or negative width or height counts as empty, and the combining
 * operations rely on that. Transforms are composed in reading order and then applied to points, or
 * to rectangles through their corners.
 */
#pragma once
// Geometry in points (double precision): Point, Size, Rect, EdgeInsets, AffineTransform.

#include <algorithm>
#include <cmath>

namespace foundation {

struct Point {
    double x = 0, y = 0;
    bool operator==(const Point&) const = default;
    Point operator+(Point o) const { return {x + o.x, y + o.y}; }
    Point operator-(Point o) const { return {x - o.x, y - o.y}; }
    Point operator*(double s) const { return {x * s, y * s}; }
};

struct Size {
    double width = 0, height = 0;
    bool operator==(const Size&) const = default;
    bool isEmpty() const { return width <= 0 || height <= 0; }
};

// Distances inwards from each edge; negative values make Rect::inset grow the rectangle. The top
// inset is taken from the minY side, so y runs downwards here.
struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    bool operator==(const EdgeInsets&) const = default;
};

struct Rect {
    Point origin;
    Size size;

    Rect() = default;
    Rect(Point o, Size s) : origin(o), size(s) {}
    Rect(double x, double y, double w, double h) : origin{x, y}, size{w, h} {}
    bool operator==(const Rect&) const = default;

    double x() const { return origin.x; }
    double y() const { return origin.y; }
    double width() const { return size.width; }
    double height() const { return size.height; }
    double minX() const { return origin.x; }
    double minY() const { return origin.y; }
    double maxX() const { return origin.x + size.width; }
    double maxY() const { return origin.y + size.height; }
    double midX() const { return origin.x + size.width / 2; }
    double midY() const { return origin.y + size.height / 2; }
    Point center() const { return {midX(), midY()}; }
    bool isEmpty() const { return size.isEmpty(); }

    // Half-open containment, as a pixel grid would count it.
    bool contains(Point p) const { return p.x >= minX() && p.x < maxX() && p.y >= minY() && p.y < maxY(); }
    // Rectangles that only share an edge do not intersect: x ranges 0 to 10 and 10 to 20 overlap
    // by zero width.
    bool intersects(const Rect& o) const { return !intersection(o).isEmpty(); }

    Rect intersection(const Rect& o) const
    {
        double x0 = std::max(minX(), o.minX()), y0 = std::max(minY(), o.minY());
        double x1 = std::min(maxX(), o.maxX()), y1 = std::min(maxY(), o.maxY());
        // Catches disjoint, touching and empty operands before a negative size can be formed; the
        // result is then the default rectangle at (0, 0), so its origin carries no position.
        if (x1 <= x0 || y1 <= y0)
            return {};
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The smallest rectangle holding both; an empty rectangle adds nothing.
    Rect united(const Rect& o) const
    {
        // Lets a default Rect start a running union without stretching the result to (0, 0). When
        // both are empty, `o` is returned as it is.
        if (isEmpty())
            return o;
        if (o.isEmpty())
            return *this;
        double x0 = std::min(minX(), o.minX()), y0 = std::min(minY(), o.minY());
        double x1 = std::max(maxX(), o.maxX()), y1 = std::max(maxY(), o.maxY());
        return {x0, y0, x1 - x0, y1 - y0};
    }
    // The far edges move too, hence twice the inset. Insets larger than half the size give a
    // negative size, which isEmpty reports.
    Rect insetBy(double dx, double dy) const { return {minX() + dx, minY() + dy, width() - 2 * dx, height() - 2 * dy}; }
    Rect offsetBy(double dx, double dy) const { return {minX() + dx, minY() + dy, width(), height()}; }
    Rect inset(const EdgeInsets& e) const
    {
        return {minX() + e.left, minY() + e.top, width() - e.left - e.right, height() - e.top - e.bottom};
    }
    // The smallest rectangle of whole units holding this one.
    Rect integral() const
    {
        // Edges are rounded, not the size: x 0.5 with width 1 spans 0.5 to 1.5 and becomes 0 to 2,
        // width 2.
        double x0 = std::floor(minX()), y0 = std::floor(minY());
        return {x0, y0, std::ceil(maxX()) - x0, std::ceil(maxY()) - y0};
    }
};

// The affine map (x, y) -> (a x + c y + tx, b x + d y + ty).
struct AffineTransform {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
    bool operator==(const AffineTransform&) const = default;

    static AffineTransform identity() { return {}; }
    static AffineTransform translation(double x, double y) { return {1, 0, 0, 1, x, y}; }
    static AffineTransform scale(double sx, double sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Exact comparison, so a product that is the identity only up to rounding gives false.
    bool isIdentity() const { return *this == AffineTransform{}; }

    // First this transform, then `t`.
    AffineTransform concat(const AffineTransform& t) const
    {
        // Order matters: scale by 2, then translate by 10, takes x = 3 to 16; the other order
        // gives 26.
        return {a * t.a + b * t.c, a * t.b + b * t.d,          c * t.a + d * t.c,
                c * t.b + d * t.d, tx * t.a + ty * t.c + t.tx, tx * t.b + ty * t.d + t.ty};
    }
    AffineTransform inverted() const
    {
        double det = a * d - b * c;
        // A zero determinant has no inverse; the transform comes back unchanged, so callers cannot
        // tell this from a real result.
        if (det == 0)
            return *this;
        double ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
        return {ia, ib, ic, id, -(tx * ia + ty * ic), -(tx * ib + ty * id)};
    }
    Point apply(Point p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
    // The bounding box of the transformed rectangle.
    Rect apply(const Rect& r) const
    {
        // All four corners are needed, since a rotation or mirroring can make any of them the
        // extreme: scale(-1, 1) turns x 0 to 10 into -10 to 0.
        Point p[4] = {apply(r.origin), apply(Point{r.maxX(), r.minY()}), apply(Point{r.minX(), r.maxY()}),
                      apply(Point{r.maxX(), r.maxY()})};
        double x0 = p[0].x, y0 = p[0].y;
        double x1 = x0, y1 = y0;
        for (auto& q : p) {
            x0 = std::min(x0, q.x);
            x1 = std::max(x1, q.x);
            y0 = std::min(y0, q.y);
            y1 = std::max(y1, q.y);
        }
        return {x0, y0, x1 - x0, y1 - y0};
    }
};

} // namespace foundation
