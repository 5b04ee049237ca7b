#include "platform/ui/layers/LayerRenderer.hpp"

#include "platform/dispatch/GlobalQueue.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/PathCairo.hpp"
#include "platform/ui/layers/LayerBacking.hpp"
#include "platform/ui/layers/SurfacePool.hpp"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace ui {

using foundation::Rect;

CairoSurfacePtr surfaceForImage(const graphics::Image& image)
{
    auto* data = reinterpret_cast<unsigned char*>(const_cast<std::uint32_t*>(image.data()));
    return CairoSurfacePtr(cairo_image_surface_create_for_data(data, CAIRO_FORMAT_ARGB32, image.pixelWidth(),
                                                               image.pixelHeight(), image.pixelWidth() * 4));
}

void addRoundedRect(cairo_t* cr, const Rect& r, double radius)
{
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) {
        cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
        return;
    }
    double x0 = r.minX(), y0 = r.minY(), x1 = r.maxX(), y1 = r.maxY();
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1 - radius, y0 + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x1 - radius, y1 - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x0 + radius, y1 - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x0 + radius, y0 + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

static void setColor(cairo_t* cr, const foundation::Color& c, double alpha = 1)
{
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * alpha);
}

// Where an image of `imageSize` points goes inside `bounds` for a gravity.
static Rect placeContents(ContentsGravity g, const Rect& bounds, foundation::Size imageSize)
{
    double w = imageSize.width, h = imageSize.height;
    switch (g) {
    case ContentsGravity::Resize:
        return bounds;
    case ContentsGravity::ResizeAspect:
    case ContentsGravity::ResizeAspectFill: {
        if (w <= 0 || h <= 0)
            return bounds;
        double sx = bounds.width() / w, sy = bounds.height() / h;
        double s = g == ContentsGravity::ResizeAspect ? std::min(sx, sy) : std::max(sx, sy);
        return {bounds.midX() - w * s / 2, bounds.midY() - h * s / 2, w * s, h * s};
    }
    case ContentsGravity::Center:
        return {bounds.midX() - w / 2, bounds.midY() - h / 2, w, h};
    case ContentsGravity::Top:
        return {bounds.midX() - w / 2, bounds.minY(), w, h};
    case ContentsGravity::Bottom:
        return {bounds.midX() - w / 2, bounds.maxY() - h, w, h};
    case ContentsGravity::Left:
        return {bounds.minX(), bounds.midY() - h / 2, w, h};
    case ContentsGravity::Right:
        return {bounds.maxX() - w, bounds.midY() - h / 2, w, h};
    case ContentsGravity::TopLeft:
        return {bounds.minX(), bounds.minY(), w, h};
    }
    return bounds;
}

// Paints the current source everywhere the clip allows, at `alpha` unless it is 1.
static void paintSource(cairo_t* cr, cairo_operator_t op, double alpha)
{
    cairo_set_operator(cr, op);
    if (alpha >= 1)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha);
}

static void paintImage(cairo_t* cr, cairo_surface_t* surface, int pw, int ph, const Rect& into, cairo_operator_t op,
                       double alpha)
{
    if (into.isEmpty() || pw <= 0 || ph <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, into.minX(), into.minY(), into.width(), into.height());
    cairo_clip(cr);
    cairo_translate(cr, into.minX(), into.minY());
    cairo_scale(cr, into.width() / pw, into.height() / ph);
    cairo_set_source_surface(cr, surface, 0, 0);
    cairo_pattern_t* pattern = cairo_get_source(cr);
    // Bilinear keeps scaled pictures smooth at a cost we can afford every frame; padding the
    // edges stops the border pixels from fading into transparency.
    cairo_pattern_set_filter(pattern, CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(pattern, CAIRO_EXTEND_PAD);
    paintSource(cr, op, alpha);
    cairo_restore(cr);
}

namespace {

// Images smaller than this paint fast enough straight from their own pixels.
constexpr long long smallestResampledImage = 512 * 512;
// Copies bigger than this are not kept (a picture zoomed in far): straight painting of what the
// clip shows costs less than the memory of a copy several times the screen. A full-screen
// picture at 3840 x 2160 fits.
constexpr long long largestResampledCopy = 3840LL * 2400;

// `cr`'s matrix when it places a big image into `into` without rotating or mirroring it;
// nothing otherwise.
std::optional<cairo_matrix_t> unrotatedMatrixForBigImage(cairo_t* cr, const Rect& into, const graphics::Image& image)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0 || into.isEmpty()
        || static_cast<long long>(image.pixelWidth()) * image.pixelHeight() < smallestResampledImage)
        return std::nullopt;
    return m;
}

// Where `into` (user space) puts an image in device pixels, when the image is shrunk or
// enlarged by an unrotated transform and big enough for a resampled copy to pay; nothing
// otherwise.
std::optional<ContentsPlacement> devicePlacement(cairo_t* cr, const Rect& into, const graphics::Image& image)
{
    const auto matrix = unrotatedMatrixForBigImage(cr, into, image);
    if (!matrix)
        return std::nullopt;
    const cairo_matrix_t& m = *matrix;
    const int pw = image.pixelWidth(), ph = image.pixelHeight();
    const double dw = m.xx * into.width(), dh = m.yy * into.height();
    ContentsPlacement p;
    p.scaleX = dw / pw;
    p.scaleY = dh / ph;
    // At one device pixel per image pixel, the image is its own best copy.
    if (std::abs(p.scaleX - 1) < 0.001 && std::abs(p.scaleY - 1) < 0.001)
        return std::nullopt;
    p.originX = static_cast<int>(std::lround(m.xx * into.minX() + m.x0));
    p.originY = static_cast<int>(std::lround(m.yy * into.minY() + m.y0));
    p.width = static_cast<int>(std::ceil(dw)) + 2;
    p.height = static_cast<int>(std::ceil(dh)) + 2;
    if (static_cast<long long>(p.width) * p.height > largestResampledCopy)
        return std::nullopt;
    return p;
}

// The device pixel where `into` puts the image's top left corner, rounded, when a big image is
// shown at one device pixel per image pixel by an unrotated transform; nothing otherwise.
std::optional<std::pair<int, int>> wholePixelOrigin(cairo_t* cr, const Rect& into, const graphics::Image& image)
{
    const auto matrix = unrotatedMatrixForBigImage(cr, into, image);
    if (!matrix)
        return std::nullopt;
    const cairo_matrix_t& m = *matrix;
    const int pw = image.pixelWidth(), ph = image.pixelHeight();
    if (std::abs(m.xx * into.width() / pw - 1) >= 0.001 || std::abs(m.yy * into.height() / ph - 1) >= 0.001)
        return std::nullopt;
    return std::pair<int, int>(static_cast<int>(std::lround(m.xx * into.minX() + m.x0)),
                               static_cast<int>(std::lround(m.yy * into.minY() + m.y0)));
}

