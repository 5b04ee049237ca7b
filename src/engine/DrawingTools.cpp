/*
 * Converts the tool, fill and brush enums to and from raw values and names, and computes packed
 * rainbow colours. The reverse name lookups search through name(), so both directions share one
 * table per enum.
 */
#include "engine/DrawingTools.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Listed in enumerator order, because name() uses the enumerator's value as the index.
constexpr std::array<std::string_view, allFillKinds.size()> fillKindNames{"plain", "stripes", "dots",   "hearts",
                                                                          "stars", "checks",  "rainbow"};
constexpr std::array<std::string_view, allBrushKinds.size()> brushKindNames{"plain", "rainbow"};

} // namespace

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

std::string_view name(FillKind kind)
{
    return fillKindNames[std::size_t(kind)];
}

std::string_view name(BrushKind kind)
{
    return brushKindNames[std::size_t(kind)];
}

std::optional<FillKind> fillKindNamed(std::string_view wanted)
{
    for (FillKind kind : allFillKinds) {
        if (name(kind) == wanted)
            return kind;
    }
    return std::nullopt;
}

std::optional<BrushKind> brushKindNamed(std::string_view wanted)
{
    for (BrushKind kind : allBrushKinds) {
        if (name(kind) == wanted)
            return kind;
    }
    return std::nullopt;
}

std::uint32_t rainbowWord(double t)
{
    // A hue wheel a little short of full saturation, so the colours are bright but not harsh
    // beside the black lines.
    t -= std::floor(t);
    // An infinite t has become NaN in the subtraction above, and converting NaN to int is
    // undefined, so such input gives red.
    if (!std::isfinite(t))
        t = 0;
    constexpr double saturation = 0.8, brightness = 1.0;
    const double h = t * 6;
    // A tiny negative t can round up to exactly 1, making h 6; the cap keeps the index inside the
    // table and still yields red.
    const int sector = std::min(5, int(h));
    const double f = h - sector;
    const double p = brightness * (1 - saturation), q = brightness * (1 - saturation * f),
                 u = brightness * (1 - saturation * (1 - f));
    const double v = brightness;
    // At t = 0.5, h is 3 and f is 0, so the row {p, q, v} is {0.2, 1, 1}, packed as 0xFF33FFFF.
    const double channels[6][3] = {{v, u, p}, {q, v, p}, {p, v, u}, {p, q, v}, {u, p, v}, {v, p, q}};
    const double r = channels[sector][0], g = channels[sector][1], b = channels[sector][2];
    auto byte = [](double c) { return std::uint32_t(std::lround(std::clamp(c, 0.0, 1.0) * 255)); };
    return 0xFF000000u | byte(r) << 16 | byte(g) << 8 | byte(b);
}

} // namespace engine
