/*
 * Ties cairo's release functions to unique_ptr, so a handle gives up its object when it is reset
 * or goes out of scope.
 */
#pragma once
// Owning handles for the cairo objects the platform creates.

#include <cairo.h>
#include <memory>

namespace graphics {

// Destroying drops one reference; a surface that a context still uses lives on.
struct CairoSurfaceDeleter {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct CairoDeleter {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
struct CairoPatternDeleter {
    void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using CairoSurfacePtr = std::unique_ptr<cairo_surface_t, CairoSurfaceDeleter>;
using CairoPtr = std::unique_ptr<cairo_t, CairoDeleter>;
using CairoPatternPtr = std::unique_ptr<cairo_pattern_t, CairoPatternDeleter>;

} // namespace graphics