// Sets the source for painting the image at its placement in device space (the caller has set
// the identity matrix): the image itself, scaled from the placement's origin and padded.
void setStraightSource(cairo_t* cr, cairo_surface_t* image, const ContentsPlacement& p, double originX, double originY)
{
    cairo_translate(cr, originX, originY);
    cairo_scale(cr, p.scaleX, p.scaleY);
    cairo_set_source_surface(cr, image, 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
}

// Runs `band(i)` for every i below `bands`: background workers take bands and the caller takes
// whatever band no worker has started yet, so a busy queue only makes it slower, never stuck.
// Returns once every band is done.
void runInBands(int bands, const std::function<void(int)>& band)
{
    if (bands <= 1) {
        band(0);
        return;
    }
    struct Work {
        std::function<void(int)> band;
        int bands = 0;
        std::atomic<int> next{0};
        std::mutex mutex;
        std::condition_variable finished;
        int done = 0;
        void run()
        {
            for (int i = next.fetch_add(1); i < bands; i = next.fetch_add(1)) {
                band(i);
                std::lock_guard<std::mutex> lock(mutex);
                if (++done == bands)
                    finished.notify_all();
            }
        }
    };
    auto work = std::make_shared<Work>();
    work->band = band;
    work->bands = bands;
    for (int i = 1; i < bands; ++i)
        dispatch::GlobalQueue::shared().async([work] { work->run(); });
    work->run();
    std::unique_lock<std::mutex> lock(work->mutex);
    work->finished.wait(lock, [&] { return work->done == work->bands; });
}

// Copies bigger than this are resampled in bands on several threads: a full-screen picture at
// 4K is tens of milliseconds of bilinear filtering on one core, a frame or two of stutter.
constexpr long long smallestBandedResample = 1024 * 1024;
constexpr int resampleBands = 4;

// Paints the image at its placement into `area` (the copy's pixels) of the copy `target`, which
// has a border of one padded pixel all round, so it covers the image's rectangle wherever
// rounding put the origin. A big area is cut into bands of rows, each drawn through a cairo
// surface of its own over the copy's rows: background workers take bands, and the main thread
// takes whatever band no worker has started yet, so a busy queue only makes it slower, never
// stuck; it returns once every band is drawn.
void paintResampled(cairo_surface_t* target, const graphics::ImagePtr& image, const ContentsPlacement& p,
                    const Rect& area)
{
    cairo_surface_flush(target);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target);
    const int width = cairo_image_surface_get_width(target), height = cairo_image_surface_get_height(target);
    const int top = std::max(0, static_cast<int>(std::floor(area.minY())));
    const int bottom = std::min(height, static_cast<int>(std::ceil(area.maxY())));
    if (bottom <= top)
        return;
    const int bands
        = static_cast<long long>(area.width()) * (bottom - top) >= smallestBandedResample ? resampleBands : 1;
    const int rows = bottom - top;
    runInBands(bands, [&](int i) {
        const int y0 = top + rows * i / bands, y1 = top + rows * (i + 1) / bands;
        CairoSurfacePtr band(
            cairo_image_surface_create_for_data(data + static_cast<std::size_t>(y0) * static_cast<std::size_t>(stride),
                                                CAIRO_FORMAT_ARGB32, width, y1 - y0, stride));
        CairoSurfacePtr source = surfaceForImage(*image);
        CairoPtr cr(cairo_create(band.get()));
        cairo_rectangle(cr.get(), area.minX(), area.minY() - y0, area.width(), area.height());
        cairo_clip(cr.get());
        setStraightSource(cr.get(), source.get(), p, 1, 1 - y0);
        cairo_set_operator(cr.get(), CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr.get());
        cr.reset();
        cairo_surface_flush(band.get());
    });
    cairo_surface_mark_dirty(target);
}

void resample(Layer::SurfaceCache& cache, Layer::SurfaceCache::Entry& e, const ContentsPlacement& p)
{
    CairoSurfacePtr target;
    auto fits = [&](const CairoSurfacePtr& s) {
        return s && cairo_image_surface_get_width(s.get()) == p.width
            && cairo_image_surface_get_height(s.get()) == p.height;
    };
    if (fits(e.resampled))
        target = std::move(e.resampled);
    else if (fits(cache.spare))
        target = std::move(cache.spare);
    else
        target = SurfacePool::shared().take(p.width, p.height);
    e.resampled.reset();
    paintResampled(target.get(), e.image, p, Rect(0, 0, p.width, p.height));
    e.resampled = std::move(target);
    e.placement = p;
    e.stale.reset();
}

// Brings the resampled copy up to date inside the image pixels that changed since it was made.
void refreshStale(Layer::SurfaceCache::Entry& e)
{
    const ContentsPlacement& p = e.placement;
    const foundation::Rect& r = *e.stale;
    // The copy's pixel (x, y) shows the image at ((x - 1) / scaleX, (y - 1) / scaleY); bilinear
    // sampling reaches one image pixel further.
    const double left = std::floor((r.minX() - 1) * p.scaleX) + 1, top = std::floor((r.minY() - 1) * p.scaleY) + 1;
    const double right = std::ceil((r.maxX() + 1) * p.scaleX) + 1, bottom = std::ceil((r.maxY() + 1) * p.scaleY) + 1;
    paintResampled(e.resampled.get(), e.image, p, Rect(left, top, right - left, bottom - top));
    e.stale.reset();
}

// Paints a cached contents image into `into`. A big image shrunk or enlarged lands on whole device pixels
// (half a pixel is invisible, and a slide or scroll by parts of pixels then keeps its copy); it
// paints from its resampled copy when it has one at this scale, making one on the layer's first
// draw or when the scale repeats that of the last draw (a zoom in progress changes it every
// frame), else straight. Where the contents change every frame, a new image is copied only
// once it is painted a second time.
void paintCached(cairo_t* cr, Layer::SurfaceCache& cache, Layer::SurfaceCache::Entry& e, const Rect& into,
                 cairo_operator_t op, double alpha)
{
    const graphics::Image& image = *e.image;
    std::optional<ContentsPlacement> p = devicePlacement(cr, into, image);
    if (!p) {
        if (auto origin = wholePixelOrigin(cr, into, image)) {
            // One device pixel per image pixel: the image lands on whole pixels and is copied
            // as it is, where filtering it at a part-pixel offset (a slide) costs several
            // milliseconds a frame for a big one and only blurs it.
            cairo_save(cr);
            cairo_rectangle(cr, into.minX(), into.minY(), into.width(), into.height());
            cairo_clip(cr);
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, e.surface.get(), origin->first, origin->second);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
            paintSource(cr, op, alpha);
            cairo_restore(cr);
            return;
        }
        paintImage(cr, e.surface.get(), image.pixelWidth(), image.pixelHeight(), into, op, alpha);
        return;
    }
    // Nothing of it shows (a screen sliding in from beyond the window's edge): no copy is made
    // for it yet, and nothing is painted.
    double clipX0 = 0, clipY0 = 0, clipX1 = 0, clipY1 = 0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &clipX0, &clipY0, &clipX1, &clipY1);
    cairo_restore(cr);
    if (Rect(clipX0, clipY0, clipX1 - clipX0, clipY1 - clipY0)
            .intersection(Rect(p->originX - 1, p->originY - 1, p->width, p->height))
            .isEmpty())
        return;
    const bool worthACopy = !(cache.fleeting && e.draws == 0);
    ++e.draws;
    bool copied = e.resampled && e.placement.resamplesLike(*p);
    if (copied && e.stale)
        refreshStale(e);
    if (!copied && worthACopy && (!cache.lastPlacement || cache.lastPlacement->resamplesLike(*p))) {
        resample(cache, e, *p);
        copied = true;
    }
    cache.lastPlacement = p;
    cairo_save(cr);
    cairo_rectangle(cr, into.minX(), into.minY(), into.width(), into.height());
    cairo_clip(cr);
    cairo_identity_matrix(cr);
    if (copied) {
        cairo_set_source_surface(cr, e.resampled.get(), p->originX - 1, p->originY - 1);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    } else {
        setStraightSource(cr, e.surface.get(), *p, p->originX, p->originY);
    }
    paintSource(cr, op, alpha);
    cairo_restore(cr);
}

// A contents image as whole device pixels: the surface whose pixel (0, 0) lands on device pixel
// (x, y), and the device pixels the image covers.
struct PixelSource {
    cairo_surface_t* surface = nullptr;
    int x = 0, y = 0;
    Rect covered;
};

// The image as whole pixels when it is painted so: shown at 1:1 on whole pixels, or from a
// resampled copy it already has at this scale, and `into` lands on whole device pixels. Nothing
// otherwise (the caller paints it the usual way, which makes a copy when one pays).
std::optional<PixelSource> wholePixelSource(cairo_t* cr, Layer::SurfaceCache& cache, Layer::SurfaceCache::Entry& e,
                                            const Rect& into)
{
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const double x0 = m.xx * into.minX() + m.x0, y0 = m.yy * into.minY() + m.y0;
    const double x1 = m.xx * into.maxX() + m.x0, y1 = m.yy * into.maxY() + m.y0;
    auto whole = [](double v) { return std::abs(v - std::round(v)) < 1e-6; };
    if (!whole(x0) || !whole(y0) || !whole(x1) || !whole(y1))
        return std::nullopt;
    const Rect device(std::round(x0), std::round(y0), std::round(x1) - std::round(x0), std::round(y1) - std::round(y0));
    if (auto p = devicePlacement(cr, into, *e.image)) {
        if (!e.resampled || !e.placement.resamplesLike(*p))
            return std::nullopt;
        if (e.stale)
            refreshStale(e);
        cache.lastPlacement = p;
        ++e.draws;
        return PixelSource{e.resampled.get(), p->originX - 1, p->originY - 1, device};
    }
    if (auto origin = wholePixelOrigin(cr, into, *e.image))
        return PixelSource{e.surface.get(), origin->first, origin->second, device};
    return std::nullopt;
}

