#pragma once
// Decides whether a Lottie animation is fit to play before and after it is handed to rlottie.
// A file that is not an animation, or whose size, frame rate or length is absurd, would make
// rlottie ask for gigabytes or keep the child on the loading screen for ever; such an animation
// is treated as missing instead.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace media {

class AnimationGuard {
public:
    static constexpr double maxSide = 4096;   // pixels a side
    static constexpr double minFrameRate = 1; // frames per second
    static constexpr double maxFrameRate = 120;
    static constexpr double maxDuration = 10; // seconds

    // Why the animation text cannot be played, or nothing when its header is sound: a JSON
    // object whose "w" and "h" are 1 to maxSide, "fr" minFrameRate to maxFrameRate and whose
    // frames "ip" to "op" last more than 0 and at most maxDuration seconds.
    static std::optional<std::string> problem(std::string_view json);
    // The same checks on what the player reports once it has loaded the animation.
    static std::optional<std::string> problem(std::size_t width, std::size_t height, double frameRate, double duration);
};

} // namespace media
