/*
 * Finds a name by the enum case's position, so the table must keep the enum's order.
 */
#include "sound/Sound.hpp"

#include <array>

namespace sound {

std::string_view assetName(Sound sound)
{
    static constexpr std::array<std::string_view, 19> names{
        "bgSound",  "success",     "flip",      "fail",      "storybg1",     "storybg2", "storybg3",
        "storybg6", "pageTurn",    "pointAdd",  "buttonTap", "incorrect",    "correct",  "greatjob",
        "Intro",    "smallNumber", "bigNumber", "tap",       "matchthecard",
    };
    // Valid cases give 0 to 18; a cast value beyond that yields an empty name.
    auto index = static_cast<std::size_t>(sound);
    return index < names.size() ? names[index] : std::string_view();
}

} // namespace sound
