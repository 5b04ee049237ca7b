/*
 * Turns layout constraints into bounds and centres one view at a time, without solving them
 * together as a system. layout places the view and then its direct subviews; place gathers what
 * each constraint says about the horizontal and vertical axis and works out size and origin from
 * that. Superview and siblings are measured as they stand at that moment, so the order of placing
 * matters. Where the constraints give neither a size nor both edges, fitting looks for one in the
 * intrinsic size or the subviews.
 */
#include "platform/ui/layout/ConstraintSolver.hpp"

#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"

#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {

using foundation::Rect;

namespace {

// Attributes not listed here are treated as vertical.
bool isHorizontal(LayoutAttribute a)
{
    return a == LayoutAttribute::Leading || a == LayoutAttribute::Trailing || a == LayoutAttribute::CenterX
        || a == LayoutAttribute::Width;
}

// The rectangle of `other` in the space where `container`'s subviews are placed. A container's
// own edges start at zero: for a scroll view that is the start of its content, not what is
// scrolled into view.
Rect rectOf(const View& other, const View& container)
{
    if (&other == &container)
        return Rect({0, 0}, container.bounds().size);
    if (&other == container.superview() && other.superview() == nullptr)
        return Rect({0, 0}, other.bounds().size);
    return other.frame();
}

// Edges and centres come from the rectangle, but width and height come from the bounds, so the
// scale of a zoomed view does not enter its size.
double valueOf(const Rect& r, LayoutAttribute a, const View& other)
{
    switch (a) {
    case LayoutAttribute::Leading:
        return r.minX();
    case LayoutAttribute::Trailing:
        return r.maxX();
    case LayoutAttribute::Top:
        return r.minY();
    case LayoutAttribute::Bottom:
        return r.maxY();
    case LayoutAttribute::CenterX:
        return r.midX();
    case LayoutAttribute::CenterY:
        return r.midY();
    case LayoutAttribute::Width:
        return other.bounds().width();
    case LayoutAttribute::Height:
        return other.bounds().height();
    default:
        return 0;
    }
}

// What the constraints say about one axis. Edges and centre are in the superview's space, while
// size is in the view's own unscaled units.
struct Axis {
    std::optional<double> lead, trail, center, size;
    std::optional<double> contentPadding; // a scroll view's content edge beyond this view
};

// How far `child`'s attribute lies from the same attribute of `parent`, when a constraint
// links the two directly; nothing otherwise.
std::optional<double> offsetTo(const View& child, const View& parent, LayoutAttribute a)
{
    // A link written as child = parent + 8 gives 8, and one written as parent = child + 8 gives
    // -8. The first match is used.
    for (auto& c : LayoutConstraint::constraintsInvolving(child)) {
        auto first = c->firstItem();
        auto second = c->secondItem();
        if (c->firstAttribute() != a || c->secondAttribute() != a || c->multiplier() != 1)
            continue;
        if (first.get() == &child && second.get() == &parent)
            return c->constant();
        if (first.get() == &parent && second.get() == &child)
            return -c->constant();
    }
    return std::nullopt;
}

// Counts only a constraint with no second item, and takes the first one found.
std::optional<double> sizeConstant(const View& view, LayoutAttribute a)
{
    for (auto& c : LayoutConstraint::constraintsInvolving(view)) {
        if (c->firstItem().get() == &view && !c->secondItem() && c->firstAttribute() == a)
            return c->constant();
    }
    return std::nullopt;
}

// Returns a negative number when nothing gives a size. An intrinsic size of zero or more is taken
// at once; without one, each subview tied directly to both edges proposes a size and the largest
// is used.
double fitting(const View& view, bool horizontal)
{
    foundation::Size intrinsic = view.intrinsicContentSize();
    double own = horizontal ? intrinsic.width : intrinsic.height;
    if (own >= 0)
        return own;
    LayoutAttribute lead = horizontal ? LayoutAttribute::Leading : LayoutAttribute::Top;
    LayoutAttribute trail = horizontal ? LayoutAttribute::Trailing : LayoutAttribute::Bottom;
    LayoutAttribute size = horizontal ? LayoutAttribute::Width : LayoutAttribute::Height;
    double best = -1;
    for (auto& sub : view.subviews()) {
        auto a = offsetTo(*sub, view, lead);
        auto b = offsetTo(*sub, view, trail);
        if (!a || !b)
            continue;
        double inner = sizeConstant(*sub, size).value_or(fitting(*sub, horizontal));
        if (inner < 0)
            continue;
        // A subview 100 wide with a leading offset of 8 and a trailing offset of -12 asks for 8 +
        // 100 + 12 = 120.
        best = std::max(best, *a + inner - *b);
    }
    return best;
}

// Places `view` inside its superview by the constraints that tie it to the superview or to a
// sibling; false when none does.
bool place(View& view)
{
    View* parent = view.superview();
    if (!parent)
        return false;
    auto* scroll = dynamic_cast<ScrollView*>(parent);
    Axis h, v;
    bool any = false;
    for (auto& c : LayoutConstraint::constraintsInvolving(view)) {
        auto first = c->firstItem();
        auto second = c->secondItem();
        if (!first)
            continue;
        LayoutAttribute mine, theirs;
        std::shared_ptr<View> other;
        double value = 0;
        if (first.get() == &view && !second) {
            (isHorizontal(c->firstAttribute()) ? h : v).size = c->constant();
            any = true;
            continue;
        }
        // The view can stand on either side of a constraint; when it is the second item, the
        // equation is solved backwards for it.
        bool forward = first.get() == &view;
        other = forward ? second : first;
        mine = forward ? c->firstAttribute() : c->secondAttribute();
        theirs = forward ? c->secondAttribute() : c->firstAttribute();
        // Only the superview and siblings have rectangles in the space the view is placed in.
        if (!other || (other.get() != parent && other->superview() != parent))
            continue;
        any = true;
        // The axis follows the view's own attribute, so a width can be taken from another view's
        // height.
        Axis& axis = isHorizontal(mine) ? h : v;
        // A subview pinned to its scroll view's far content edge sets how far the content
        // goes beyond it, not where it sits.
        if (scroll && other.get() == parent && mine == theirs
            && (mine == LayoutAttribute::Trailing || mine == LayoutAttribute::Bottom)) {
            axis.contentPadding = forward ? c->constant() : -c->constant();
            continue;
        }
        double base = valueOf(rectOf(*other, *parent), theirs, *other);
        if (forward) {
            value = base * c->multiplier() + c->constant();
        } else {
            // With a multiplier of zero the view's attribute drops out of the equation, which
            // leaves nothing to solve for.
            if (c->multiplier() == 0)
                continue;
            // For other.width = view.width * 2 + 10 with the other view 210 wide, this gives 100.
            value = (base - c->constant()) / c->multiplier();
        }
        // A later constraint on the same attribute replaces the value of an earlier one.
        switch (mine) {
        case LayoutAttribute::Leading:
        case LayoutAttribute::Top:
            axis.lead = value;
            break;
        case LayoutAttribute::Trailing:
        case LayoutAttribute::Bottom:
            axis.trail = value;
            break;
        case LayoutAttribute::CenterX:
        case LayoutAttribute::CenterY:
            axis.center = value;
            break;
        case LayoutAttribute::Width:
        case LayoutAttribute::Height:
            axis.size = value;
            break;
        default:
            break;
        }
    }
    if (!any)
        return false;

    // A zoomed view keeps its own size; its edges are where its scaled frame lies.
    foundation::AffineTransform t = view.transform();
    // The lengths of the transform's two axes give the scale even under rotation: a = 0 and b = 2
    // still make sx 2.
    double sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    Rect frame = view.frame();
    // Size is settled first because an origin found from the trailing edge or the centre depends
    // on it. An explicit size wins over two edges, then comes fitting, then the current size; for
    // the origin the leading edge wins over the trailing one, and that over the centre. With lead
    // 10, trail 210 and scale 2 the size is 100 and the origin 10.
    auto solve = [&](const Axis& axis, bool horizontal, double scale, double currentSize, double currentOrigin,
                     double& size, double& origin) {
        if (axis.size)
            size = *axis.size;
        else if (axis.lead && axis.trail)
            size = (*axis.trail - *axis.lead) / scale;
        else if (double f = fitting(view, horizontal); f >= 0)
            size = f;
        else
            size = currentSize;
        size = std::max(0.0, size);
        if (axis.lead)
            origin = *axis.lead;
        else if (axis.trail)
            origin = *axis.trail - size * scale;
        else if (axis.center)
            origin = *axis.center - size * scale / 2;
        else
            origin = currentOrigin;
    };
    double w, x, hgt, y;
    solve(h, true, sx, view.bounds().width(), frame.minX(), w, x);
    solve(v, false, sy, view.bounds().height(), frame.minY(), hgt, y);
    Rect bounds = view.bounds();
    if (bounds.size != foundation::Size{w, hgt}) {
        // Only the size is replaced, so the origin of the bounds is kept.
        bounds.size = {w, hgt};
        view.setBounds(bounds);
    }
    // The size is unscaled, so the scale is applied here: x = 10, w = 100 and sx = 2 put the
    // centre at 110.
    foundation::Point center{x + w * sx / 2, y + hgt * sy / 2};
    if (view.center() != center)
        view.setCenter(center);
    if (scroll && (h.contentPadding || v.contentPadding)) {
        foundation::Size content = scroll->contentSize();
        if (h.contentPadding)
            content.width = x + w * sx + *h.contentPadding;
        if (v.contentPadding)
            content.height = y + hgt * sy + *v.contentPadding;
        scroll->setContentSize(content);
    }
    return true;
}

} // namespace

// The view itself goes first because its subviews are measured against its bounds. Views that
// still translate their autoresizing mask are not placed, and deeper levels are not visited.
void ConstraintSolver::layout(View& view)
{
    if (!view.translatesAutoresizingMaskIntoConstraints)
        place(view);
    // Loops over a copy, which stays valid even if placing a view changes the list of subviews.
    for (auto& sub : std::vector<std::shared_ptr<View>>(view.subviews())) {
        if (!sub->translatesAutoresizingMaskIntoConstraints)
            place(*sub);
    }
}

// Negative when neither an intrinsic width nor a subview tied to both sides gives one, so callers
// have to check the sign.
double ConstraintSolver::fittingWidth(const View& view)
{
    return fitting(view, true);
}

double ConstraintSolver::fittingHeight(const View& view)
{
    return fitting(view, false);
}

} // namespace ui
