#include "engine/DrawingCanvas.hpp"

#include "engine/FillPattern.hpp"
#include "engine/StickerStamp.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/BitmapContext.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

namespace engine {

namespace {

// Past this a stroke is merged into the picture and restarted, so the live path stays short.
constexpr std::size_t mergeEvery = 100;
// The live stroke is drawn in one colour, so the rainbow brush's is merged much sooner: what is
// left of it in one colour stays a short tail behind the finger.
constexpr std::size_t rainbowMergeEvery = 12;

constexpr std::uint64_t maxPixels = std::uint64_t(1) << 31;

} // namespace

graphics::ImagePtr DrawingCanvas::linesByDarkness(const graphics::ImagePtr& lineArt)
{
    if (!lineArt || !lineArt->isOpaque())
        return lineArt;
    foundation::log("Line art has no transparency: its lines are read by their darkness");
    std::vector<std::uint32_t> lines(lineArt->pixels().size());
    std::transform(lineArt->pixels().begin(), lineArt->pixels().end(), lines.begin(), [](std::uint32_t p) {
        const std::uint32_t brightness = (((p >> 16) & 0xFF) * 299 + ((p >> 8) & 0xFF) * 587 + (p & 0xFF) * 114) / 1000;
        return (255 - brightness) << 24;
    });
    return graphics::Image::make(lineArt->pixelWidth(), lineArt->pixelHeight(), std::move(lines), lineArt->scale(),
                                 lineArt->bitsPerComponent());
}

std::unique_ptr<DrawingCanvas> DrawingCanvas::processPicture(const graphics::ImagePtr& lineArt,
                                                             const graphics::ImagePtr& colouredImage, bool smartBorders,
                                                             double lineWidth)
{
    if (!lineArt || lineArt->pixelWidth() <= 0 || lineArt->pixelHeight() <= 0) {
        foundation::log("Line art cannot be coloured: it has no pixels");
        return nullptr;
    }
    if (lineArt->bitsPerComponent() != 8) {
        foundation::log("Line art cannot be coloured: it must have 8 bits per component");
        return nullptr;
    }
    const int w = lineArt->pixelWidth(), h = lineArt->pixelHeight();
    if (std::uint64_t(w) * std::uint64_t(h) > maxPixels) {
        foundation::log("Line art cannot be coloured: it is too large");
        return nullptr;
    }

    std::unique_ptr<DrawingCanvas> canvas(new DrawingCanvas());
    canvas->imageWidth_ = w;
    canvas->imageHeight_ = h;
    canvas->imageScale_ = lineArt->scale() > 0 ? lineArt->scale() : 1;
    canvas->smartBorders_ = smartBorders;
    canvas->lineWidth_ = lineWidth;
    canvas->frameSize_ = {w / canvas->imageScale_, h / canvas->imageScale_};

    // The line art, drawn into a fresh transparent picture, then reduced to black lines on white
    // and labelled. The map is computed once here and only read afterwards.
    std::vector<std::uint32_t> pixels(std::size_t(w) * std::size_t(h), 0);
    const foundation::Rect whole(0, 0, w, h);
    graphics::BitmapContext(pixels.data(), w, h).drawImage(*lineArt, whole);
    canvas->regions_ = RegionMap::thresholdAndLabel(pixels.data(), w, h);

    // The saved colouring goes over the lines; the region map stays as the line art made it.
    if (colouredImage)
        graphics::BitmapContext(pixels.data(), w, h).drawImage(*colouredImage, whole);
    canvas->image_ = graphics::Image::make(w, h, std::move(pixels), 1);

    // The mask starts empty: a stroke is hidden until it begins inside a region.
    canvas->fillQueue_ = std::make_unique<dispatch::SerialQueue>("canvas.fill");
    return canvas;
}

DrawingCanvas::~DrawingCanvas()
{
    // Let queued fills finish before any buffer goes away.
    fillQueue_.reset();
}

graphics::ImagePtr DrawingCanvas::image() const
{
    std::lock_guard guard(bufferLock_);
    return image_;
}

void DrawingCanvas::setFrameSize(foundation::Size size)
{
    std::lock_guard guard(frameLock_);
    frameSize_ = size;
}

void DrawingCanvas::setCornerRadius(double radius)
{
    std::lock_guard guard(frameLock_);
    cornerRadius_ = radius;
}

double DrawingCanvas::cornerRadius() const
{
    std::lock_guard guard(frameLock_);
    return cornerRadius_;
}

foundation::Size DrawingCanvas::frameSize() const
{
    std::lock_guard guard(frameLock_);
    return frameSize_;
}

std::optional<PixelPoint> DrawingCanvas::pixelForPoint(foundation::Point point) const
{
    const foundation::Size frame = frameSize();
    if (frame.isEmpty())
        return std::nullopt;
    // Truncated towards zero, then checked: a point on the right or bottom edge, or one that is
    // not a finite number, belongs to no pixel. The range is checked on doubles, where a far-away
    // point cannot overflow an int.
    const double fx = std::trunc(point.x / frame.width * imageWidth_);
    const double fy = std::trunc(point.y / frame.height * imageHeight_);
    if (!(fx >= 0 && fx < imageWidth_ && fy >= 0 && fy < imageHeight_))
        return std::nullopt;
    return PixelPoint{int(fx), int(fy)};
}

std::uint32_t* DrawingCanvas::beginChange()
{
    const std::vector<std::uint32_t>& pixels = image_->pixels();
    if (std::vector<std::uint32_t> spare = spare_.take(pixels.size()); !spare.empty())
        working_ = std::move(spare);
    if (working_.size() == pixels.size())
        std::copy(pixels.begin(), pixels.end(), working_.begin());
    else
        working_.assign(pixels.begin(), pixels.end());
    return working_.data();
}

void DrawingCanvas::prepareSpareBuffer()
{
    spare_.prepare(static_cast<std::size_t>(imageWidth_) * static_cast<std::size_t>(imageHeight_));
}

const graphics::ImagePtr& DrawingCanvas::finishChange()
{
    image_ = graphics::Image::make(imageWidth_, imageHeight_, std::move(working_), 1);
    working_ = {};
    return image_;
}

graphics::ImagePtr DrawingCanvas::fillRegion(int x, int y, const foundation::Color& color, FillKind kind)
{
    // A tap on a line or outside changes nothing, so it copies nothing either.
    const std::uint32_t region = regions_.regionAt(x, y);
    if (!regions_.isRegionId(region))
        return nullptr;
    const std::uint32_t word = color.packedARGB();
    // A picture saved and opened again holds nothing under the rounded corners, so a region
    // reaching into them (the page around the drawing) would never read as already filled.
    const foundation::Size frame = frameSize();
    const double sx = frame.isEmpty() ? imageScale_ : imageWidth_ / frame.width;
    const std::vector<int> hidden = hiddenCornerWidths(imageWidth_, imageHeight_, cornerRadius() * sx);
    if (kind == FillKind::Plain) {
        std::lock_guard guard(bufferLock_);
        engine::fillRegion(beginChange(), regions_, x, y, word, hidden);
        return finishChange();
    }
    // The tile is small (or one row of the region's box), so it is made before the lock is taken.
    const FillPattern pattern = FillPattern::make(kind, word, imageScale_, regionBox(regions_, region));
    std::lock_guard guard(bufferLock_);
    engine::fillRegion(beginChange(), regions_, x, y, pattern.tile(), hidden);
    return finishChange();
}

void DrawingCanvas::enqueueFill(foundation::Point point, const foundation::Color& color, FillKind kind,
                                std::function<void(graphics::ImagePtr, foundation::Rect)> done)
{
    const auto pixel = pixelForPoint(point);
    if (!pixel)
        return;
    fillQueue_->async([this, pixel = *pixel, color, kind, done = std::move(done)] {
        graphics::ImagePtr filled = fillRegion(pixel.x, pixel.y, color, kind);
        if (filled && done)
            done(std::move(filled), regionBounds(pixel.x, pixel.y));
    });
}

foundation::Rect DrawingCanvas::regionBounds(int x, int y) const
{
    const PixelBox box = regionBox(regions_, regions_.regionAt(x, y));
    return foundation::Rect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

graphics::ImagePtr DrawingCanvas::placeSticker(const graphics::Image& sticker, const StickerPlacement& placement)
{
    const foundation::Size frame = frameSize();
    if (frame.isEmpty())
        return nullptr;
    // Canvas points to picture pixels, as taps and strokes are mapped.
    const double sx = imageWidth_ / frame.width, sy = imageHeight_ / frame.height;
    const StickerStamp stamp{placement.centre.x * sx, placement.centre.y * sy, placement.width * sx, placement.angle};
    std::lock_guard guard(bufferLock_);
    std::uint32_t* pixels = beginChange();
    const PixelBox box = stampSticker(pixels, imageWidth_, imageHeight_, sticker.data(), sticker.pixelWidth(),
                                      sticker.pixelHeight(), stamp);
    if (box.isEmpty()) {
        // Nothing landed: the working copy goes back unused and the picture stays as it was.
        working_ = {};
        return nullptr;
    }
    lastMergedPixels_ = foundation::Rect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
    return finishChange();
}

void DrawingCanvas::waitForFills()
{
    fillQueue_->sync([] {});
}

bool DrawingCanvas::hasColouring() const
{
    std::lock_guard guard(bufferLock_);
    return engine::hasColouring(image_->pixels());
}

bool DrawingCanvas::buildMask(int x, int y)
{
    const std::uint32_t region = regions_.regionAt(x, y);
    if (!regions_.isRegionId(region) || region == maskRegion_)
        return false;
    maskRegion_ = region;
    return true;
}

void DrawingCanvas::clearMask()
{
    maskRegion_ = 0;
}

int DrawingCanvas::maskStep() const
{
    // About one mask pixel per point: the live stroke's edge then lies within a point of the
    // region's, under lines that are several points wide, and the mask of the picture's largest
    // region is a quarter (at 2x) or less of the picture's size.
    return std::max(1, int(imageScale_));
}

graphics::ImagePtr DrawingCanvas::maskImage() const
{
    PixelBox box;
    const int step = maskStep();
    std::vector<std::uint32_t> mask = regionMask(regions_, maskRegion_, step, box);
    if (box.isEmpty())
        return nullptr;
    return graphics::Image::make((box.x1 - box.x0) / step, (box.y1 - box.y0) / step, std::move(mask),
                                 imageScale_ / step);
}

foundation::Rect DrawingCanvas::maskBounds() const
{
    const PixelBox box = regionMaskBox(regions_, maskRegion_, maskStep());
    return foundation::Rect(box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
}

void DrawingCanvas::beginStroke(foundation::Point point, const foundation::Color& color, BrushKind kind)
{
    strokeColor_ = color.packedARGB();
    strokeKind_ = kind;
    mergedLength_ = 0;
    strokeLength_ = 0;
    if (smartBorders_) {
        // A start outside the picture must not index the map; the mask then stays as it was.
        if (auto pixel = pixelForPoint(point))
            buildMask(pixel->x, pixel->y);
    }
    path_ = graphics::Path();
    path_.moveTo(point);
    // Points stay in canvas points until the merge converts them to pixels.
    strokePoints_.assign(1, {point.x, point.y});
    beforeStroke_.reset();
    prepareSpareBuffer();
}

void DrawingCanvas::addStrokePoint(foundation::Point point)
{
    const StrokePoint& last = strokePoints_.back();
    const double length = std::hypot(point.x - last.x, point.y - last.y);
    if (std::isfinite(length))
        strokeLength_ += length;
    path_.lineTo(point);
    strokePoints_.push_back({point.x, point.y});
}

foundation::Color DrawingCanvas::liveStrokeColor() const
{
    const std::uint32_t word
        = strokeKind_ == BrushKind::Rainbow ? rainbowWord(strokeLength_ / rainbowBrushPeriod) : strokeColor_;
    return {((word >> 16) & 0xFF) / 255.0, ((word >> 8) & 0xFF) / 255.0, (word & 0xFF) / 255.0, (word >> 24) / 255.0};
}

graphics::ImagePtr DrawingCanvas::continueStroke(foundation::Point point)
{
    if (strokePoints_.empty())
        return nullptr;
    addStrokePoint(point);
    if (strokePoints_.size() <= (strokeKind_ == BrushKind::Rainbow ? rainbowMergeEvery : mergeEvery))
        return nullptr;
    // The image is a copy of the buffer, so keeping it costs no copying of pixels.
    if (!beforeStroke_)
        beforeStroke_ = image();
    graphics::ImagePtr merged = mergeCurrentStroke();
    path_ = graphics::Path();
    path_.moveTo(point);
    strokePoints_.assign(1, {point.x, point.y});
    mergedLength_ = strokeLength_;
    prepareSpareBuffer();
    return merged;
}

graphics::ImagePtr DrawingCanvas::endStroke(foundation::Point point)
{
    if (strokePoints_.empty())
        return nullptr;
    addStrokePoint(point);
    graphics::ImagePtr merged = mergeCurrentStroke();
    path_ = graphics::Path();
    strokePoints_.clear();
    beforeStroke_.reset();
    return merged;
}

graphics::ImagePtr DrawingCanvas::cancelStroke()
{
    // No merge follows: the buffer made ready for one is not kept.
    spare_.drop();
    path_ = graphics::Path();
    strokePoints_.clear();
    graphics::ImagePtr before = std::move(beforeStroke_);
    beforeStroke_.reset();
    if (!before)
        return nullptr;
    restoreImage(before);
    return image();
}

graphics::ImagePtr DrawingCanvas::mergeCurrentStroke()
{
    // Canvas points map to pixels through the frame, as taps do; the width follows the picture's
    // own density, as an image context of the picture's scale would draw it.
    const foundation::Size frame = frameSize();
    const double sx = frame.isEmpty() ? imageScale_ : imageWidth_ / frame.width;
    const double sy = frame.isEmpty() ? imageScale_ : imageHeight_ / frame.height;
    std::vector<StrokePoint> pixels;
    pixels.reserve(strokePoints_.size());
    for (const StrokePoint& p : strokePoints_)
        pixels.push_back({p.x * sx, p.y * sy});

    StrokeMerge stroke;
    stroke.points = pixels;
    stroke.width = lineWidth_ * imageScale_;
    stroke.color = strokeColor_;
    // The rainbow brush: each segment in the colour at its middle along the whole stroke.
    std::vector<std::uint32_t> colours;
    if (strokeKind_ == BrushKind::Rainbow) {
        colours.reserve(std::max<std::size_t>(1, strokePoints_.size() - 1));
        double length = mergedLength_;
        if (strokePoints_.size() == 1)
            colours.push_back(rainbowWord(length / rainbowBrushPeriod));
        for (std::size_t k = 1; k < strokePoints_.size(); ++k) {
            const StrokePoint &a = strokePoints_[k - 1], &b = strokePoints_[k];
            double segment = std::hypot(b.x - a.x, b.y - a.y);
            if (!std::isfinite(segment))
                segment = 0;
            colours.push_back(rainbowWord((length + segment / 2) / rainbowBrushPeriod));
            length += segment;
        }
        stroke.segmentColors = colours;
    }
    stroke.regionMap = regions_.data();
    stroke.borders = smartBorders_ ? StrokeBorders::InsideRegion : StrokeBorders::LinesOnTop;
    stroke.region = maskRegion_;

    stroke.cornerRadius = cornerRadius() * sx;

    // The round ends reach half the width beyond the points; antialiasing one pixel more.
    double left = imageWidth_, top = imageHeight_, right = 0, bottom = 0;
    for (const StrokePoint& p : pixels) {
        left = std::min(left, p.x);
        top = std::min(top, p.y);
        right = std::max(right, p.x);
        bottom = std::max(bottom, p.y);
    }
    const double reach = stroke.width / 2 + 2;
    lastMergedPixels_ = foundation::Rect(left - reach, top - reach, right - left + 2 * reach, bottom - top + 2 * reach)
                            .integral()
                            .intersection(foundation::Rect(0, 0, imageWidth_, imageHeight_));

    std::lock_guard guard(bufferLock_);
    mergeStroke(beginChange(), imageWidth_, imageHeight_, stroke);
    return finishChange();
}

void DrawingCanvas::restoreImage(const graphics::ImagePtr& snapshot)
{
    if (!snapshot)
        return;
    std::lock_guard guard(bufferLock_);
    // A snapshot of the picture's own size is the picture: images never change, so it is shown
    // and changed from as it is.
    if (snapshot->pixelWidth() == imageWidth_ && snapshot->pixelHeight() == imageHeight_) {
        image_ = snapshot;
        return;
    }
    working_.assign(std::size_t(imageWidth_) * std::size_t(imageHeight_), 0);
    graphics::BitmapContext(working_.data(), imageWidth_, imageHeight_)
        .drawImage(*snapshot, foundation::Rect(0, 0, imageWidth_, imageHeight_), graphics::BlendMode::Copy);
    finishChange();
}

} // namespace engine
