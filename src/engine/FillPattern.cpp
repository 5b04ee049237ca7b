#include "engine/FillPattern.hpp"

#include "platform/foundation/Color.hpp"
#include "platform/graphics/BitmapContext.hpp"
#include "platform/graphics/Path.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Sizes in points, scaled by the picture's density. The smallest region of a picture is about
// 200 square points, so a cell of a little over 30 points shows at least part of one shape in
// most regions and several in a large one.
constexpr double stripePeriod = 20, stripeWidth = 5.5;
constexpr double checkSide = 14;
constexpr double dotCell = 26, dotRadius = 5.5;
constexpr double heartCell = 36, heartSize = 15;
constexpr double starCell = 36, starOuter = 9, starInner = 4;
// Of the tint, this share is white and the rest the colour.
constexpr double tintWhite = 0.72;

foundation::Color colorOf(std::uint32_t word)
{
    return {((word >> 16) & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0, (word & 0xFF) / 255.0, 1};
}

int pixelsFor(double points, double scale)
{
    return std::max(2, int(std::lround(points * scale)));
}

// A heart `size` wide centred on the point.
void addHeart(graphics::Path& path, foundation::Point c, double size)
{
    auto at = [&](double x, double y) { return foundation::Point{c.x + x * size, c.y + y * size}; };
    path.moveTo(at(0, 0.45));
    path.curveTo(at(-0.12, 0.33), at(-0.5, 0.1), at(-0.5, -0.15));
    path.curveTo(at(-0.5, -0.45), at(-0.1, -0.52), at(0, -0.25));
    path.curveTo(at(0.1, -0.52), at(0.5, -0.45), at(0.5, -0.15));
    path.curveTo(at(0.5, 0.1), at(0.12, 0.33), at(0, 0.45));
    path.closePath();
}

// A five-pointed star, one point up, centred on the point.
void addStar(graphics::Path& path, foundation::Point c, double outer, double inner)
{
    for (int k = 0; k < 10; ++k) {
        const double angle = -std::numbers::pi / 2 + k * std::numbers::pi / 5;
        const double r = k % 2 == 0 ? outer : inner;
        const foundation::Point p{c.x + r * std::cos(angle), c.y + r * std::sin(angle)};
        if (k == 0)
            path.moveTo(p);
        else
            path.lineTo(p);
    }
    path.closePath();
}

} // namespace

std::uint32_t FillPattern::tintOf(std::uint32_t color)
{
    auto mix = [](std::uint32_t channel) {
        return std::uint32_t(std::lround(255 * tintWhite + double(channel) * (1 - tintWhite)));
    };
    return 0xFF000000u | mix((color >> 16) & 0xFF) << 16 | mix((color >> 8) & 0xFF) << 8 | mix(color & 0xFF);
}

FillPattern FillPattern::make(FillKind kind, std::uint32_t color, double scale, const PixelBox& regionBox)
{
    FillPattern pattern;
    color |= 0xFF000000u;
    if (!(scale > 0) || !std::isfinite(scale))
        scale = 1;
    const std::uint32_t tint = tintOf(color);
    auto sized = [&](int width, int height) {
        pattern.width_ = width;
        pattern.height_ = height;
        pattern.words_.assign(std::size_t(width) * std::size_t(height), tint);
    };

    switch (kind) {
    case FillKind::Plain:
        sized(1, 1);
        pattern.words_[0] = color;
        break;
    case FillKind::Rainbow: {
        // Red at the region's left edge to violet at its right, the same on every row.
        const int width = std::max(1, regionBox.x1 - regionBox.x0);
        sized(width, 1);
        pattern.originX_ = regionBox.x0;
        for (int x = 0; x < width; ++x)
            pattern.words_[std::size_t(x)] = rainbowWord((x + 0.5) / width * 5 / 6);
        break;
    }
    case FillKind::Checks: {
        const int side = pixelsFor(checkSide, scale);
        sized(2 * side, 2 * side);
        for (int y = 0; y < 2 * side; ++y)
            for (int x = 0; x < 2 * side; ++x)
                if ((x / side + y / side) % 2 == 1)
                    pattern.words_[std::size_t(y) * std::size_t(2 * side) + std::size_t(x)] = color;
        break;
    }
    case FillKind::Stripes: {
        // Diagonal bands rising to the right: x + y constant along a band, so a square tile of
        // one period repeats them exactly. Each pixel is covered by how far its centre lies from
        // the band's middle, which smooths the edges by one pixel.
        const int period = pixelsFor(stripePeriod, scale);
        const double half = stripeWidth * scale / 2;
        sized(period, period);
        for (int y = 0; y < period; ++y) {
            for (int x = 0; x < period; ++x) {
                const double u = std::fmod(x + y + 1.0, period);
                const double distance = std::abs(u - period / 2.0) / std::numbers::sqrt2;
                const double c = std::clamp(half + 0.5 - distance, 0.0, 1.0);
                auto mix = [&](int shift) {
                    return std::uint32_t(
                        std::lround(((color >> shift) & 0xFF) * c + ((tint >> shift) & 0xFF) * (1 - c)));
                };
                pattern.words_[std::size_t(y) * std::size_t(period) + std::size_t(x)]
                    = 0xFF000000u | mix(16) << 16 | mix(8) << 8 | mix(0);
            }
        }
        break;
    }
    case FillKind::Dots:
    case FillKind::Hearts:
    case FillKind::Stars: {
        // One shape in the cell's middle and one on each corner, so the shapes sit on a staggered
        // grid; the corner shapes are cut by the tile and completed by its neighbours.
        const double cellPoints = kind == FillKind::Dots ? dotCell : kind == FillKind::Hearts ? heartCell : starCell;
        const int cell = pixelsFor(cellPoints, scale);
        sized(cell, cell);
        graphics::BitmapContext context(pattern.words_.data(), cell, cell);
        graphics::Path path;
        const double middle = cell / 2.0;
        for (foundation::Point c :
             {foundation::Point{middle, middle}, foundation::Point{0, 0}, foundation::Point{double(cell), 0},
              foundation::Point{0, double(cell)}, foundation::Point{double(cell), double(cell)}}) {
            if (kind == FillKind::Dots)
                path.addOval(
                    {c.x - dotRadius * scale, c.y - dotRadius * scale, 2 * dotRadius * scale, 2 * dotRadius * scale});
            else if (kind == FillKind::Hearts)
                addHeart(path, c, heartSize * scale);
            else
                addStar(path, c, starOuter * scale, starInner * scale);
        }
        context.fillPath(path, colorOf(color));
        break;
    }
    }
    return pattern;
}

} // namespace engine
