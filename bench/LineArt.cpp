/*
 * Strokes random outlines in black into a bitmap context, ovals and rounded rectangles in turn,
 * then hands back its pixels.
 */
#include "LineArt.hpp"

#include "platform/graphics/BitmapContext.hpp"

#include <random>

namespace bench {

std::vector<std::uint32_t> makeLineArt(int n, ArtKind kind)
{
    graphics::BitmapContext context(n, n);
    std::mt19937 random(kind == ArtKind::Typical ? 11 : 12);
    const int shapes = kind == ArtKind::Typical ? 50 : 3000;
    const double largest = kind == ArtKind::Typical ? n / 5.0 : n / 25.0;
    // Sides scale with n but line widths don't: at n = 2048, Typical sides run from about 68 to
    // 410 pixels.
    std::uniform_real_distribution<double> position(0, n), size(largest / 6, largest), width(3, 6);
    for (int i = 0; i < shapes; ++i) {
        const foundation::Rect rect(position(random), position(random), size(random), size(random));
        graphics::Path path;
        if (i % 2)
            path.addOval(rect);
        else
            path.addRoundedRect(rect, rect.width() / 5);
        context.strokePath(path, foundation::Color(0, 0, 0, 1), width(random));
    }
    // Copies the pixels out, since the context ends with this call.
    return {context.data(), context.data() + std::size_t(n) * std::size_t(n)};
}

} // namespace bench
