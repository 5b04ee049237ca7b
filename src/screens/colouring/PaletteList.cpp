/*
 * Holds the palette as fixed colour values, together with the starting colour, taken from it by
 * position, and a near-black that is not in the list.
 */
#include "screens/colouring/PaletteList.hpp"

namespace colouring::palette_list {

namespace {

foundation::Color rgb(float red, float green, float blue)
{
    // Widening keeps the single-precision rounding, so 0.192f does not become equal to the double
    // 0.192.
    return {double(red), double(green), double(blue), 1.0};
}

} // namespace

std::vector<foundation::Color> colors()
{
    return {
        rgb(0.658736f, 0.816367f, 0.512690f),
        rgb(0.952518f, 0.628825f, 0.812714f),
        rgb(1.0f, 0.791839f, 0.564909f),
        rgb(0.192f, 0.451f, 0.149f),
        rgb(0.976f, 0.831f, 0.0f),
        rgb(0.322f, 0.227f, 0.212f),
        rgb(0.997622f, 0.493892f, 0.163447f),
        rgb(0.176471f, 0.498039f, 0.756863f),
        rgb(1.0f, 1.0f, 1.0f),
        rgb(0.854902f, 0.250980f, 0.478431f),
        rgb(0.364706f, 0.066667f, 0.968627f),
        rgb(0.725490f, 0.478431f, 0.098039f),
        rgb(0.0f, 0.0f, 0.0f),
        rgb(0.138053f, 0.811786f, 0.966387f),
        rgb(0.466667f, 0.764706f, 0.266667f),
        rgb(0.982797f, 0.242287f, 0.304597f),
        rgb(0.962405f, 0.883500f, 0.642194f),
        rgb(0.686208f, 0.506436f, 0.844634f),
        rgb(0.010820f, 0.537670f, 0.601190f),
        rgb(0.365863f, 0.421327f, 0.991013f),
    };
}

foundation::Color initialColor()
{
    // The index counts from zero, so reordering the list or adding an entry ahead of this one
    // changes the starting colour.
    return colors()[10];
}

foundation::Color darkGrey()
{
    return {17.0 / 255.0, 17.0 / 255.0, 17.0 / 255.0, 1.0};
}

} // namespace colouring::palette_list
