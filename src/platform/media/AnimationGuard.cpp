/*
 * Both overloads return a reason as the tail of a log sentence, or nothing when the animation
 * passes. The text overload checks the JSON header, works out the length in seconds and hands over
 * to the numeric overload, so the limits on size and length are applied in one place.
 */
#include "platform/media/AnimationGuard.hpp"

#include "platform/foundation/Json.hpp"

#include <cmath>

namespace media {

std::optional<std::string> AnimationGuard::problem(std::string_view json)
{
    const foundation::Json root = foundation::Json::parse(json);
    if (!root.isObject())
        return "it is not a JSON object";
    // All five must be finite numbers before any arithmetic uses them.
    for (const char* key : {"w", "h", "fr", "ip", "op"}) {
        if (!root[key].isNumber() || !std::isfinite(root[key].number()))
            return std::string("its \"") + key + "\" is not a number";
    }
    const double frameRate = root["fr"].number();
    if (!(frameRate >= minFrameRate && frameRate <= maxFrameRate))
        return "its frame rate " + root["fr"].text() + " is outside 1 to 120";
    const double width = root["w"].number(), height = root["h"].number();
    // Frames over frames per second: 0 to 90 at 30 lasts 3 seconds, while 0 to 301 lasts just over
    // 10 and is refused.
    const double duration = (root["op"].number() - root["ip"].number()) / frameRate;
    // Range is tested while the sides are still doubles, since converting a negative or huge
    // double to size_t is undefined. A side out of range becomes 0, which the other overload
    // refuses.
    return problem(width >= 1 && width <= maxSide ? std::size_t(width) : 0,
                   height >= 1 && height <= maxSide ? std::size_t(height) : 0, frameRate, duration);
}

std::optional<std::string> AnimationGuard::problem(std::size_t width, std::size_t height, double frameRate,
                                                   double duration)
{
    if (width < 1 || height < 1 || width > maxSide || height > maxSide)
        return "its size is outside 1 to 4096 pixels a side";
    // Written as a negated range so that NaN, which fails every comparison, is refused too.
    if (!(frameRate >= minFrameRate && frameRate <= maxFrameRate))
        return "its frame rate is outside 1 to 120";
    if (!(duration > 0 && duration <= maxDuration))
        return "its length is not above 0 and at most 10 seconds";
    return std::nullopt;
}

} // namespace media
