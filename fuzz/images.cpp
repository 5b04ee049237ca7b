// PNG and JPEG bytes as the app decodes line art, saved pictures, thumbnails and snapshots:
// the format told by the content, the size read from the header, and a decode with and
// without a thumbnail's pixel cap.
#include "platform/graphics/Codecs.hpp"
#include "platform/graphics/Image.hpp"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    graphics::imagePixelSize(bytes);
    graphics::pngPixelSize(bytes);
    if (auto image = graphics::Image::fromData(bytes, 2)) {
        // What the canvas asks of a decoded picture.
        image->isOpaque();
        image->pixel(image->pixelWidth() - 1, image->pixelHeight() - 1);
    }
    graphics::Image::fromData(bytes, 1, 64 * 64);
    return 0;
}