// Rectangles of rows blended on several threads past this many pixels: a fill's cross-fade over
// a whole picture at 3x is millions of pixels every frame of the fade.
constexpr long long smallestBandedBlend = 256 * 1024;
constexpr int blendBands = 4;

// Paints the cross-fade of two opaque images placed alike, both as whole pixels. The two are
// mixed by the fade's progress into the cache's mix image, on several threads for a big area;
// where they agree (all of a fill's box outside its region) the pixel is only copied. The mix is
// then painted as one opaque image. Cairo would paint the start and then blend the end over it,
// both through the clip, on one core. Returns false, having painted nothing, when the two are
// not placed alike.
bool paintFadeAsPixels(cairo_t* cr, Layer::SurfaceCache& cache, const PixelSource& from, const PixelSource& to,
                       double progress)
{
    if (from.covered != to.covered)
        return false;
    double cx0 = 0, cy0 = 0, cx1 = 0, cy1 = 0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &cx0, &cy0, &cx1, &cy1);
    cairo_restore(cr);
    const Rect wanted = Rect(cx0, cy0, cx1 - cx0, cy1 - cy0).integral().intersection(from.covered);
    if (wanted.isEmpty())
        return true;
    auto extent = [](const PixelSource& p) {
        return Rect(p.x, p.y, cairo_image_surface_get_width(p.surface), cairo_image_surface_get_height(p.surface));
    };
    const Rect area = wanted.intersection(extent(from)).intersection(extent(to));
    if (area != wanted)
        return false;
    const int mixWidth = static_cast<int>(from.covered.width()), mixHeight = static_cast<int>(from.covered.height());
    if (!cache.mixed || cairo_image_surface_get_width(cache.mixed.get()) != mixWidth
        || cairo_image_surface_get_height(cache.mixed.get()) != mixHeight)
        cache.mixed = SurfacePool::shared().take(mixWidth, mixHeight);
    if (cairo_surface_status(cache.mixed.get()) != CAIRO_STATUS_SUCCESS) {
        cache.mixed.reset();
        return false;
    }
    cairo_surface_t* mixed = cache.mixed.get();
    cairo_surface_flush(mixed);
    cairo_surface_flush(from.surface);
    cairo_surface_flush(to.surface);
    auto* out = cairo_image_surface_get_data(mixed);
    const int outStride = cairo_image_surface_get_stride(mixed);
    const auto* a = cairo_image_surface_get_data(from.surface);
    const auto* b = cairo_image_surface_get_data(to.surface);
    const int aStride = cairo_image_surface_get_stride(from.surface);
    const int bStride = cairo_image_surface_get_stride(to.surface);
    const auto mix = static_cast<std::uint32_t>(std::lround(std::clamp(progress, 0.0, 1.0) * 256));
    const int x0 = static_cast<int>(area.minX()), y0 = static_cast<int>(area.minY());
    const int width = static_cast<int>(area.width()), height = static_cast<int>(area.height());
    const int originX = static_cast<int>(from.covered.minX()), originY = static_cast<int>(from.covered.minY());
    const int bands = static_cast<long long>(width) * height >= smallestBandedBlend ? blendBands : 1;
    runInBands(bands, [&](int band) {
        for (int y = y0 + height * band / bands; y < y0 + height * (band + 1) / bands; ++y) {
            auto* o = reinterpret_cast<std::uint32_t*>(out + static_cast<std::ptrdiff_t>(y - originY) * outStride)
                + (x0 - originX);
            const auto* s
                = reinterpret_cast<const std::uint32_t*>(a + static_cast<std::ptrdiff_t>(y - from.y) * aStride)
                + (x0 - from.x);
            const auto* t = reinterpret_cast<const std::uint32_t*>(b + static_cast<std::ptrdiff_t>(y - to.y) * bStride)
                + (x0 - to.x);
            for (int x = 0; x < width; ++x) {
                const std::uint32_t p = s[x], q = t[x];
                if (p == q) {
                    o[x] = p;
                    continue;
                }
                // Two channels at a time: red and blue, then alpha and green.
                const std::uint32_t rb = ((p & 0x00ff00ffu) * (256 - mix) + (q & 0x00ff00ffu) * mix) >> 8;
                const std::uint32_t ag = (((p >> 8) & 0x00ff00ffu) * (256 - mix) + ((q >> 8) & 0x00ff00ffu) * mix) >> 8;
                o[x] = (rb & 0x00ff00ffu) | ((ag & 0x00ff00ffu) << 8);
            }
        }
    });
    cairo_surface_mark_dirty(mixed);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, area.minX(), area.minY(), area.width(), area.height());
    cairo_clip(cr);
    cairo_set_source_surface(cr, mixed, originX, originY);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
    return true;
}

// Paints an image placed on whole device pixels at an opacity straight into the frame, in bands
// of rows on several threads when it is big: a full-screen view fading out at 4K is milliseconds
// of blending on one core every frame. Each band is the same paint through the same clip as the
// single paint would be, so the pixels are the same. Returns false, having painted nothing,
// where that cannot be done: a small image, a group being drawn, or a clip that is not made of
// whole-pixel rectangles (a rounded corner).
bool paintWithAlphaInBands(cairo_t* cr, cairo_surface_t* image, int x, int y, double alpha)
{
    const int width = cairo_image_surface_get_width(image), height = cairo_image_surface_get_height(image);
    if (static_cast<long long>(width) * height < smallestBandedBlend
        || cairo_image_surface_get_format(image) != CAIRO_FORMAT_ARGB32)
        return false;
    cairo_surface_t* target = cairo_get_group_target(cr);
    if (target != cairo_get_target(cr) || cairo_surface_get_type(target) != CAIRO_SURFACE_TYPE_IMAGE
        || cairo_image_surface_get_format(target) != CAIRO_FORMAT_ARGB32)
        return false;
    double offsetX = 0, offsetY = 0, scaleX = 1, scaleY = 1;
    cairo_surface_get_device_offset(target, &offsetX, &offsetY);
    cairo_surface_get_device_scale(target, &scaleX, &scaleY);
    if (offsetX != 0 || offsetY != 0 || scaleX != 1 || scaleY != 1)
        return false;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    std::unique_ptr<cairo_rectangle_list_t, decltype(&cairo_rectangle_list_destroy)> clip(
        cairo_copy_clip_rectangle_list(cr), cairo_rectangle_list_destroy);
    cairo_restore(cr);
    if (!clip || clip->status != CAIRO_STATUS_SUCCESS)
        return false;
    const Rect placed(x, y, width, height);
    const Rect frame(0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target));
    auto whole = [](double v) { return std::abs(v - std::round(v)) <= 1e-9; };
    std::vector<Rect> parts;
    Rect box;
    for (int i = 0; i < clip->num_rectangles; ++i) {
        const cairo_rectangle_t& c = clip->rectangles[i];
        if (!whole(c.x) || !whole(c.y) || !whole(c.width) || !whole(c.height))
            return false;
        const Rect part = Rect(c.x, c.y, c.width, c.height).intersection(placed).intersection(frame);
        if (part.isEmpty())
            continue;
        parts.push_back(part);
        box = box.isEmpty() ? part : box.united(part);
    }
    if (parts.empty())
        return true;
    const cairo_operator_t op = cairo_get_operator(cr);
    cairo_surface_flush(target);
    cairo_surface_flush(image);
    unsigned char* data = cairo_image_surface_get_data(target);
    const int stride = cairo_image_surface_get_stride(target), targetWidth = cairo_image_surface_get_width(target);
    unsigned char* imageData = cairo_image_surface_get_data(image);
    const int imageStride = cairo_image_surface_get_stride(image);
    const int top = static_cast<int>(box.minY()), rows = static_cast<int>(box.height());
    runInBands(blendBands, [&](int band) {
        const int y0 = top + rows * band / blendBands, y1 = top + rows * (band + 1) / blendBands;
        if (y1 <= y0)
            return;
        // Every band has its own cairo surfaces over the shared pixels: cairo's and pixman's
        // reference counts on one surface are not safe across threads.
        CairoSurfacePtr rowsOf(cairo_image_surface_create_for_data(data + static_cast<std::ptrdiff_t>(y0) * stride,
                                                                   CAIRO_FORMAT_ARGB32, targetWidth, y1 - y0, stride));
        CairoSurfacePtr source(
            cairo_image_surface_create_for_data(imageData, CAIRO_FORMAT_ARGB32, width, height, imageStride));
        CairoPtr c(cairo_create(rowsOf.get()));
        for (const Rect& p : parts)
            cairo_rectangle(c.get(), p.minX(), p.minY() - y0, p.width(), p.height());
        cairo_clip(c.get());
        cairo_set_operator(c.get(), op);
        cairo_set_source_surface(c.get(), source.get(), x, y - y0);
        cairo_paint_with_alpha(c.get(), alpha);
        c.reset();
        cairo_surface_flush(rowsOf.get());
    });
    cairo_surface_mark_dirty(target);
    return true;
}

