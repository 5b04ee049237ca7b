#pragma once
// The named sounds of the asset catalogue. Each case selects the data asset of the same name
// (case-sensitive, no extension; the format is recognised from the data).

#include <cstdint>
#include <string_view>

namespace sound {

enum class Sound : std::uint8_t {
    bgSound,
    success,
    flip,
    fail,
    storybg1,
    storybg2,
    storybg3,
    storybg6,
    pageTurn,
    pointAdd,
    buttonTap,
    incorrect,
    correct,
    greatjob,
    Intro,
    smallNumber,
    bigNumber,
    tap,
    matchthecard,
};

// The data asset's name, which is the case's own name ("Intro" starts with a capital).
std::string_view assetName(Sound sound);

} // namespace sound
