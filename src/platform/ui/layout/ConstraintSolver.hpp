#pragma once
// Places views by their constraints during the layout pass, directly rather than by a general
// solver: each constrained view takes, per axis, its size from a size constraint, from two
// opposite edges, from its intrinsic size or from subviews pinned to both of its edges (in that
// order), and its position from an edge or a centre. Constraints are read in the space of the
// view's superview; a scroll view's content edges pinned to a subview give the content size.

namespace ui {

class View;

class ConstraintSolver {
public:
    // Run for `view` before its layoutSubviews: places the view itself when it is constrained
    // to its superview or siblings, then every constrained subview, then a scroll view's
    // content size.
    static void layout(View& view);
    // The size `view` takes from its own content: intrinsic size, or subviews pinned to both
    // edges; -1 in a dimension with neither.
    static double fittingWidth(const View& view);
    static double fittingHeight(const View& view);
};

} // namespace ui