Layer::SurfaceCache::Entry& cacheEntry(Layer& layer, const graphics::ImagePtr& image)
{
    if (!layer.surfaceCache())
        layer.setSurfaceCache(std::make_unique<Layer::SurfaceCache>());
    Layer::SurfaceCache& cache = *layer.surfaceCache();
    if (auto* e = cache.find(image.get()))
        return *e;
    cache.entries.push_back({image, surfaceForImage(*image), nullptr, {}, std::nullopt, 0});
    return cache.entries.back();
}

} // namespace

void LayerRenderer::drawContents(cairo_t* cr, Layer& layer, const LayerState& s, double alpha)
{
    const auto& fade = layer.contentsFade();
    // While a cross-fade runs it shows its own end image, whatever the model holds.
    const auto& image = fade && fade->to ? fade->to : layer.contents();
    const bool fading = fade && fade->from && fade->progress < 1;
    if (!image && !fading)
        return;
    if (layer.surfaceCache()) {
        layer.surfaceCache()->keepOnly(image.get(), fading ? fade->from.get() : nullptr);
        if (!fading)
            layer.surfaceCache()->mixed.reset();
    }
    auto place = [&](const graphics::Image& i) { return placeContents(layer.contentsGravity(), s.bounds, i.size()); };
    if (fading) {
        cacheEntry(layer, fade->from);
        if (image)
            cacheEntry(layer, image);
        // Looked up after both are added, since adding may move the entries.
        auto& cache = *layer.surfaceCache();
        auto& from = *cache.find(fade->from.get());
        auto* to = image ? cache.find(image.get()) : nullptr;
        if (to && alpha >= 1 && fade->from->isOpaque() && image->isOpaque()) {
            auto fromPixels = wholePixelSource(cr, cache, from, place(*fade->from));
            auto toPixels = fromPixels ? wholePixelSource(cr, cache, *to, place(*image)) : std::nullopt;
            if (toPixels && paintFadeAsPixels(cr, cache, *fromPixels, *toPixels, fade->progress))
                return;
            // Over an opaque start, the end image at a partial alpha is exactly the mix of the two.
            paintCached(cr, cache, from, place(*fade->from), CAIRO_OPERATOR_OVER, 1);
            paintCached(cr, cache, *to, place(*image), CAIRO_OPERATOR_OVER, fade->progress);
            return;
        }
        // Otherwise the old image, then the new one interpolated over it (SOURCE with a partial
        // alpha mixes rather than covers), inside a group so only these two mix.
        cairo_push_group(cr);
        paintCached(cr, cache, from, place(*fade->from), CAIRO_OPERATOR_OVER, 1);
        if (to)
            paintCached(cr, cache, *to, place(*image), CAIRO_OPERATOR_SOURCE, fade->progress);
        cairo_pop_group_to_source(cr);
        cairo_paint_with_alpha(cr, alpha);
        return;
    }
    auto& entry = cacheEntry(layer, image);
    paintCached(cr, *layer.surfaceCache(), entry, place(*image), CAIRO_OPERATOR_OVER, alpha);
}

namespace {

// A backing store wider or taller than this many device pixels covers only what is on screen
// and some way around it: cairo makes no image over 32767 pixels a side, and a long text backed
// whole would cost tens of megabytes.
constexpr int maxBackingSide = 4096;

int devicePixels(double points, double scale)
{
    return static_cast<int>(std::ceil(points * scale - 1e-6));
}

// The stretch of [boundLo, boundHi) that a windowed backing covers along one axis: at least
// `side` points, or all of [lo, hi) if that is longer, centred on it, starting on a device pixel.
std::pair<double, double> window(double lo, double hi, double boundLo, double boundHi, double side, double scale)
{
    double length = std::min(boundHi - boundLo, std::max(hi - lo, side));
    double start = std::clamp((lo + hi - length) / 2, boundLo, boundHi - length);
    start = std::max(boundLo, std::floor(start * scale) / scale);
    return {start, std::min(length + 1 / scale, boundHi - start)};
}

bool covers(const Rect& outer, const Rect& inner)
{
    return inner.minX() >= outer.minX() && inner.maxX() <= outer.maxX() && inner.minY() >= outer.minY()
        && inner.maxY() <= outer.maxY();
}

} // namespace

void LayerRenderer::updateBacking(cairo_t* cr, Layer& layer)
{
    const Rect& b = layer.presentation().bounds;
    Layer::Backing* backing = layer.backing();
    Rect area = b;
    if (devicePixels(b.width(), scale_) > maxBackingSide || devicePixels(b.height(), scale_) > maxBackingSide) {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
        Rect visible = Rect(x1, y1, x2 - x1, y2 - y1).intersection(b);
        if (visible.isEmpty())
            return;
        if (backing && backing->scale == scale_ && !layer.needsDisplay() && covers(backing->area, visible))
            return;
        double side = (maxBackingSide - 1) / scale_; // leaves room for the pixel of rounding
        auto [x, width] = window(visible.minX(), visible.maxX(), b.minX(), b.maxX(), side, scale_);
        auto [y, height] = window(visible.minY(), visible.maxY(), b.minY(), b.maxY(), side, scale_);
        area = {x, y, width, height};
    }
    int w = devicePixels(area.width(), scale_);
    int h = devicePixels(area.height(), scale_);
    bool sameSize = backing && backing->width == w && backing->height == h && backing->scale == scale_;
    if (sameSize && backing->area == area && !layer.needsDisplay())
        return;
    layer.clearNeedsDisplay();
    if (w <= 0 || h <= 0) {
        layer.setBacking(nullptr);
        return;
    }
    if (!sameSize) {
        auto fresh = std::make_unique<Layer::Backing>();
        fresh->surface.reset(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h));
        if (cairo_surface_status(fresh->surface.get()) != CAIRO_STATUS_SUCCESS) {
            // Out of memory: the layer shows nothing rather than drawing through a dead image.
            foundation::log("Cannot make a " + std::to_string(w) + " x " + std::to_string(h)
                            + " image to draw a layer in");
            layer.setBacking(nullptr);
            return;
        }
        fresh->width = w;
        fresh->height = h;
        fresh->scale = scale_;
        layer.setBacking(std::move(fresh));
        backing = layer.backing();
    }
    backing->area = area;
    cairo_surface_t* surface = backing->surface.get();
    cairo_surface_flush(surface);
    auto* data = reinterpret_cast<std::uint32_t*>(cairo_image_surface_get_data(surface));
    std::fill(data, data + static_cast<std::size_t>(w) * h, 0u);
    layer.delegate()->drawLayer(layer, data, w, h, scale_, area);
    cairo_surface_mark_dirty(surface);
}

namespace {

// The clip's extents in device pixels, whole pixels.
Rect clipDeviceRect(cairo_t* cr)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    return Rect(x1, y1, x2 - x1, y2 - y1).integral();
}

// Narrows the clip to a rectangle in device pixels.
void clipToDeviceRect(cairo_t* cr, const Rect& r)
{
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, r.minX(), r.minY(), r.width(), r.height());
    cairo_set_matrix(cr, &saved);
    cairo_clip(cr);
}

// The whole device pixels a sublayer covers with opaque paint, whatever it holds: its bounds
// filled with an opaque background, square, at full opacity, unmasked and not rotated. None for
// any other layer.
std::optional<Rect> opaqueCover(cairo_t* cr, const Layer& sub)
{
    const LayerState& s = sub.presentation();
    if (sub.isHidden() || s.opacity < opaqueOpacity || !s.backgroundColor || s.backgroundColor->alpha < 1
        || sub.cornerRadius() > 0 || sub.mask() || s.bounds.isEmpty())
        return std::nullopt;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const foundation::AffineTransform t = sub.transformToSuperlayer();
    const cairo_matrix_t local{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_matrix_t device;
    cairo_matrix_multiply(&device, &local, &m);
    if (device.xy != 0 || device.yx != 0)
        return std::nullopt;
    double x0 = s.bounds.minX(), y0 = s.bounds.minY(), x1 = s.bounds.maxX(), y1 = s.bounds.maxY();
    cairo_matrix_transform_point(&device, &x0, &y0);
    cairo_matrix_transform_point(&device, &x1, &y1);
    // Only pixels it covers whole: its anti-aliased edges let what is under them show.
    const double left = std::ceil(std::min(x0, x1) - 1e-6), right = std::floor(std::max(x0, x1) + 1e-6);
    const double top = std::ceil(std::min(y0, y1) - 1e-6), bottom = std::floor(std::max(y0, y1) + 1e-6);
    if (right <= left || bottom <= top)
        return std::nullopt;
    return Rect(left, top, right - left, bottom - top);
}

} // namespace

