/*
 * Scales a document to the largest size that fits the caller's box and draws it once at that size,
 * so no bitmap is ever resampled. The path runs from parsed bytes to proportions, then to a pixel
 * buffer that cairo draws into directly and that finally moves into the image. A failure at any
 * step gives a null image, with the handle and error released on the way. The quick sniffing test
 * is separate from rendering and parses nothing.
 */
#include "platform/graphics/SvgRenderer.hpp"

#include "platform/graphics/Codecs.hpp"

#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <string_view>
#include <vector>

namespace graphics {

namespace {

// The document's width and height (any unit; only their ratio matters): its viewBox, else its
// intrinsic size in pixels.
bool proportions(RsvgHandle* handle, double& width, double& height)
{
    gboolean hasWidth = FALSE, hasHeight = FALSE, hasViewBox = FALSE;
    RsvgLength w{}, h{};
    RsvgRectangle viewBox{};
    rsvg_handle_get_intrinsic_dimensions(handle, &hasWidth, &w, &hasHeight, &h, &hasViewBox, &viewBox);
    // The viewBox wins when its sides are positive; a zero or negative one falls through to the
    // intrinsic size, which must also be finite because it becomes a divisor later.
    if (hasViewBox && viewBox.width > 0 && viewBox.height > 0) {
        width = viewBox.width;
        height = viewBox.height;
        return true;
    }
    return rsvg_handle_get_intrinsic_size_in_pixels(handle, &width, &height) && width > 0 && height > 0
        && std::isfinite(width) && std::isfinite(height);
}

} // namespace

bool SvgRenderer::looksLikeSvg(std::span<const std::uint8_t> bytes)
{
    // Only the first 4096 bytes are searched, so a longer preamble without an XML declaration
    // hides the <svg tag.
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), std::min<std::size_t>(bytes.size(), 4096));
    // Skips whitespace and the three bytes of a UTF-8 byte order mark.
    const auto start = text.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (start == std::string_view::npos || text[start] != '<')
        return false;
    return text.find("<svg") != std::string_view::npos || text.substr(start, 5) == "<?xml";
}

ImagePtr SvgRenderer::render(std::span<const std::uint8_t> bytes, int maxWidth, int maxHeight)
{
    // Multiplying in 64 bits keeps two large sides from overflowing before the comparison.
    if (maxWidth <= 0 || maxHeight <= 0 || std::uint64_t(maxWidth) * std::uint64_t(maxHeight) > maximumDecodedPixels
        || bytes.empty())
        return nullptr;
    GError* error = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(bytes.data(), bytes.size(), &error);
    if (!handle) {
        if (error)
            g_error_free(error);
        return nullptr;
    }
    double docWidth = 0, docHeight = 0;
    ImagePtr image;
    if (proportions(handle, docWidth, docHeight)) {
        // The tighter side decides: a 200 x 100 document in a 512 x 512 box gets min(2.56, 5.12) =
        // 2.56, so 512 x 256.
        const double factor = std::min(maxWidth / docWidth, maxHeight / docHeight);
        // A very thin document could round to zero: 1000 x 1 in a 100 x 100 box gives a height of
        // 0.1, raised to 1.
        const int width = std::clamp(int(std::lround(docWidth * factor)), 1, maxWidth);
        const int height = std::clamp(int(std::lround(docHeight * factor)), 1, maxHeight);
        // Zeroed words are transparent. Cairo borrows this buffer, so the surface must be flushed
        // and destroyed before the vector is moved into the image.
        std::vector<std::uint32_t> pixels(std::size_t(width) * std::size_t(height), 0);
        cairo_surface_t* surface = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                       CAIRO_FORMAT_ARGB32, width, height, width * 4);
        cairo_t* cr = cairo_create(surface);
        const RsvgRectangle viewport{0, 0, double(width), double(height)};
        const bool drawn = rsvg_handle_render_document(handle, cr, &viewport, &error);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        cairo_surface_destroy(surface);
        if (error)
            g_error_free(error);
        if (drawn)
            image = Image::make(width, height, std::move(pixels));
    }
    g_object_unref(handle);
    return image;
}

} // namespace graphics
