#pragma once
// The tools of the colouring screen, with the raw values the screen and the settings use.

#include <optional>

namespace engine {

enum class DrawingTools : int {
    Fill = 0,    // a tap fills a region
    Pen = 1,     // a drag draws a brush stroke
    Sticker = 2, // a tap places the chosen sticker, two fingers scale and turn it first
};

// The tool with the given raw value, or nothing for a value that names no tool.
std::optional<DrawingTools> drawingToolsFromRawValue(int rawValue);
int rawValue(DrawingTools tool);

// The brush's width in points, the one width every stroke is drawn with.
constexpr double brushWidth = 70;

} // namespace engine