// What of `box` lies outside `cover`, when that is one rectangle (cover takes all of box, or a
// strip off one of its sides); else all of box, which is then drawn whole.
Rect uncoveredPart(const Rect& box, const Rect& cover)
{
    const Rect overlap = box.intersection(cover);
    if (overlap.isEmpty())
        return box;
    const bool fullWidth = overlap.minX() <= box.minX() && overlap.maxX() >= box.maxX();
    const bool fullHeight = overlap.minY() <= box.minY() && overlap.maxY() >= box.maxY();
    if (fullWidth && fullHeight)
        return Rect();
    if (fullHeight && overlap.minX() <= box.minX())
        return Rect(overlap.maxX(), box.minY(), box.maxX() - overlap.maxX(), box.height());
    if (fullHeight && overlap.maxX() >= box.maxX())
        return Rect(box.minX(), box.minY(), overlap.minX() - box.minX(), box.height());
    if (fullWidth && overlap.minY() <= box.minY())
        return Rect(box.minX(), overlap.maxY(), box.width(), box.maxY() - overlap.maxY());
    if (fullWidth && overlap.maxY() >= box.maxY())
        return Rect(box.minX(), box.minY(), box.width(), overlap.minY() - box.minY());
    return box;
}

void LayerRenderer::drawBody(cairo_t* cr, Layer& layer, double alpha, std::size_t sublayerCount)
{
    const LayerState& s = layer.presentation();
    const Rect& b = s.bounds;
    double radius = layer.cornerRadius();

    cairo_save(cr);
    const std::span<const std::shared_ptr<Layer>> sublayers(layer.sublayers().data(),
                                                            std::min(sublayerCount, layer.sublayers().size()));
    // Where a sublayer paints opaquely, nothing under it shows: what lies under it (this layer's
    // background, earlier sublayers) is drawn only in the part of the clip it leaves, when
    // that part is a rectangle. A screen sliding in over another paints the one below only
    // beside it, not under it too.
    std::vector<std::optional<Rect>> covers(sublayers.size());
    bool anyCover = false;
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        covers[i] = opaqueCover(cr, *sublayers[i]);
        anyCover = anyCover || covers[i];
    }
    auto uncovered = [&](std::size_t from) {
        Rect box = clipDeviceRect(cr);
        for (std::size_t j = from; j < covers.size() && !box.isEmpty(); ++j) {
            if (covers[j])
                box = uncoveredPart(box, *covers[j]);
        }
        return box;
    };
    // Draws with `draw` only where sublayers from `from` on leave the clip uncovered.
    auto drawUncovered = [&](std::size_t from, auto&& draw) {
        if (!anyCover) {
            draw();
            return;
        }
        const Rect whole = clipDeviceRect(cr), box = uncovered(from);
        if (box.isEmpty())
            return;
        if (box == whole) {
            draw();
            return;
        }
        cairo_save(cr);
        clipToDeviceRect(cr, box);
        draw();
        cairo_restore(cr);
    };
    if (s.backgroundColor && s.backgroundColor->alpha > 0) {
        drawUncovered(0, [&] {
            addRoundedRect(cr, b, radius);
            setColor(cr, *s.backgroundColor);
            cairo_fill(cr);
        });
    }
    // Contents and sublayers are clipped to the rounded shape only when asked.
    if (layer.masksToBounds()) {
        addRoundedRect(cr, b, radius);
        cairo_clip(cr);
    }
    drawContents(cr, layer, s, alpha);
    if (layer.delegate()) {
        updateBacking(cr, layer);
        if (Layer::Backing* backing = layer.backing())
            paintImage(cr, backing->surface.get(), backing->width, backing->height,
                       {backing->area.minX(), backing->area.minY(), backing->width / scale_, backing->height / scale_},
                       CAIRO_OPERATOR_OVER, 1);
    }
    layer.drawContent(cr);
    for (std::size_t i = 0; i < sublayers.size(); ++i) {
        Layer& sub = *sublayers[i];
        if (sub.isHidden())
            continue;
        drawUncovered(i + 1, [&] { drawSublayer(cr, sub); });
    }
    cairo_restore(cr);

    if (layer.borderWidth() > 0 && layer.borderColor().alpha > 0) {
        // The border lies inside the bounds, on top of everything the layer holds.
        double w = layer.borderWidth();
        cairo_save(cr);
        addRoundedRect(cr, b.insetBy(w / 2, w / 2), std::max(0.0, radius - w / 2));
        cairo_set_line_width(cr, w);
        setColor(cr, layer.borderColor());
        cairo_stroke(cr);
        cairo_restore(cr);
    }
}

void blurAlpha(cairo_surface_t* a8, double sigma)
{
    if (sigma < 0.5)
        return;
    cairo_surface_flush(a8);
    int w = cairo_image_surface_get_width(a8), h = cairo_image_surface_get_height(a8);
    int stride = cairo_image_surface_get_stride(a8);
    unsigned char* data = cairo_image_surface_get_data(a8);
    // Three boxes of width d approximate a Gaussian of the given sigma.
    int d = std::max(1, static_cast<int>(std::floor(sigma * 3 * std::sqrt(2 * M_PI) / 4 + 0.5)));
    int half = d / 2;
    std::vector<unsigned char> line(static_cast<std::size_t>(std::max(w, h)));
    auto pass = [&](unsigned char* base, int count, int step) {
        for (int i = 0; i < count; ++i)
            line[static_cast<std::size_t>(i)] = base[i * step];
        int sum = 0;
        for (int i = -half; i < d - half; ++i)
            sum += (i >= 0 && i < count) ? line[static_cast<std::size_t>(i)] : 0;
        for (int i = 0; i < count; ++i) {
            base[i * step] = static_cast<unsigned char>(sum / d);
            int out = i - half, in = i + d - half;
            if (out >= 0 && out < count)
                sum -= line[static_cast<std::size_t>(out)];
            if (in >= 0 && in < count)
                sum += line[static_cast<std::size_t>(in)];
        }
    };
    for (int k = 0; k < 3; ++k) {
        for (int y = 0; y < h; ++y)
            pass(data + y * stride, w, 1);
        for (int x = 0; x < w; ++x)
            pass(data + x, h, stride);
    }
    cairo_surface_mark_dirty(a8);
}

namespace {

// The bounding box in device space of a rectangle in `cr`'s user space.
Rect deviceBox(cairo_t* cr, const Rect& r)
{
    double xs[4] = {r.minX(), r.maxX(), r.minX(), r.maxX()}, ys[4] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
    double x0 = 1e18, y0 = 1e18, x1 = -1e18, y1 = -1e18;
    for (int i = 0; i < 4; ++i) {
        cairo_user_to_device(cr, &xs[i], &ys[i]);
        x0 = std::min(x0, xs[i]);
        x1 = std::max(x1, xs[i]);
        y0 = std::min(y0, ys[i]);
        y1 = std::max(y1, ys[i]);
    }
    return Rect(x0, y0, x1 - x0, y1 - y0);
}

// The clip's extents in device space.
Rect clipDeviceBox(cairo_t* cr)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    return deviceBox(cr, Rect(x1, y1, x2 - x1, y2 - y1));
}

// Masks bigger than this are not kept: the clipped mask drawn for each frame is smaller.
constexpr double largestKeptShadow = 4096.0 * 4096.0;

