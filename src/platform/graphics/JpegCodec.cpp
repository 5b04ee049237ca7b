// JPEG through TurboJPEG, reading and writing our words directly as TJPF_BGRA.

#include "platform/graphics/Codecs.hpp"

#include <turbojpeg.h>

#include <algorithm>
#include <cmath>

namespace graphics {

namespace {

// Lets unique_ptr own a TurboJPEG handle, so every early return releases it; a handle that failed
// to open is null and the deleter is not called.
struct HandleDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
using Handle = std::unique_ptr<void, HandleDeleter>;

// For the output buffer TurboJPEG allocates itself, which has to go back through tjFree rather
// than delete.
struct BufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

// The smallest size the decoder can scale a width x height picture to that still holds it fitted
// within fitWidth x fitHeight at full detail; the full size when there is nothing to fit.
std::pair<int, int> scaledSize(int width, int height, int fitWidth, int fitHeight)
{
    if (fitWidth <= 0 || fitHeight <= 0)
        return {width, height};
    const double wanted = std::min(double(fitWidth) / width, double(fitHeight) / height);
    int count = 0;
    const tjscalingfactor* factors = tjGetScalingFactors(&count);
    std::pair<int, int> best{width, height};
    for (int i = 0; factors && i < count; ++i) {
        const tjscalingfactor f = factors[i];
        // Only shrinking: a factor above one would decode more pixels than the file holds.
        if (f.num > f.denom || double(f.num) / f.denom < wanted)
            continue;
        const int w = TJSCALED(width, f), h = TJSCALED(height, f);
        if (std::uint64_t(w) * std::uint64_t(h) < std::uint64_t(best.first) * std::uint64_t(best.second))
            best = {w, h};
    }
    return best;
}

} // namespace

std::optional<std::pair<int, int>> jpegPixelSize(std::span<const std::uint8_t> bytes)
{
    if (bytes.empty())
        return std::nullopt;
    Handle handle(tjInitDecompress());
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (!handle
        || tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &width, &height, &subsampling, &colorspace)
            != 0
        || width <= 0 || height <= 0)
        return std::nullopt;
    return std::pair<int, int>(width, height);
}

ImagePtr decodeJPEG(std::span<const std::uint8_t> bytes, double scale, int fitWidth, int fitHeight)
{
    if (bytes.empty())
        return nullptr;
    Handle handle(tjInitDecompress());
    if (!handle)
        return nullptr;
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    if (tjDecompressHeader3(handle.get(), bytes.data(), bytes.size(), &width, &height, &subsampling, &colorspace) != 0)
        return nullptr;
    if (width <= 0 || height <= 0 || std::uint64_t(width) * std::uint64_t(height) > maximumDecodedPixels)
        return nullptr;
    const auto [outWidth, outHeight] = scaledSize(width, height, fitWidth, fitHeight);
    std::vector<std::uint32_t> pixels(std::size_t(outWidth) * outHeight);
    // A warning (such as a premature end of data) stops decoding: a file cut short must read as
    // unreadable rather than as a picture with a grey bottom.
    if (tjDecompress2(handle.get(), bytes.data(), bytes.size(), reinterpret_cast<unsigned char*>(pixels.data()),
                      outWidth, outWidth * 4, outHeight, TJPF_BGRA, TJFLAG_STOPONWARNING)
        != 0)
        return nullptr;
    return Image::make(outWidth, outHeight, std::move(pixels), scale * outWidth / width);
}

std::optional<std::vector<std::uint8_t>> encodeJPEG(const Image& image, double quality)
{
    Handle handle(tjInitCompress());
    if (!handle)
        return std::nullopt;
    // Maps 0..1 to TurboJPEG's 1..100: 0.85 gives 85, 0 is raised to 1 on the next line, and NaN
    // or infinity gives 100.
    int jpegQuality = std::isfinite(quality) ? static_cast<int>(std::lround(std::clamp(quality, 0.0, 1.0) * 100)) : 100;
    jpegQuality = std::max(1, jpegQuality);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and no flags, TurboJPEG allocates and grows the output. JPEG holds no
    // alpha, so the premultiplied colours are written as they stand.
    int status = tjCompress2(handle.get(), reinterpret_cast<const unsigned char*>(image.data()), image.pixelWidth(),
                             image.pixelWidth() * 4, image.pixelHeight(), TJPF_BGRA, &buffer, &size, TJSAMP_444,
                             jpegQuality, 0);
    // Takes ownership before the status is looked at, so a buffer left by a failed call is freed
    // too.
    std::unique_ptr<unsigned char, BufferDeleter> owned(buffer);
    if (status != 0 || !buffer || size == 0)
        return std::nullopt;
    return std::vector<std::uint8_t>(buffer, buffer + size);
}

} // namespace graphics
