#pragma once
// The tools of the colouring screen, with the raw values the screen and the settings use, and
// the kinds the fill and the brush come in.

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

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

// What the bucket pours into a region: the chosen colour, a pattern in the chosen colour over a
// light tint of it, or a rainbow across the region (whatever the colour).
enum class FillKind : int { Plain, Stripes, Dots, Hearts, Stars, Checks, Rainbow };
constexpr std::array<FillKind, 7> allFillKinds{FillKind::Plain, FillKind::Stripes, FillKind::Dots,   FillKind::Hearts,
                                               FillKind::Stars, FillKind::Checks,  FillKind::Rainbow};

// What the brush leaves: the chosen colour, or a rainbow whose colour changes along the stroke.
enum class BrushKind : int { Plain, Rainbow };
constexpr std::array<BrushKind, 2> allBrushKinds{BrushKind::Plain, BrushKind::Rainbow};

// The kinds' names, used by the screen's identifiers and icons: "plain", "stripes", ...
std::string_view name(FillKind kind);
std::string_view name(BrushKind kind);
std::optional<FillKind> fillKindNamed(std::string_view name);
std::optional<BrushKind> brushKindNamed(std::string_view name);

// A bright colour of the rainbow as a packed opaque word: t = 0 is red, and t runs through
// orange, yellow, green and blue to violet at 5/6 and back to red at 1 (t is taken modulo 1).
std::uint32_t rainbowWord(double t);

} // namespace engine