// The rectangle of an A8 mask whose pixels are all 255, grown from the middle along its
// middle row and column and shrunk until it holds no other value; empty when the middle is not
// fully opaque. Checked pixel by pixel, so it holds for any shape.
Rect solidPart(cairo_surface_t* mask)
{
    cairo_surface_flush(mask);
    const int w = cairo_image_surface_get_width(mask), h = cairo_image_surface_get_height(mask);
    const int stride = cairo_image_surface_get_stride(mask);
    const unsigned char* data = cairo_image_surface_get_data(mask);
    auto at = [&](int x, int y) { return data[static_cast<std::size_t>(y) * stride + x]; };
    const int cx = w / 2, cy = h / 2;
    if (w < 8 || h < 8 || at(cx, cy) != 255)
        return Rect();
    int x0 = cx, x1 = cx, y0 = cy, y1 = cy;
    while (x0 > 0 && at(x0 - 1, cy) == 255)
        --x0;
    while (x1 < w - 1 && at(x1 + 1, cy) == 255)
        ++x1;
    while (y0 > 0 && at(cx, y0 - 1) == 255)
        --y0;
    while (y1 < h - 1 && at(cx, y1 + 1) == 255)
        ++y1;
    // Rounded corners cut into the cross's rectangle: shrink it until its corners are solid,
    // then make sure of every pixel.
    while (x0 < x1 && y0 < y1 && (at(x0, y0) != 255 || at(x1, y0) != 255 || at(x0, y1) != 255 || at(x1, y1) != 255)) {
        ++x0;
        --x1;
        ++y0;
        --y1;
    }
    if (x1 - x0 < 4 || y1 - y0 < 4)
        return Rect();
    for (int y = y0; y <= y1; ++y) {
        const unsigned char* row = data + static_cast<std::size_t>(y) * stride;
        if (std::any_of(row + x0, row + x1 + 1, [](unsigned char v) { return v != 255; }))
            return Rect();
    }
    return Rect(x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

// The kept shadow masks that some layer still holds. Cards of one size and blur find the mask
// another card made rather than each blurring its own: a gallery's first frame at 4K blurred
// four alike, about 90 ms. A mask lives as long as a layer holds it, not a moment longer.
struct SharedShadowList {
    std::mutex mutex;
    std::vector<std::weak_ptr<const Layer::SurfaceCache::Shadow>> all;
};

SharedShadowList& sharedShadows()
{
    static SharedShadowList list;
    return list;
}

std::shared_ptr<const Layer::SurfaceCache::Shadow>
findSharedShadow(const std::function<bool(const Layer::SurfaceCache::Shadow&)>& fits)
{
    auto& list = sharedShadows();
    std::lock_guard<std::mutex> lock(list.mutex);
    std::erase_if(list.all, [](const auto& weak) { return weak.expired(); });
    for (const auto& weak : list.all)
        if (auto shadow = weak.lock(); shadow && fits(*shadow))
            return shadow;
    return nullptr;
}

void shareShadow(const std::shared_ptr<const Layer::SurfaceCache::Shadow>& shadow)
{
    auto& list = sharedShadows();
    std::lock_guard<std::mutex> lock(list.mutex);
    list.all.push_back(shadow);
}

// Paints the shadow of a layer's shadow path from the blurred mask kept on the layer, blurring
// a new one when the path, the blur or the scale changed, unless another layer holds one alike.
// The shadow lands on whole device pixels: half a pixel is invisible in a blur, and it lets a
// sliding or scrolling layer, which moves by parts of pixels, keep its mask. False, with
// nothing painted, when the transform rotates or the mask would be too big to keep.
bool paintKeptPathShadow(cairo_t* cr, Layer& layer, const cairo_matrix_t& m, double sigma, double margin)
{
    if (m.xy != 0 || m.yx != 0 || m.xx <= 0 || m.yy <= 0)
        return false;
    const graphics::Path& path = *layer.shadowPath();
    const Rect shape = path.boundingBox();
    const double x0 = m.xx * shape.minX() + m.x0, y0 = m.yy * shape.minY() + m.y0;
    const double snappedX = std::round(x0), snappedY = std::round(y0);
    const Rect area
        = Rect(snappedX, snappedY, m.xx * shape.width(), m.yy * shape.height()).insetBy(-margin, -margin).integral();
    if (area.isEmpty() || area.width() * area.height() > largestKeptShadow)
        return false;
    if (!layer.surfaceCache())
        layer.setSurfaceCache(std::make_unique<Layer::SurfaceCache>());
    auto& kept = layer.surfaceCache()->shadow;
    const int w = static_cast<int>(area.width()), h = static_cast<int>(area.height());
    auto near = [](double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::abs(a)); };
    auto fits = [&](const Layer::SurfaceCache::Shadow& k) {
        return k.width == w && k.height == h && near(k.scaleX, m.xx) && near(k.scaleY, m.yy) && near(k.sigma, sigma)
            && k.path == path;
    };
    if (!kept || !fits(*kept))
        kept = findSharedShadow(fits);
    if (!kept) {
        auto fresh = std::make_shared<Layer::SurfaceCache::Shadow>(Layer::SurfaceCache::Shadow{
            CairoSurfacePtr(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h)), path, sigma, m.xx, m.yy, w, h, {}});
        {
            CairoPtr mc(cairo_create(fresh->mask.get()));
            cairo_matrix_t shifted = m;
            shifted.x0 += snappedX - x0 - area.minX();
            shifted.y0 += snappedY - y0 - area.minY();
            cairo_set_matrix(mc.get(), &shifted);
            graphics::appendPathToCairo(mc.get(), path);
            cairo_set_source_rgba(mc.get(), 0, 0, 0, 1);
            cairo_fill(mc.get());
        }
        blurAlpha(fresh->mask.get(), sigma);
        fresh->solid = solidPart(fresh->mask.get());
        shareShadow(fresh);
        kept = std::move(fresh);
    }
    double ox = layer.shadowOffset().width, oy = layer.shadowOffset().height;
    cairo_user_to_device_distance(cr, &ox, &oy);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    const foundation::Color& c = layer.shadowColor();
    cairo_set_source_rgba(cr, c.red, c.green, c.blue, c.alpha * layer.shadowOpacity());
    const double x = area.minX() + std::round(ox), y = area.minY() + std::round(oy);
    const Rect solid = kept->solid.offsetBy(x, y);
    if (!solid.isEmpty()) {
        // The solid middle as one plain rectangle, and the mask only in the frame around it.
        cairo_rectangle(cr, solid.minX(), solid.minY(), solid.width(), solid.height());
        cairo_fill(cr);
        const Rect whole(x, y, w, h);
        cairo_rectangle(cr, whole.minX(), whole.minY(), whole.width(), solid.minY() - whole.minY());
        cairo_rectangle(cr, whole.minX(), solid.maxY(), whole.width(), whole.maxY() - solid.maxY());
        cairo_rectangle(cr, whole.minX(), solid.minY(), solid.minX() - whole.minX(), solid.height());
        cairo_rectangle(cr, solid.maxX(), solid.minY(), whole.maxX() - solid.maxX(), solid.height());
        cairo_clip(cr);
    }
    cairo_mask_surface(cr, kept->mask.get(), x, y);
    cairo_restore(cr);
    return true;
}

} // namespace

void LayerRenderer::drawShadow(cairo_t* cr, Layer& layer)
{
    const LayerState& s = layer.presentation();
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    double deviceScale = std::sqrt(std::abs(m.xx * m.yy - m.xy * m.yx));
    double sigma = layer.shadowRadius() / 2 * deviceScale;
    double margin = std::ceil(sigma * 3 + 2);
    if (layer.shadowPath() && paintKeptPathShadow(cr, layer, m, sigma, margin))
        return;

    // The shadow's shape in device pixels, limited to what the clip lets through.
    Rect shape = layer.shadowPath() ? layer.shadowPath()->boundingBox() : layer.contentExtent();
    double ox = layer.shadowOffset().width, oy = layer.shadowOffset().height;
    cairo_user_to_device_distance(cr, &ox, &oy);
    Rect area = deviceBox(cr, shape).insetBy(-margin, -margin).integral();
    // Only the device clip matters here, moved back by the offset the shadow is painted at.
    area = area.intersection(clipDeviceBox(cr).offsetBy(-ox, -oy).insetBy(-margin, -margin).integral());
    if (area.isEmpty())
        return;
    int w = static_cast<int>(area.width()), h = static_cast<int>(area.height());
    CairoSurfacePtr mask(cairo_image_surface_create(CAIRO_FORMAT_A8, w, h));
    {
        CairoPtr mc(cairo_create(mask.get()));
        cairo_matrix_t shifted = m;
        shifted.x0 -= area.minX();
        shifted.y0 -= area.minY();
        cairo_set_matrix(mc.get(), &shifted);
        if (layer.shadowPath()) {
            graphics::appendPathToCairo(mc.get(), *layer.shadowPath());
            cairo_set_source_rgba(mc.get(), 0, 0, 0, 1);
            cairo_fill(mc.get());
        } else {
            // Without a path the shadow follows everything the layer draws.
            drawBody(mc.get(), layer);
        }
    }
    blurAlpha(mask.get(), sigma);
    cairo_save(cr);
    cairo_identity_matrix(cr);
    setColor(cr, layer.shadowColor(), layer.shadowOpacity());
    cairo_mask_surface(cr, mask.get(), area.minX() + ox, area.minY() + oy);
    cairo_restore(cr);
    (void)s;
}

