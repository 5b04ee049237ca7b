#include "platform/ui/views/Label.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/graphics/BitmapContextCairo.hpp"
#include "platform/ui/layers/CairoHandles.hpp"
#include "platform/ui/views/FontRegistry.hpp"
#include "platform/ui/views/Window.hpp"

#include <pango/pangocairo.h>

#include <cmath>
#include <map>
#include <memory>

namespace ui {

using foundation::Rect;
using foundation::Size;

namespace {

struct GObjectDeleter {
    void operator()(void* p) const { g_object_unref(p); }
};
struct FontDescriptionDeleter {
    void operator()(PangoFontDescription* d) const { pango_font_description_free(d); }
};
using LayoutPtr = std::unique_ptr<PangoLayout, GObjectDeleter>;

// A context for measuring text that will be drawn at `scale` device pixels per point, made on
// a small surface of its own. Line heights of some fonts do not scale exactly with the size in
// device pixels, so text is measured at the scale it is drawn at. Used on the main thread only.
cairo_t* measuringContext(double scale)
{
    static std::map<double, CairoPtr> contexts;
    auto& context = contexts[scale];
    if (!context) {
        FontRegistry::registerAppFonts();
        CairoSurfacePtr surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
        context.reset(cairo_create(surface.get()));
        cairo_scale(context.get(), scale, scale);
    }
    return context.get();
}

LayoutPtr makeLayout(cairo_t* cr, const std::string& text, const Font& font, TextAlignment alignment, int lines,
                     double width)
{
    FontRegistry::registerAppFonts();
    LayoutPtr layout(pango_cairo_create_layout(cr));
    // Hinted metrics round every advance to whole device pixels, which makes the same text a
    // few points wider or narrower at each scale. Unhinted advances scale exactly, so a screen
    // lays out alike at every scale.
    static const auto options = [] {
        cairo_font_options_t* o = cairo_font_options_create();
        cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(o, CAIRO_HINT_STYLE_NONE);
        return o;
    }();
    pango_cairo_context_set_font_options(pango_layout_get_context(layout.get()), options);
    pango_layout_context_changed(layout.get());
    std::unique_ptr<PangoFontDescription, FontDescriptionDeleter> desc(
        pango_font_description_from_string(FontRegistry::descriptionFor(font, text).c_str()));
    pango_layout_set_font_description(layout.get(), desc.get());
    pango_layout_set_text(layout.get(), text.c_str(), static_cast<int>(text.size()));
    if (width > 0) {
        pango_layout_set_width(layout.get(), static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout.get(), PANGO_WRAP_WORD_CHAR);
        pango_layout_set_ellipsize(layout.get(), PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout.get(), lines > 0 ? -lines : -1000);
    }
    static constexpr PangoAlignment aligns[]
        = {PANGO_ALIGN_LEFT, PANGO_ALIGN_CENTER, PANGO_ALIGN_RIGHT, PANGO_ALIGN_LEFT};
    pango_layout_set_alignment(layout.get(), aligns[static_cast<int>(alignment)]);
    return layout;
}

Size measure(PangoLayout* layout)
{
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {std::ceil(logical.width / double(PANGO_SCALE)), std::ceil(logical.height / double(PANGO_SCALE))};
}

} // namespace

Label::Label()
{
    // Text only shows; touches on it belong to whatever lies behind.
    userInteractionEnabled = false;
    setDrawsContent(true);
    setContentMode(ContentMode::Redraw);
}

Label::Label(const Rect& frame) : Label()
{
    setFrame(frame);
}

void Label::changed()
{
    setNeedsDisplay();
    if (superview())
        superview()->setNeedsLayout();
}

void Label::setText(const std::string& text)
{
    if (text_ == text)
        return;
    text_ = text;
    changed();
}

void Label::setFont(const Font& font)
{
    font_ = font;
    changed();
}

void Label::setTextColor(const foundation::Color& color)
{
    textColor_ = color;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    alignment_ = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    lines_ = lines;
    changed();
}

double Label::drawingScale() const
{
    if (const Window* w = window())
        return w->scale();
    return foundation::Screen::mainScale();
}

Size Label::intrinsicContentSize() const
{
    if (text_.empty())
        return {0, 0};
    auto layout = makeLayout(measuringContext(drawingScale()), text_, font_, alignment_, lines_, -1);
    return measure(layout.get());
}

Size Label::sizeThatFits(Size size) const
{
    if (text_.empty())
        return {0, 0};
    double width = lines_ == 1 ? -1 : size.width;
    auto layout = makeLayout(measuringContext(drawingScale()), text_, font_, alignment_, lines_, width);
    return measure(layout.get());
}

void Label::drawRect(const Rect&)
{
    graphics::BitmapContext* context = currentContext();
    truncated_ = false;
    if (!context || text_.empty())
        return;
    cairo_t* cr = graphics::cairo(*context);
    Rect b = bounds();
    auto layout = makeLayout(cr, text_, font_, alignment_, lines_, b.width());
    truncated_ = pango_layout_is_ellipsized(layout.get());
    Size size = measure(layout.get());
    cairo_save(cr);
    // Text sits in the middle of the label's height, as a single line of a button title does.
    cairo_move_to(cr, b.minX(), b.minY() + std::round((b.height() - size.height) / 2));
    cairo_set_source_rgba(cr, textColor_.red, textColor_.green, textColor_.blue, textColor_.alpha);
    pango_cairo_show_layout(cr, layout.get());
    cairo_restore(cr);
    cairo_surface_flush(cairo_get_target(cr));
}

} // namespace ui
