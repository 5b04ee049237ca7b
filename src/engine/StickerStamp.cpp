#include "engine/StickerStamp.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// One channel of four premultiplied words, weighted (weights sum to 256 * 256).
std::uint32_t mix(std::uint32_t a, std::uint32_t b, std::uint32_t c, std::uint32_t d, std::uint32_t wa,
                  std::uint32_t wb, std::uint32_t wc, std::uint32_t wd, int shift)
{
    const std::uint64_t sum = std::uint64_t((a >> shift) & 0xFF) * wa + std::uint64_t((b >> shift) & 0xFF) * wb
        + std::uint64_t((c >> shift) & 0xFF) * wc + std::uint64_t((d >> shift) & 0xFF) * wd;
    return std::uint32_t((sum + (1u << 15)) >> 16);
}

} // namespace

PixelBox stampSticker(std::uint32_t* picture, int width, int height, const std::uint32_t* sticker, int stickerWidth,
                      int stickerHeight, const StickerStamp& stamp)
{
    if (!picture || !sticker || width <= 0 || height <= 0 || stickerWidth <= 0 || stickerHeight <= 0)
        return {};
    if (!(stamp.width > 0) || !std::isfinite(stamp.width) || !std::isfinite(stamp.centreX)
        || !std::isfinite(stamp.centreY) || !std::isfinite(stamp.angle))
        return {};
    // Picture pixels per sticker pixel, and the drawn sticker's half sides.
    const double scale = stamp.width / stickerWidth;
    const double halfW = stamp.width / 2, halfH = stickerHeight * scale / 2;
    const double c = std::cos(stamp.angle), s = std::sin(stamp.angle);
    const double reachX = std::abs(c) * halfW + std::abs(s) * halfH;
    const double reachY = std::abs(s) * halfW + std::abs(c) * halfH;
    // Clamped while doubles, so a far-away sticker cannot overflow an int.
    const int x0 = int(std::clamp(std::floor(stamp.centreX - reachX), 0.0, double(width)));
    const int x1 = int(std::clamp(std::ceil(stamp.centreX + reachX), 0.0, double(width)));
    const int y0 = int(std::clamp(std::floor(stamp.centreY - reachY), 0.0, double(height)));
    const int y1 = int(std::clamp(std::ceil(stamp.centreY + reachY), 0.0, double(height)));
    const PixelBox box{x0, y0, x1, y1};
    if (box.isEmpty())
        return {};

    // A sticker word, clear beyond its edges so the border fades over one pixel.
    auto at = [&](int u, int v) -> std::uint32_t {
        if (u < 0 || v < 0 || u >= stickerWidth || v >= stickerHeight)
            return 0;
        return sticker[std::size_t(v) * std::size_t(stickerWidth) + std::size_t(u)];
    };
    for (int y = y0; y < y1; ++y) {
        std::uint32_t* row = picture + std::size_t(y) * std::size_t(width);
        const double dy = y + 0.5 - stamp.centreY;
        for (int x = x0; x < x1; ++x) {
            const double dx = x + 0.5 - stamp.centreX;
            // The pixel's middle turned back and scaled into the sticker's pixels.
            const double u = (c * dx + s * dy) / scale + stickerWidth / 2.0 - 0.5;
            const double v = (-s * dx + c * dy) / scale + stickerHeight / 2.0 - 0.5;
            if (u <= -1 || v <= -1 || u >= stickerWidth || v >= stickerHeight)
                continue;
            // u and v are above -1 here, so truncating u + 1 floors u. The weights are in 256ths,
            // truncated: a 256th of a pixel is below what eight bits show.
            const int iu = int(u + 1) - 1, iv = int(v + 1) - 1;
            const auto tx = std::uint32_t((u - iu) * 256), ty = std::uint32_t((v - iv) * 256);
            const std::uint32_t wa = (256 - tx) * (256 - ty), wb = tx * (256 - ty), wc = (256 - tx) * ty, wd = tx * ty;
            const std::uint32_t a = at(iu, iv), b = at(iu + 1, iv), cc = at(iu, iv + 1), d = at(iu + 1, iv + 1);
            const std::uint32_t sa = mix(a, b, cc, d, wa, wb, wc, wd, 24);
            if (sa == 0)
                continue;
            const std::uint32_t sr = mix(a, b, cc, d, wa, wb, wc, wd, 16);
            const std::uint32_t sg = mix(a, b, cc, d, wa, wb, wc, wd, 8);
            const std::uint32_t sb = mix(a, b, cc, d, wa, wb, wc, wd, 0);
            // Source over, on premultiplied words.
            const std::uint32_t dst = row[x], keep = 255 - sa;
            auto over = [&](std::uint32_t source, int shift) {
                return std::min<std::uint32_t>(255, source + (((dst >> shift) & 0xFF) * keep + 127) / 255);
            };
            row[x] = (over(sa, 24) << 24) | (over(sr, 16) << 16) | (over(sg, 8) << 8) | over(sb, 0);
        }
    }
    return box;
}

} // namespace engine
