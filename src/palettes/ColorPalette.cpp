/*
 * Takes the name and slots by value and moves them in, so passing temporaries copies neither.
 */
#include "palettes/ColorPalette.hpp"

#include <utility>

namespace palettes {

ColorPalette::ColorPalette(std::string name, std::vector<std::optional<foundation::Color>> swatches,
                           bool isUserGenerated)
    : colors(std::move(swatches)), name_(std::move(name)), isUserGenerated_(isUserGenerated)
{
}

} // namespace palettes
