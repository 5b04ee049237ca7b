/*
 * Draws shapes and images with cairo into 32-bit pixel words that callers may also read and write
 * directly. The words are either owned by the context or borrowed from the caller, and a cairo
 * surface is laid over them without a copy. Because both sides touch the same memory, the fill,
 * stroke and image methods call markDirty before drawing and flush after it. Clip and transform
 * persist between calls until restoreState brings back what saveState kept.
 */
#include "platform/graphics/BitmapContext.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/graphics/BitmapContextCairo.hpp"
#include "platform/graphics/PathCairo.hpp"

#include <cstring>
#include <limits>
#include <string>

namespace graphics {

using foundation::Color;
using foundation::Rect;

// The cairo surface and context over the pixels, destroyed in the right order.
struct BitmapContext::Cairo {
    // Members are destroyed in reverse order, so the context goes before the surface it draws on.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{nullptr, cairo_surface_destroy};
    std::unique_ptr<cairo_t, decltype(&cairo_destroy)> cr{nullptr, cairo_destroy};
    // Saves not yet restored. An unbalanced restore would put cairo into a permanent error
    // state, so one without a matching save is ignored.
    int saveDepth = 0;
};

struct BitmapContextAccess {
    static cairo_t* cr(BitmapContext& c) { return c.cairo_->cr.get(); }
};

// The pointer is borrowed and valid only as long as the context. Drawing through it bypasses the
// markDirty and flush that the drawing methods make around their work.
cairo_t* cairo(BitmapContext& context)
{
    return BitmapContextAccess::cr(context);
}

namespace {

// The limit is 536870911 pixels, whose stride of 2147483644 bytes still fits an int. Zero is
// allowed for either side.
void checkSize(int width, int height)
{
    // cairo addresses rows with a signed int stride, so 4 x width must fit one.
    if (width < 0 || height < 0 || width > std::numeric_limits<int>::max() / 4)
        foundation::fatal("bitmap context of " + std::to_string(width) + "x" + std::to_string(height)
                          + " pixels cannot be created");
}

void setColor(cairo_t* cr, const Color& c)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha);
}

} // namespace

BitmapContext::BitmapContext(int width, int height) : width_(width), height_(height)
{
    // Must come before the allocation, where a negative size cast to size_t would turn into a huge
    // one.
    checkSize(width, height);
    owned_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    data_ = owned_.data();
    cairo_ = std::make_unique<Cairo>();
    cairo_->surface.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data_),
                                                              CAIRO_FORMAT_ARGB32, width, height, width * 4));
    cairo_->cr.reset(cairo_create(cairo_->surface.get()));
    // cairo_create returns a context even on failure and takes over an error of its surface, so
    // this one check covers both.
    if (cairo_status(cairo_->cr.get()) != CAIRO_STATUS_SUCCESS)
        foundation::fatal("bitmap context cannot be created");
}

// Draws into the caller's memory, which must hold width x height words in packed rows and outlive
// the context. The pixels already there are kept, not cleared.
BitmapContext::BitmapContext(std::uint32_t* data, int width, int height) : data_(data), width_(width), height_(height)
{
    checkSize(width, height);
    cairo_ = std::make_unique<Cairo>();
    cairo_->surface.reset(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(data_),
                                                              CAIRO_FORMAT_ARGB32, width, height, width * 4));
    cairo_->cr.reset(cairo_create(cairo_->surface.get()));
    if (cairo_status(cairo_->cr.get()) != CAIRO_STATUS_SUCCESS)
        foundation::fatal("bitmap context cannot be created");
}

// Defined here because destroying cairo_ needs the complete Cairo type.
BitmapContext::~BitmapContext() = default;

// Callers write the words directly between drawing calls; cairo must not trust anything it
// cached about them.
void BitmapContext::markDirty()
{
    cairo_surface_mark_dirty(cairo_->surface.get());
}

void BitmapContext::flush() const
{
    cairo_surface_flush(cairo_->surface.get());
}

// Writes the words directly, so unlike a fill it ignores the clip and the transform. Drawing still
// pending is finished first, or it could land on the cleared pixels.
void BitmapContext::clear()
{
    flush();
    if (data_)
        std::memset(data_, 0, static_cast<std::size_t>(width_) * height_ * 4);
    markDirty();
}

