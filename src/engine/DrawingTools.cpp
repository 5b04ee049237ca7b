#include "engine/DrawingTools.hpp"

namespace engine {

std::optional<DrawingTools> drawingToolsFromRawValue(int rawValue)
{
    switch (rawValue) {
    case 0:
        return DrawingTools::Fill;
    case 1:
        return DrawingTools::Pen;
    case 2:
        return DrawingTools::Sticker;
    default:
        return std::nullopt;
    }
}

int rawValue(DrawingTools tool)
{
    return static_cast<int>(tool);
}

} // namespace engine