// Narrows the clip to a layer's bounds as its superlayer (or, for a mask, the masked layer)
// places them.
static void clipToFrame(cairo_t* cr, const Layer& layer)
{
    const Rect& b = layer.presentation().bounds;
    const foundation::AffineTransform t = layer.transformToSuperlayer();
    const cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_matrix_t saved;
    cairo_get_matrix(cr, &saved);
    cairo_transform(cr, &m);
    cairo_rectangle(cr, b.minX(), b.minY(), b.width(), b.height());
    cairo_set_matrix(cr, &saved);
    cairo_clip(cr);
}

bool LayerRenderer::drawImageOverColor(cairo_t* cr, Layer& layer, double opacity)
{
    const LayerState& s = layer.presentation();
    const graphics::ImagePtr& image = layer.contents();
    if (!image || layer.contentsFade() || !layer.sublayers().empty() || layer.delegate() || layer.drawsContent()
        || layer.mask() || layer.borderWidth() > 0 || layer.cornerRadius() > 0 || !s.backgroundColor
        || s.backgroundColor->alpha < 1)
        return false;
    const Rect& b = s.bounds;
    const Rect into = placeContents(layer.contentsGravity(), b, image->size());
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (b.isEmpty() || into.isEmpty() || into.intersection(b) != into || m.xy != 0 || m.yx != 0 || m.xx <= 0
        || m.yy <= 0)
        return false;
    const int w = static_cast<int>(std::ceil(b.width() * m.xx - 1e-6)),
              h = static_cast<int>(std::ceil(b.height() * m.yy - 1e-6));
    if (!layer.surfaceCache())
        layer.setSurfaceCache(std::make_unique<Layer::SurfaceCache>());
    auto& kept = layer.surfaceCache()->overBackground;
    if (!kept || kept->image != image || kept->color != *s.backgroundColor || kept->bounds != b || kept->scaleX != m.xx
        || kept->scaleY != m.yy) {
        kept.reset();
        CairoSurfacePtr surface = SurfacePool::shared().take(w, h);
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return false;
        CairoPtr c(cairo_create(surface.get()));
        cairo_set_operator(c.get(), CAIRO_OPERATOR_SOURCE);
        setColor(c.get(), *s.backgroundColor);
        cairo_paint(c.get());
        cairo_scale(c.get(), m.xx, m.yy);
        cairo_translate(c.get(), -b.minX(), -b.minY());
        CairoSurfacePtr own = surfaceForImage(*image);
        paintImage(c.get(), own.get(), image->pixelWidth(), image->pixelHeight(), into, CAIRO_OPERATOR_OVER, 1);
        c.reset();
        cairo_surface_flush(surface.get());
        kept = Layer::SurfaceCache::OverBackground{image, *s.backgroundColor, b, m.xx, m.yy, std::move(surface)};
    }
    const double x = std::round(m.xx * b.minX() + m.x0), y = std::round(m.yy * b.minY() + m.y0);
    if (paintWithAlphaInBands(cr, kept->surface.get(), static_cast<int>(x), static_cast<int>(y), opacity))
        return true;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_rectangle(cr, x, y, w, h);
    cairo_clip(cr);
    cairo_set_source_surface(cr, kept->surface.get(), x, y);
    cairo_paint_with_alpha(cr, opacity);
    cairo_restore(cr);
    return true;
}

namespace {

// An image of the surface pool drawn apart, and the device pixel of its top left corner.
struct Apart {
    CairoSurfacePtr surface; // null when the clip shows nothing
    double x = 0;
    double y = 0;
};

// Draws with `draw` apart, in an image of the surface pool covering the clip's extents in
// device pixels, in `cr`'s user space: what cairo_push_group does, without taking fresh memory
// for every group. Whatever lies outside the clip is cut off when the image is painted back
// through the same clip. Nothing when cairo cannot make the image.
template <typename Draw>
std::optional<Apart> drawnApart(cairo_t* cr, Draw&& draw)
{
    const Rect area = clipDeviceBox(cr).integral();
    if (area.isEmpty())
        return Apart{};
    CairoSurfacePtr surface
        = SurfacePool::shared().take(static_cast<int>(area.width()), static_cast<int>(area.height()));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    {
        CairoPtr group(cairo_create(surface.get()));
        cairo_set_operator(group.get(), CAIRO_OPERATOR_CLEAR);
        cairo_paint(group.get());
        cairo_set_operator(group.get(), CAIRO_OPERATOR_OVER);
        // The same user space, shifted so the area's corner is the image's.
        cairo_matrix_t m;
        cairo_get_matrix(cr, &m);
        m.x0 -= area.minX();
        m.y0 -= area.minY();
        cairo_set_matrix(group.get(), &m);
        draw(group.get());
    }
    cairo_surface_flush(surface.get());
    return Apart{std::move(surface), area.minX(), area.minY()};
}

} // namespace

bool LayerRenderer::drawApart(cairo_t* cr, Layer& layer, bool shadowed, double opacity)
{
    std::optional<Apart> apart = drawnApart(cr, [&](cairo_t* group) {
        if (shadowed)
            drawShadow(group, layer);
        drawBody(group, layer);
    });
    if (!apart)
        return false;
    if (apart->surface) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_set_source_surface(cr, apart->surface.get(), apart->x, apart->y);
        cairo_paint_with_alpha(cr, opacity);
        cairo_restore(cr);
    }
    return true;
}

namespace {

// What of `r` lies outside `cut`, as up to four rectangles added to `out` (whole pixels).
void subtract(const Rect& r, const Rect& cut, std::vector<Rect>& out)
{
    const Rect o = r.intersection(cut);
    if (o.isEmpty()) {
        out.push_back(r);
        return;
    }
    const Rect pieces[] = {{r.minX(), r.minY(), r.width(), o.minY() - r.minY()},
                           {r.minX(), o.maxY(), r.width(), r.maxY() - o.maxY()},
                           {r.minX(), o.minY(), o.minX() - r.minX(), o.height()},
                           {o.maxX(), o.minY(), r.maxX() - o.maxX(), o.height()}};
    for (const Rect& p : pieces) {
        if (!p.isEmpty())
            out.push_back(p);
    }
}

bool isWhole(double v)
{
    return std::abs(v - std::round(v)) <= 1e-9;
}

} // namespace

