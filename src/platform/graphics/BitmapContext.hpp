#pragma once
// A device-RGB drawing surface of 8-bit premultiplied ARGB32 pixels (words 0xAARRGGBB, stride
// 4 x width bytes) over a zero-filled buffer it owns or over memory the caller owns.
// Coordinates start at the top-left corner, y grows downwards, one unit is one pixel until
// translate() or scale() change the current transform. Drawing is antialiased.
// A context is used by one thread at a time.

#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/BlendMode.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Path.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace graphics {

class BitmapContext {
public:
    // Owns a zero-filled buffer of width x height pixels. A size that cannot be allocated or
    // drawn into is a programming error and stops the program.
    BitmapContext(int width, int height);
    // Draws into `data` (width x height words, stride 4 x width bytes), which must outlive the context.
    BitmapContext(std::uint32_t* data, int width, int height);
    ~BitmapContext();
    BitmapContext(const BitmapContext&) = delete;
    BitmapContext& operator=(const BitmapContext&) = delete;

    // The pixels. Drawing calls finish before they return, so the words are current.
    std::uint32_t* data() { return data_; }
    const std::uint32_t* data() const { return data_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Sets every pixel to 0 (transparent), whatever the clip and transform.
    void clear();
    // Source-over fill of a rectangle with a (straight alpha) colour.
    void fillRect(const foundation::Rect& rect, const foundation::Color& color);
    // Draws the whole image scaled into `rect` (bilinear when the sizes differ). The image
    // edges are not faded: pixels outside the image repeat the nearest edge pixel.
    void drawImage(const Image& image, const foundation::Rect& rect, BlendMode mode = BlendMode::Normal,
                   double alpha = 1);

    // Strokes with round caps and joins; a path of a single point paints a dot.
    void strokePath(const Path& path, const foundation::Color& color, double lineWidth);
    // Fills with the non-zero winding rule.
    void fillPath(const Path& path, const foundation::Color& color);

    // Narrows the clip to the rectangle (in current coordinates).
    void clipToRect(const foundation::Rect& rect);
    void saveState();
    void restoreState();
    void translate(double dx, double dy);
    void scale(double sx, double sy);

    // A copy of the current pixels as an image of the given scale.
    ImagePtr makeImage(double scale = 1) const;

private:
    friend struct BitmapContextAccess;
    struct Cairo;

    void flush() const;
    void markDirty();

    std::vector<std::uint32_t> owned_;
    std::uint32_t* data_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::unique_ptr<Cairo> cairo_;
};

} // namespace graphics
