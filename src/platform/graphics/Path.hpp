#pragma once
// A path of straight lines, arcs and cubic curves in user coordinates (y grows downwards).
// Paths are plain values; platform code replays them into cairo (PathCairo.hpp).

#include "platform/foundation/Geometry.hpp"

#include <vector>

namespace graphics {

class Path {
public:
    enum class Kind { MoveTo, LineTo, CurveTo, Arc, Close };

    // One recorded element. Points used: MoveTo and LineTo p[0]; CurveTo controls p[0], p[1]
    // and end p[2]; Arc centre p[0] with radius, startAngle, endAngle and clockwise.
    struct Element {
        Kind kind;
        foundation::Point p[3];
        double radius = 0;
        double startAngle = 0;
        double endAngle = 0;
        bool clockwise = false;
        bool operator==(const Element&) const = default;
    };

    void moveTo(foundation::Point point);
    // Without a current point this starts a subpath at `point`.
    void lineTo(foundation::Point point);
    void curveTo(foundation::Point control1, foundation::Point control2, foundation::Point end);
    void closePath();

    void addRect(const foundation::Rect& rect);
    // A radius larger than half the shorter side is reduced to it, so a square with a radius of
    // half its side is a disc.
    void addRoundedRect(const foundation::Rect& rect, double radius);
    void addOval(const foundation::Rect& rect);
    // An arc of a circle; angles in radians from the x axis. Clockwise as seen on the screen
    // (y down) is the direction of growing angles. A line joins the current point, if any, to
    // the start of the arc.
    void addArc(foundation::Point center, double radius, double startAngle, double endAngle, bool clockwise);

    bool isEmpty() const { return elements_.empty(); }
    // The end of the last element; (0, 0) for an empty path; after closePath the start of the
    // closed subpath.
    foundation::Point currentPoint() const { return current_; }
    // The smallest rectangle holding every point of the path (curve control points included).
    foundation::Rect boundingBox() const;

    const std::vector<Element>& elements() const { return elements_; }
    // Two paths are equal when they record the same elements.
    bool operator==(const Path& other) const { return elements_ == other.elements_; }

private:
    std::vector<Element> elements_;
    foundation::Point current_;
    foundation::Point subpathStart_;
    bool hasCurrent_ = false;
};

} // namespace graphics
