/*
 * Turns the recorded elements of a Path into the matching cairo calls, one by one and in order,
 * since each line, curve or arc continues from the point the previous element left.
 */
#include "platform/graphics/PathCairo.hpp"

namespace graphics {

void appendPathToCairo(cairo_t* cr, const Path& path)
{
    for (const auto& e : path.elements()) {
        switch (e.kind) {
        case Path::Kind::MoveTo:
            cairo_move_to(cr, e.p[0].x, e.p[0].y);
            break;
        case Path::Kind::LineTo:
            cairo_line_to(cr, e.p[0].x, e.p[0].y);
            break;
        case Path::Kind::CurveTo:
            cairo_curve_to(cr, e.p[0].x, e.p[0].y, e.p[1].x, e.p[1].y, e.p[2].x, e.p[2].y);
            break;
        case Path::Kind::Arc:
            // In cairo's y-down space growing angles run clockwise on screen.
            if (e.clockwise)
                cairo_arc(cr, e.p[0].x, e.p[0].y, e.radius, e.startAngle, e.endAngle);
            else
                cairo_arc_negative(cr, e.p[0].x, e.p[0].y, e.radius, e.startAngle, e.endAngle);
            break;
        // Cairo's current point returns to the subpath's start, matching what Path::closePath
        // records.
        case Path::Kind::Close:
            cairo_close_path(cr);
            break;
        }
    }
}

} // namespace graphics