bool LayerRenderer::drawRasterised(cairo_t* cr, Layer& layer)
{
    Layer::Raster* raster = layer.raster();
    const LayerState& s = layer.presentation();
    if (!raster || raster->preparedFor != composition_ || raster->spills || raster->width <= 0 || raster->height <= 0
        || s.opacity < 1 || layer.mask() || (layer.shadowOpacity() > 0 && layer.shadowColor().alpha > 0)
        || layer.contents() || layer.contentsFade() || layer.delegate() || layer.drawsContent()
        || layer.borderWidth() > 0)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (m.xy != 0 || m.yx != 0 || std::abs(m.xx - raster->scale) > 1e-9 || std::abs(m.yy - raster->scale) > 1e-9)
        return false;
    const Rect& b = s.bounds;
    // Half a pixel of a slide is invisible; on whole pixels the image is copied, not filtered.
    const double x = std::round(m.x0 + m.xx * b.minX()), y = std::round(m.y0 + m.yy * b.minY());
    if (!raster->surface) {
        CairoSurfacePtr surface = SurfacePool::shared().take(raster->width, raster->height);
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
            return false;
        raster->surface = std::move(surface);
        raster->markAllStale();
    }
    // Only what the frame shows of the image is brought up to date: a screen sliding in is
    // drawn strip by strip as it comes into view, and nothing is drawn under a live sublayer
    // that still covers it (a view about to fade out).
    const auto& sublayers = layer.sublayers();
    Rect shown = clipDeviceRect(cr);
    for (std::size_t i = raster->liveFrom; i < sublayers.size() && !shown.isEmpty(); ++i) {
        if (auto cover = opaqueCover(cr, *sublayers[i]))
            shown = uncoveredPart(shown, *cover);
    }
    shown = shown.offsetBy(-x, -y).intersection(Rect(0, 0, raster->width, raster->height));
    // An opaque square layer filling whole pixels covers its image: it is copied, not blended.
    const bool coversItsImage = s.backgroundColor && s.backgroundColor->alpha >= 1 && layer.cornerRadius() <= 0
        && isWhole(b.width() * raster->scale) && isWhole(b.height() * raster->scale);
    std::vector<Rect> parts, left;
    for (const Rect& r : raster->stale) {
        const Rect part = r.intersection(shown);
        if (!part.isEmpty())
            parts.push_back(part);
        subtract(r, shown, left);
    }
    if (!parts.empty()) {
        CairoPtr rc(cairo_create(raster->surface.get()));
        for (const Rect& p : parts)
            cairo_rectangle(rc.get(), p.minX(), p.minY(), p.width(), p.height());
        cairo_clip(rc.get());
        // An opaque square layer on whole pixels paints every pixel of its image opaquely (its
        // background, or a sublayer covering it), so what was there needs no clearing first: at
        // 4K that is a write of the whole screen in the first frame of a slide.
        if (!coversItsImage) {
            cairo_set_operator(rc.get(), CAIRO_OPERATOR_CLEAR);
            cairo_paint(rc.get());
            cairo_set_operator(rc.get(), CAIRO_OPERATOR_OVER);
        }
        cairo_scale(rc.get(), raster->scale, raster->scale);
        cairo_translate(rc.get(), -b.minX(), -b.minY());
        drawBody(rc.get(), layer, 1, raster->liveFrom);
        rc.reset();
        cairo_surface_flush(raster->surface.get());
        raster->stale.clear();
        for (const Rect& r : left)
            raster->markStale(r);
    }
    if (!shown.isEmpty()) {
        cairo_save(cr);
        cairo_identity_matrix(cr);
        cairo_rectangle(cr, x + shown.minX(), y + shown.minY(), shown.width(), shown.height());
        cairo_clip(cr);
        cairo_set_operator(cr, coversItsImage ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
        cairo_set_source_surface(cr, raster->surface.get(), x, y);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    if (raster->liveFrom < sublayers.size()) {
        cairo_save(cr);
        if (layer.masksToBounds()) {
            addRoundedRect(cr, b, layer.cornerRadius());
            cairo_clip(cr);
        }
        for (std::size_t i = raster->liveFrom; i < sublayers.size(); ++i) {
            Layer& sub = *sublayers[i];
            if (!sub.isHidden())
                drawSublayer(cr, sub);
        }
        cairo_restore(cr);
    }
    return true;
}

void LayerRenderer::drawSublayer(cairo_t* cr, Layer& sub)
{
    cairo_save(cr);
    const foundation::AffineTransform t = sub.transformToSuperlayer();
    const cairo_matrix_t m{t.a, t.b, t.c, t.d, t.tx, t.ty};
    cairo_transform(cr, &m);
    drawLayer(cr, sub);
    cairo_restore(cr);
}

void LayerRenderer::drawLayer(cairo_t* cr, Layer& layer)
{
    const LayerState& s = layer.presentation();
    if (layer.isHidden() || s.opacity <= 0)
        return;
    if (layer.shouldRasterize() && composition_ != 0 && drawRasterised(cr, layer))
        return;
    bool masked = layer.mask() != nullptr;
    bool translucent = s.opacity < 1;
    const bool shadowed = layer.shadowOpacity() > 0 && layer.shadowColor().alpha > 0;
    // A layer that shows only its contents image takes its opacity as the alpha of that one
    // paint, which spares a group the size of the layer (a fading full-screen image).
    const bool onlyContents = layer.sublayers().empty() && !layer.delegate() && !layer.drawsContent() && !shadowed
        && !(s.backgroundColor && s.backgroundColor->alpha > 0) && layer.borderWidth() <= 0;
    // Nothing at all to draw (an empty stroke layer, say): its mask and groups are skipped too.
    if (onlyContents && !layer.contents() && !(layer.contentsFade() && layer.contentsFade()->from))
        return;
    const double contentsAlpha = translucent && onlyContents ? s.opacity : 1;
    if (contentsAlpha < 1)
        translucent = false;
    // A group is as big as the clip: without a tighter one a masked icon or a fading button
    // composites the whole screen. Nothing shows outside the mask layer's frame, nor outside a
    // clipping layer's bounds, so the groups stop there.
    cairo_save(cr);
    const Layer* maskLayer = layer.mask().get();
    if (masked && maskLayer->sublayers().empty()
        && !(maskLayer->shadowOpacity() > 0 && maskLayer->shadowColor().alpha > 0)) {
        clipToFrame(cr, *layer.mask());
    } else if ((masked || translucent) && layer.masksToBounds() && !shadowed) {
        cairo_rectangle(cr, s.bounds.minX(), s.bounds.minY(), s.bounds.width(), s.bounds.height());
        cairo_clip(cr);
    }
    auto drawUnmasked = [&](cairo_t* c) {
        if (!translucent) {
            if (shadowed)
                drawShadow(c, layer);
            drawBody(c, layer, contentsAlpha);
        } else if ((shadowed || !drawImageOverColor(c, layer, s.opacity))
                   && !drawApart(c, layer, shadowed, s.opacity)) {
            cairo_push_group(c);
            if (shadowed)
                drawShadow(c, layer);
            drawBody(c, layer);
            cairo_pop_group_to_source(c);
            cairo_paint_with_alpha(c, s.opacity);
        }
    };
    if (!masked) {
        drawUnmasked(cr);
        cairo_restore(cr);
        return;
    }
    Layer& mask = *layer.mask();
    const foundation::AffineTransform t = mask.transformToSuperlayer();
    const cairo_matrix_t mm{t.a, t.b, t.c, t.d, t.tx, t.ty};
    auto drawMask = [&](cairo_t* c) {
        cairo_save(c);
        cairo_transform(c, &mm);
        drawLayer(c, mask);
        cairo_restore(c);
    };
    // The layer and its mask are each drawn apart, and the layer is painted through the mask.
    std::optional<Apart> content = drawnApart(cr, drawUnmasked);
    std::optional<Apart> maskImage = content ? drawnApart(cr, drawMask) : std::nullopt;
    if (content && maskImage) {
        if (content->surface && maskImage->surface) {
            cairo_identity_matrix(cr);
            cairo_set_source_surface(cr, content->surface.get(), content->x, content->y);
            cairo_mask_surface(cr, maskImage->surface.get(), maskImage->x, maskImage->y);
        }
    } else {
        cairo_push_group(cr);
        drawUnmasked(cr);
        CairoPatternPtr contentPattern(cairo_pop_group(cr));
        cairo_push_group(cr);
        drawMask(cr);
        CairoPatternPtr maskPattern(cairo_pop_group(cr));
        cairo_set_source(cr, contentPattern.get());
        cairo_mask(cr, maskPattern.get());
    }
    cairo_restore(cr);
}

namespace {

int renderedLength(double points, double scale)
{
    return static_cast<int>(std::ceil(points * scale - 1e-6));
}

} // namespace

std::size_t renderedPixelCount(foundation::Size size, double scale)
{
    const int w = renderedLength(size.width, scale), h = renderedLength(size.height, scale);
    return w > 0 && h > 0 ? static_cast<std::size_t>(w) * static_cast<std::size_t>(h) : 0;
}

graphics::ImagePtr renderLayerToImage(Layer& layer, foundation::Size size, double scale, bool opaque,
                                      std::vector<std::uint32_t> buffer)
{
    const int w = renderedLength(size.width, scale), h = renderedLength(size.height, scale);
    if (w <= 0 || h <= 0)
        return nullptr;
    std::vector<std::uint32_t> pixels = std::move(buffer);
    pixels.assign(static_cast<std::size_t>(w) * h, opaque ? 0xFF000000u : 0u);
    {
        CairoSurfacePtr surface(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(pixels.data()),
                                                                    CAIRO_FORMAT_ARGB32, w, h, w * 4));
        CairoPtr cr(cairo_create(surface.get()));
        cairo_scale(cr.get(), scale, scale);
        const Rect& b = layer.presentation().bounds;
        cairo_translate(cr.get(), -b.minX(), -b.minY());
        LayerRenderer(scale).drawLayer(cr.get(), layer);
        cr.reset();
        cairo_surface_flush(surface.get());
    }
    return graphics::Image::make(w, h, std::move(pixels), scale);
}

} // namespace ui
