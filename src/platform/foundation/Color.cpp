/*
 * Converts colours between red, green and blue components, hue, saturation and brightness, and
 * packed words. Components are stored as given, so values outside [0, 1] or not finite can reach
 * the conversions, and each conversion deals with them in its own way.
 */
#include "platform/foundation/Color.hpp"

#include <algorithm>
#include <cmath>
#include <sstream>

namespace foundation {

Color Color::fromHSB(double hue, double saturation, double brightness, double alpha)
{
    // Hue 1 wraps to hue 0, as on a colour wheel.
    double h = hue - std::floor(hue);
    double s = std::clamp(saturation, 0.0, 1.0), v = std::clamp(brightness, 0.0, 1.0);
    // The wheel has six sectors: i picks one and f is the position inside it. Hue 0.25 at full
    // saturation and brightness gives sector 1.5, so i is 1, f is 0.5, p is 0 and q is 0.5, and
    // the result is (0.5, 1, 0).
    double sector = h * 6;
    // A tiny negative hue can round to h = 1 and so to sector 6; the remainder brings it back to
    // sector 0.
    int i = static_cast<int>(sector) % 6;
    double f = sector - std::floor(sector);
    double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
    switch (i) {
    case 0:
        return {v, t, p, alpha};
    case 1:
        return {q, v, p, alpha};
    case 2:
        return {p, v, t, alpha};
    case 3:
        return {p, q, v, alpha};
    case 4:
        return {t, p, v, alpha};
    default:
        return {v, p, q, alpha};
    }
}

Color Color::fromRGB24(unsigned rgb)
{
    return {((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0, 1.0};
}

std::optional<HSBA> Color::hsba() const
{
    if (!std::isfinite(red) || !std::isfinite(green) || !std::isfinite(blue) || !std::isfinite(alpha))
        return std::nullopt;
    double mx = std::max({red, green, blue}), mn = std::min({red, green, blue});
    double delta = mx - mn;
    HSBA out;
    out.brightness = mx;
    out.saturation = mx > 0 ? delta / mx : 0;
    out.alpha = alpha;
    // A grey has no hue, so it keeps hue 0 and the divisions by delta are skipped.
    if (delta > 0) {
        double h;
        if (mx == red)
            h = (green - blue) / delta;
        else if (mx == green)
            h = 2 + (blue - red) / delta;
        else
            h = 4 + (red - green) / delta;
        h /= 6;
        // Reds that lean towards blue come out negative: (1, 0, 0.5) gives -0.5 / 6, about -0.083,
        // which wraps to 0.917.
        if (h < 0)
            h += 1;
        out.hue = h;
    }
    return out;
}

HSBA Color::hsbaOr(double start) const
{
    if (auto v = hsba())
        return *v;
    return {start, start, start, start};
}

unsigned Color::packedARGB() const
{
    // The one rule for every packed colour: a component is clamped to [0, 1] (a number that is
    // not one counts as 0), then multiplied by 255 and truncated.
    auto byte = [](double c) {
        // Clamping would let NaN through, and converting it to an integer is undefined.
        if (std::isnan(c))
            return 0u;
        return static_cast<unsigned>(std::clamp(c, 0.0, 1.0) * 255.0);
    };
    // An opaque (1, 0.5, 0) packs to 0xFFFF7F00, as 127.5 is cut to 127. The bytes are unsigned,
    // so shifting alpha by 24 cannot run into a sign bit.
    return (byte(alpha) << 24) | (byte(red) << 16) | (byte(green) << 8) | byte(blue);
}

std::string Color::description() const
{
    std::ostringstream out;
    out << "sRGB " << red << ' ' << green << ' ' << blue << ' ' << alpha;
    return out.str();
}

} // namespace foundation
