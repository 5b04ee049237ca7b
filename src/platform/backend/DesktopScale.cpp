/*
 * Turns text or a dpi figure into a whole scale from 1 to 4, or nothing. Both text readers share
 * the trimming and strict number parsing, but an out-of-range GDK_SCALE is refused while a usable
 * dpi is rounded and clamped.
 */
#include "platform/backend/DesktopScale.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <sstream>

namespace backend {

namespace {

constexpr double largestScale = 4;

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

// The whole text must be a number: "2x" fails because parsing stops before its end. from_chars
// also accepts "inf" and "nan", hence the finite check.
bool parseNumber(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

} // namespace

std::optional<double> DesktopScale::fromGdkScale(const char* value)
{
    double scale = 0;
    if (!value || !parseNumber(trimmed(value), scale) || scale != std::floor(scale) || scale < 1
        || scale > largestScale)
        return std::nullopt;
    return scale;
}

std::optional<double> DesktopScale::fromResources(const std::string& resources)
{
    std::istringstream lines(resources);
    std::string line;
    std::optional<double> found;
    // A later line for the same resource replaces an earlier one, as in the X resource manager.
    while (std::getline(lines, line)) {
        const auto colon = line.find(':');
        if (colon == std::string::npos || trimmed(line.substr(0, colon)) != "Xft.dpi")
            continue;
        double dpi = 0;
        // An unreadable value keeps the earlier result; a readable zero or negative one clears it.
        if (parseNumber(trimmed(line.substr(colon + 1)), dpi))
            found = fromDpi(dpi);
    }
    return found;
}

std::optional<double> DesktopScale::fromDpi(double dpi)
{
    if (!std::isfinite(dpi) || dpi <= 0)
        return std::nullopt;
    // 144 dpi gives 1.5, which rounds to 2; 480 gives 5, held to 4.
    return std::clamp(std::round(dpi / 96), 1.0, largestScale);
}

} // namespace backend
