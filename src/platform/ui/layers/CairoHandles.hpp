#pragma once
// The toolkit's names for the graphics level's owning cairo handles.

#include "platform/graphics/CairoHandles.hpp"

namespace ui {

using graphics::CairoPatternPtr;
using graphics::CairoPtr;
using graphics::CairoSurfacePtr;

} // namespace ui
