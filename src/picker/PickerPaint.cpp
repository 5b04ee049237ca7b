#include "picker/PickerPaint.hpp"

#include <algorithm>
#include <cmath>

namespace picker {

namespace {

std::uint32_t opaqueWord(double red, double green, double blue)
{
    // Truncation toward zero is the conversion the colours are defined with; every value here
    // already lies in [0, 255].
    return 0xFF000000u | (static_cast<std::uint32_t>(red) << 16) | (static_cast<std::uint32_t>(green) << 8)
        | static_cast<std::uint32_t>(blue);
}

} // namespace

void paintSaturationBrightnessPixels(std::uint32_t* pixels, int width, int height, double hue)
{
    if (width <= 0 || height <= 0 || !pixels)
        return;
    // Hue 1 is the same point of the colour circle as hue 0; without this it would fall into a
    // seventh sector that the table below does not know.
    const double x = hue == 1 ? 0 : (hue * 360) / 60;
    const int sector = static_cast<int>(std::floor(x));
    const double f = x - sector;

    // Every channel is the row's brightness v times a factor that depends on the column only:
    // 1 for v itself, (1 - s) for p, (1 - f s) for q and (1 - (1 - f) s) for t. The factors are
    // computed once per column, and each product is the same multiplication the per-pixel form
    // would make, so the truncated bytes are identical.
    enum Factor { V, P, Q, T };
    // Which factor feeds red, green and blue in each sector.
    static constexpr Factor channels[6][3] = {
        {V, T, P}, {Q, V, P}, {P, V, T}, {P, Q, V}, {T, P, V}, {V, P, Q},
    };
    const Factor* use = channels[sector >= 0 && sector < 5 ? sector : 5];
    std::vector<double> factors[4];
    for (auto& column : factors)
        column.resize(static_cast<std::size_t>(width));
    for (int j = 0; j < width; ++j) {
        const double s = (1.0 / width) * j;
        factors[V][j] = 1;
        factors[P][j] = 1 - s;
        factors[Q][j] = 1 - f * s;
        factors[T][j] = 1 - (1 - f) * s;
    }
    const double* red = factors[use[0]].data();
    const double* green = factors[use[1]].data();
    const double* blue = factors[use[2]].data();
    for (int i = 0; i < height; ++i) {
        const double v = (1.0 / height) * (i * 255.0);
        std::uint32_t* row = pixels + static_cast<std::size_t>(i) * width;
        for (int j = 0; j < width; ++j)
            row[j] = opaqueWord(v * red[j], v * green[j], v * blue[j]);
    }
}

std::uint32_t hueStripPixel(int column, double width)
{
    const double x = ((360 / width) * column) / 60;
    const int sector = static_cast<int>(std::floor(x));
    const double d = (sector - x) + 1;
    const double fall = d * 255;
    const double rise = (1 - d) * 255;
    switch (sector) {
    case 0:
        return opaqueWord(255, rise, 0);
    case 1:
        return opaqueWord(fall, 255, 0);
    case 2:
        return opaqueWord(0, 255, rise);
    case 3:
        return opaqueWord(0, fall, 255);
    case 4:
        return opaqueWord(rise, 0, 255);
    default:
        return opaqueWord(255, 0, fall);
    }
}

bool paintHueStripPixels(std::vector<std::uint32_t>& data, double width, double height)
{
    if (!(width >= 1) || !(height >= 1))
        return false;
    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(height);
    if (data.empty())
        data.assign(columns * rows, 0xFFFFFFFFu);
    // A buffer kept from a different size cannot hold this strip, so it is sized again rather
    // than written past its end.
    if (data.size() != columns * rows)
        data.resize(columns * rows, 0xFFFFFFFFu);
    for (std::size_t i = 0; i < columns; ++i)
        data[i] = hueStripPixel(static_cast<int>(i), width);
    // Every row shows the same hues, so the first row is computed once and copied down.
    for (std::size_t r = 1; r < rows; ++r)
        std::copy_n(data.begin(), columns, data.begin() + static_cast<std::ptrdiff_t>(r * columns));
    return true;
}

} // namespace picker
