// loading.json as the loading screen reads it: the guard first, then rlottie only for what the
// guard lets by, which must then report a size, frame rate and length the guard accepts too.
#include "platform/media/AnimationGuard.hpp"

#include <rlottie_capi.h>

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (media::AnimationGuard::problem(text))
        return 0;
    Lottie_Animation* animation = lottie_animation_from_data(text.c_str(), "fuzz", "");
    if (!animation)
        return 0;
    std::size_t width = 0, height = 0;
    lottie_animation_get_size(animation, &width, &height);
    media::AnimationGuard::problem(width, height, lottie_animation_get_framerate(animation),
                                   lottie_animation_get_duration(animation));
    lottie_animation_destroy(animation);
    return 0;
}
