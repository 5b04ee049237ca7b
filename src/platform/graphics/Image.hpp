#pragma once
// An immutable bitmap image: premultiplied ARGB32 words 0xAARRGGBB (in memory B, G, R, A), rows
// top to bottom, one word per pixel with no padding, and a scale (pixels per point).
// Images are shared between threads through ImagePtr; nothing changes them after creation.

#include "platform/foundation/Geometry.hpp"

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace graphics {

class Image;
using ImagePtr = std::shared_ptr<const Image>;

// A PNG image file found but not decoded yet: enough to lay a picture out at once and decode it
// on another thread.
struct ImageFile {
    std::string path;
    int pixelWidth = 0;
    int pixelHeight = 0;
    double scale = 1;

    foundation::Size size() const { return {pixelWidth / scale, pixelHeight / scale}; }
    // Reads and decodes the file; nothing when that fails.
    ImagePtr decode() const;
    bool operator==(const ImageFile&) const = default;
};

class Image {
public:
    // Nothing when the size is not positive or the pixel count does not match it.
    static ImagePtr make(int width, int height, std::vector<std::uint32_t> pixels, double scale = 1,
                         int bitsPerComponent = 8);

    // The named image of the main bundle at the main screen's density ("X" finds "X@2x.png" on a
    // scale-2 screen), or nothing when there is none or it cannot be decoded.
    static ImagePtr named(const std::string& name);
    // The file `named` would decode and its size, from the PNG header alone; nothing when there
    // is no such file or it does not start as a PNG.
    static std::optional<ImageFile> locateNamed(const std::string& name);
    // Decodes a file by its content (PNG or JPEG); its name's "@Nx" suffix gives the scale.
    // Nothing for a missing, empty, truncated or unknown file, one that is not a regular file,
    // or one that declares more than `maxPixels` pixels (checked before decoding; the file's
    // size is capped to match).
    // A JPEG that will only be shown fitted within fitWidth x fitHeight pixels decodes at about
    // that size (see decodeJPEG); a PNG always decodes whole.
    static ImagePtr fromFile(const std::string& path, std::uint64_t maxPixels = 0, int fitWidth = 0, int fitHeight = 0);
    // Decodes PNG or JPEG bytes, recognised by their content. Nothing when they do not decode
    // or declare more than `maxPixels` pixels (0: the decoders' own cap).
    static ImagePtr fromData(std::span<const std::uint8_t> bytes, double scale = 1, std::uint64_t maxPixels = 0,
                             int fitWidth = 0, int fitHeight = 0);

    // The scale written in a file name: "name@2x.png" gives 2, "name.png" gives 1.
    static double scaleForFileName(const std::string& path);

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    double scale() const { return scale_; }
    // Size in points: pixels divided by the scale.
    foundation::Size size() const { return {width_ / scale_, height_ / scale_}; }
    // 8 for everything we draw; 16 when decoded from a 16-bit file, so callers can refuse it.
    int bitsPerComponent() const { return bitsPerComponent_; }

    const std::uint32_t* data() const { return pixels_.data(); }
    const std::vector<std::uint32_t>& pixels() const { return pixels_; }
    std::uint32_t pixel(int x, int y) const { return pixels_[static_cast<std::size_t>(y) * width_ + x]; }

    // True when every pixel has alpha 255. Computed once, on first use.
    bool isOpaque() const;

    // Use make(); the constructor is public only for std::make_shared.
    Image(int width, int height, std::vector<std::uint32_t> pixels, double scale, int bitsPerComponent);

private:
    int width_;
    int height_;
    double scale_;
    int bitsPerComponent_;
    std::vector<std::uint32_t> pixels_;
    mutable std::once_flag opaqueOnce_;
    mutable bool opaque_ = false;
};

} // namespace graphics
