#pragma once
// Replaying a Path into cairo. For platform code only: layers above the platform never see cairo.

#include "platform/graphics/Path.hpp"

#include <cairo.h>

namespace graphics {

// Appends the path to the current path of `cr`, in cr's user coordinates.
void appendPathToCairo(cairo_t* cr, const Path& path);

} // namespace graphics
