#pragma once

namespace palettes {
// The states of a colour slot of the palette interface.

enum class ColorCircleState : int {
    empty = 0,
    normal = 1,
    selected = 2,
};

} // namespace palettes
