/*
 * Lays one picture out on a single PDF page and returns the file as bytes in memory. The picture's
 * shape decides the page's orientation, then the largest centred rectangle within the margins, and
 * cairo draws the pixels into it. Cairo hands the encoded file over in pieces, which are complete
 * only once the surface has been finished.
 */
#include "platform/graphics/PdfPage.hpp"

#include "platform/graphics/CairoHandles.hpp"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <memory>

namespace graphics {

namespace {

// Cairo calls this repeatedly with successive pieces of the file, so each is added at the end.
// `closure` is the byte vector that render() passes in.
cairo_status_t append(void* closure, const unsigned char* data, unsigned int length)
{
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(closure);
    bytes->insert(bytes->end(), data, data + length);
    return CAIRO_STATUS_SUCCESS;
}

// On success `error` is left untouched; it may be null when the caller wants no text.
bool failed(cairo_status_t status, std::string* error)
{
    if (status == CAIRO_STATUS_SUCCESS)
        return false;
    if (error)
        *error = cairo_status_to_string(status);
    return true;
}

} // namespace

foundation::Size PdfPage::pageSize(Paper paper, foundation::Size picture)
{
    const foundation::Size sheet = paperSize(paper);
    // A 300 x 200 picture on A4 gets a page of 841.89 x 595.276. A square one stays portrait.
    if (picture.width > picture.height)
        return {sheet.height, sheet.width};
    return sheet;
}

foundation::Rect PdfPage::pictureRect(foundation::Size page, foundation::Size picture)
{
    const double width = page.width - 2 * margin, height = page.height - 2 * margin;
    // Also keeps the divisions below away from a zero side.
    if (picture.isEmpty() || width <= 0 || height <= 0)
        return {};
    // The smaller ratio makes both sides fit: in a 500 x 700 area a 1000 x 700 picture has ratios
    // 0.5 and 1, and becomes 500 x 350. Small pictures are enlarged the same way.
    const double scale = std::min(width / picture.width, height / picture.height);
    const foundation::Size fitted{picture.width * scale, picture.height * scale};
    return {(page.width - fitted.width) / 2, (page.height - fitted.height) / 2, fitted.width, fitted.height};
}

std::optional<std::vector<std::uint8_t>> PdfPage::render(const Image& picture, Paper paper, std::string* error)
{
    if (picture.pixelWidth() <= 0 || picture.pixelHeight() <= 0 || picture.bitsPerComponent() != 8) {
        if (error)
            *error = "the picture is empty or not 8-bit";
        return std::nullopt;
    }
    const foundation::Size pixels{double(picture.pixelWidth()), double(picture.pixelHeight())};
    const foundation::Size page = pageSize(paper, pixels);
    const foundation::Rect placed = pictureRect(page, pixels);

    // Declared outside the block so that it outlives the surfaces, which can still write into it
    // while they are being destroyed, early returns included.
    std::vector<std::uint8_t> bytes;
    {
        CairoSurfacePtr pdf(cairo_pdf_surface_create_for_stream(append, &bytes, page.width, page.height));
        if (failed(cairo_surface_status(pdf.get()), error))
            return std::nullopt;
        cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_TITLE, "Paintpot");
        cairo_pdf_surface_set_metadata(pdf.get(), CAIRO_PDF_METADATA_CREATOR, "Paintpot");
        // Cairo only reads the pixels, which are premultiplied ARGB32 in the same layout.
        auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(picture.data()));
        CairoSurfacePtr image(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, picture.pixelWidth(),
                                                                  picture.pixelHeight(), picture.pixelWidth() * 4));
        if (failed(cairo_surface_status(image.get()), error))
            return std::nullopt;
        CairoPtr cr(cairo_create(pdf.get()));
        cairo_translate(cr.get(), placed.x(), placed.y());
        // After this one user unit is one picture pixel, so the image can be painted at (0, 0) in
        // its own size. Translating first keeps the offset in points; the other way round it would
        // be scaled too.
        cairo_scale(cr.get(), placed.width() / pixels.width, placed.height() / pixels.height);
        cairo_set_source_surface(cr.get(), image.get(), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr.get()), CAIRO_FILTER_GOOD);
        cairo_paint(cr.get());
        cairo_show_page(cr.get());
        // A cairo context keeps its first error and ignores later drawing, so one check covers all
        // the calls above.
        if (failed(cairo_status(cr.get()), error))
            return std::nullopt;
        cr.reset();
        // Finishing writes the rest of the file through `append`; the picture must outlive it.
        cairo_surface_finish(pdf.get());
        // Errors raised while the end of the file is written show up only now, so the earlier
        // checks do not replace this one.
        if (failed(cairo_surface_status(pdf.get()), error))
            return std::nullopt;
    }
    return bytes;
}

} // namespace graphics