// The rectangle is in current coordinates, so both the transform and the clip apply to it.
void BitmapContext::fillRect(const Rect& rect, const Color& color)
{
    markDirty();
    cairo_t* cr = cairo_->cr.get();
    cairo_save(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    setColor(cr, color);
    cairo_fill(cr);
    cairo_restore(cr);
    flush();
}

void BitmapContext::drawImage(const Image& image, const Rect& rect, BlendMode mode, double alpha)
{
    if (rect.isEmpty())
        return;
    markDirty();
    cairo_t* cr = cairo_->cr.get();
    // cairo only reads a source surface, so wrapping the image's constant words is safe.
    auto* bytes = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.data()));
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> source(
        cairo_image_surface_create_for_data(bytes, CAIRO_FORMAT_ARGB32, image.pixelWidth(), image.pixelHeight(),
                                            image.pixelWidth() * 4),
        cairo_surface_destroy);
    if (cairo_surface_status(source.get()) != CAIRO_STATUS_SUCCESS)
        return;

    cairo_save(cr);
    // The clip bounds both paints below: without it, Copy would clear the whole surface and the
    // padded image would spread beyond the rectangle.
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
    if (mode == BlendMode::Copy) {
        // Copy replaces the destination with the source at the given alpha: clear the rectangle,
        // then draw over nothing.
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_paint(cr);
    }
    // Moves the origin before scaling, so the offset is not scaled. A 100x50 image drawn in a
    // 200x100 rectangle at (10, 20) gets a scale of 2 by 2, and its far corner lands at (210,
    // 120).
    cairo_translate(cr, rect.x(), rect.y());
    double sx = rect.width() / image.pixelWidth(), sy = rect.height() / image.pixelHeight();
    cairo_scale(cr, sx, sy);
    cairo_set_source_surface(cr, source.get(), 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // Repeating the edge pixels keeps scaled edges from fading into transparency.
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    // At one image pixel per unit, nearest takes the pixels without blending neighbours. The
    // choice looks only at the image and rectangle sizes, not at a scale already set on the
    // context.
    cairo_pattern_set_filter(pattern, sx == 1 && sy == 1 ? CAIRO_FILTER_NEAREST : CAIRO_FILTER_BILINEAR);
    // Also ends the CLEAR operator set for Copy, which goes on as OVER on emptied pixels: at alpha
    // 0.5 an opaque red comes out as half-transparent red, with nothing of the old picture.
    cairo_set_operator(cr, mode == BlendMode::Darken ? CAIRO_OPERATOR_DARKEN : CAIRO_OPERATOR_OVER);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
    // Restoring also drops the pattern's hold on the source surface, so the image's words are no
    // longer used once this method returns.
    cairo_restore(cr);
    flush();
}

void BitmapContext::strokePath(const Path& path, const Color& color, double lineWidth)
{
    if (path.isEmpty())
        return;
    markDirty();
    cairo_t* cr = cairo_->cr.get();
    cairo_save(cr);
    // cairo_save does not cover the current path, so anything left in it would be stroked along
    // with this one.
    cairo_new_path(cr);
    appendPathToCairo(cr, path);
    setColor(cr, color);
    // The width is in current units, so a context scaled by 2 draws a width of 3 as 6 pixels.
    cairo_set_line_width(cr, lineWidth);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
    cairo_restore(cr);
    flush();
}

void BitmapContext::fillPath(const Path& path, const Color& color)
{
    if (path.isEmpty())
        return;
    markDirty();
    cairo_t* cr = cairo_->cr.get();
    cairo_save(cr);
    cairo_new_path(cr);
    appendPathToCairo(cr, path);
    setColor(cr, color);
    // Under the winding rule, parts that overlap in the same direction stay filled; a hole needs
    // an inner loop running the opposite way.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    cairo_restore(cr);
    flush();
}

// Clips only ever shrink: x from 0 to 100 followed by 50 to 150 leaves 50 to 100. To widen again,
// call saveState before and restoreState after.
void BitmapContext::clipToRect(const Rect& rect)
{
    cairo_t* cr = cairo_->cr.get();
    cairo_new_path(cr);
    cairo_rectangle(cr, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr);
}

void BitmapContext::saveState()
{
    cairo_save(cairo_->cr.get());
    ++cairo_->saveDepth;
}

void BitmapContext::restoreState()
{
    if (cairo_->saveDepth == 0)
        return;
    --cairo_->saveDepth;
    cairo_restore(cairo_->cr.get());
}

// Transforms add up, and the latest applies to coordinates first: after translate(10, 0) and
// scale(2, 2), x = 5 lands at 20; in the opposite order it lands at 30.
void BitmapContext::translate(double dx, double dy)
{
    cairo_translate(cairo_->cr.get(), dx, dy);
}

void BitmapContext::scale(double sx, double sy)
{
    cairo_scale(cairo_->cr.get(), sx, sy);
}

// Copies the pixels, so later drawing does not change the image. An empty context gives null,
// which callers must expect.
ImagePtr BitmapContext::makeImage(double scale) const
{
    flush();
    if (width_ == 0 || height_ == 0)
        return nullptr;
    std::vector<std::uint32_t> copy(data_, data_ + static_cast<std::size_t>(width_) * height_);
    return Image::make(width_, height_, std::move(copy), scale);
}

} // namespace graphics
