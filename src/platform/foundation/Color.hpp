#pragma once
// A colour of four components in [0, 1], not premultiplied, in device RGB.

#include <optional>
#include <string>

namespace foundation {

struct HSBA {
    double hue = 0, saturation = 0, brightness = 0, alpha = 0;
};

class Color {
public:
    Color() = default;
    Color(double r, double g, double b, double a = 1.0) : red(r), green(g), blue(b), alpha(a) {}

    static Color white(double w, double alpha = 1.0) { return {w, w, w, alpha}; }
    static Color fromHSB(double hue, double saturation, double brightness, double alpha = 1.0);
    // 0xRRGGBB with alpha 1.
    static Color fromRGB24(unsigned rgb);

    static Color black() { return {0, 0, 0, 1}; }
    static Color whiteColor() { return {1, 1, 1, 1}; }
    static Color clear() { return {0, 0, 0, 0}; }

    // Hue, saturation and brightness with alpha. A colour whose components are not finite
    // numbers cannot be decomposed and gives nothing; callers then keep their own starting values.
    std::optional<HSBA> hsba() const;
    // Decomposition that falls back to (start, start, start, start) when it cannot be made.
    HSBA hsbaOr(double start) const;

    // The packed picture word 0xAARRGGBB, not premultiplied: each component clamped to [0, 1]
    // (not a number counts as 0), x 255, truncated. Every packed colour in the program uses it.
    unsigned packedARGB() const;

    Color withAlpha(double a) const { return {red, green, blue, a}; }
    // Text used in log lines, e.g. "sRGB 1 0.5 0 1".
    std::string description() const;

    bool operator==(const Color&) const = default;

    double red = 0, green = 0, blue = 0, alpha = 1;
};

} // namespace foundation
