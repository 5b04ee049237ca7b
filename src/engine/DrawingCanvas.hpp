#pragma once
// The buffer-owning core of the colouring canvas. The on-screen `DrawingView` (built with the
// colouring screen) owns one of these and drives it: it turns touches into calls here, shows the
// images this returns, and hands them on through its `onImageDraw`. Nothing here knows about
// views, layers or touches, so the whole of the canvas's pixel work is testable without a screen.
//
// A canvas holds, for one opened picture:
//   - `image`: the picture as it stands, what the child colours (black lines on white beneath);
//   - the region map (`regions`): every pixel's region id or the border value, fixed for life.
//     It also stands for the black-and-white lines: a pixel is a line where it holds the
//     border value;
//   - the mask: the id of the region a stroke is kept in (`maskRegion`), shown on screen as an
//     image of that region's box only.
// Between changes `image` is the only copy of the picture's pixels: a change copies them into a
// working buffer, edits that and hands the buffer to the new image without copying again. So
// an open picture costs the line art, the picture and the map, and nothing of its size more.
// While a stroke is drawn, the buffer its merge will need is made on a background thread: a
// fresh picture-sized buffer costs tens of milliseconds of page faults on first touch, which
// the main thread would otherwise pay when the finger lifts.
//
// Threads: a canvas is made on a background queue by `processPicture`. After that, fills run on
// the canvas's own serial fill queue, strokes, masks and restores on the main thread. Every
// change of the picture (fill, stroke merge, restore) holds the buffer lock, so they never
// overlap; `image` is read and written under the same lock. The mask and the stroke in progress
// belong to the main thread.
//
// Bad line art: an image that is missing, has no pixels, has other than 8 bits per component or
// more than 2^31 pixels gives no canvas (one diagnostic line), so the screen shows no picture
// instead of stopping the program.

#include "engine/DrawingTools.hpp"
#include "engine/PixelKernels.hpp"
#include "engine/PreparedBuffer.hpp"
#include "engine/RegionMap.hpp"
#include "engine/StickerPlacement.hpp"
#include "platform/dispatch/SerialQueue.hpp"
#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/Path.hpp"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace engine {

// A picture pixel (column, row).
struct PixelPoint {
    int x = 0;
    int y = 0;
    bool operator==(const PixelPoint&) const = default;
};

class DrawingCanvas {
public:
    // The preparation of a picture: threshold, region labelling, the saved colouring drawn over
    // the lines, the first `image`, and an empty mask. Runs on any thread; the caller
    // shows `image()` on the main thread afterwards. `smartBorders` and `lineWidth` (points) are
    // the view's settings at construction.
    static std::unique_ptr<DrawingCanvas> processPicture(const graphics::ImagePtr& lineArt,
                                                         const graphics::ImagePtr& colouredImage, bool smartBorders,
                                                         double lineWidth);

    // Lines are told by their alpha. Line art without any transparency (a white page with dark
    // lines) would be one solid line, so such a picture is read by its darkness instead: each
    // pixel becomes black with an alpha of 255 minus its brightness (one log line says so).
    // Any other picture is returned as it is.
    static graphics::ImagePtr linesByDarkness(const graphics::ImagePtr& lineArt);

    ~DrawingCanvas();
    DrawingCanvas(const DrawingCanvas&) = delete;
    DrawingCanvas& operator=(const DrawingCanvas&) = delete;

    int imageWidth() const { return imageWidth_; }
    int imageHeight() const { return imageHeight_; }
    double imageScale() const { return imageScale_; }
    bool smartBorders() const { return smartBorders_; }
    double lineWidth() const { return lineWidth_; }
    const RegionMap& regions() const { return regions_; }
    // The latest picture image.
    graphics::ImagePtr image() const;

    // The view's size in points; touch points are mapped to pixels through it. It starts as the
    // picture's size in points.
    void setFrameSize(foundation::Size size);
    foundation::Size frameSize() const;
    // The radius of the view's rounded corners in points. Strokes leave the picture outside the
    // rounded rectangle as it is, since the view clips everything it renders to it.
    void setCornerRadius(double radius);
    double cornerRadius() const;
    // The pixel under a canvas point (truncating), or nothing when it is outside the picture.
    std::optional<PixelPoint> pixelForPoint(foundation::Point point) const;

    // --- Fill -------------------------------------------------------------------------------
    // Fills the region under the pixel with the colour, or the kind's pattern or rainbow (see
    // FillPattern), and makes the new `image`; a second tap with the same fill (the same kind and
    // colour) clears the region instead, as its pixels already hold exactly what the fill would
    // pour. Nothing, and no change, on a line or outside. Any thread.
    graphics::ImagePtr fillRegion(int x, int y, const foundation::Color& color, FillKind kind = FillKind::Plain);
    // A tap at a canvas point: on the fill queue, fills with the colour and kind and calls `done`
    // there with the new image (not for a tap on a line or outside the picture). `done` also
    // gets the pixels the fill changed: the bounding box of the region.
    void enqueueFill(foundation::Point point, const foundation::Color& color, FillKind kind,
                     std::function<void(graphics::ImagePtr, foundation::Rect)> done);
    // Waits until every fill queued so far has run (for tests and for leaving the screen).
    void waitForFills();
    // True when the picture carries any colour.
    bool hasColouring() const;
    // A picture-sized buffer made ready in the background for whatever needs one next: a
    // change to the picture takes it (a stroke makes one ready as it starts), and so can a save
    // of the picture. One buffer serves all, so only one is ever held.
    PreparedBuffer& spareBuffer() { return spare_; }

    // --- Brush (main thread) ----------------------------------------------------------------
    // Touch began: with smart borders, the mask becomes the region under the point (kept as it
    // was when the point is on a line or outside the picture); the stroke starts at the point,
    // and every merge of it paints the colour, or with the rainbow brush the colours of the
    // rainbow in turn along the stroke's length (a full turn every `rainbowBrushPeriod` points,
    // starting at red).
    void beginStroke(foundation::Point point, const foundation::Color& color, BrushKind kind = BrushKind::Plain);
    static constexpr double rainbowBrushPeriod = 600;
    // The colour the live stroke is shown in: the stroke's colour, or the rainbow brush's colour
    // at the stroke's end so far.
    foundation::Color liveStrokeColor() const;
    // Touch moved: extends the stroke. Every time it holds more than 100 points (12 with the
    // rainbow brush, whose live stroke shows a single colour) it is merged into
    // the picture and restarted at the last point; returns the merged image then (no snapshot is
    // due for it), nothing otherwise.
    graphics::ImagePtr continueStroke(foundation::Point point);
    // Touch ended or cancelled: extends the stroke to the point, merges it, ends it and returns
    // the new image. Nothing when no stroke was begun.
    graphics::ImagePtr endStroke(foundation::Point point);
    // Drops the stroke in progress without merging what is left of it. A long stroke has had
    // parts merged already: those are taken out again, and the picture as it was before the
    // stroke is returned, to be shown; nothing is returned when nothing was merged.
    graphics::ImagePtr cancelStroke();
    // The pixels the last merge of a stroke may have changed (continueStroke, endStroke), so
    // the screen redraws only those.
    const foundation::Rect& lastMergedPixels() const { return lastMergedPixels_; }
    // The stroke in progress in canvas points, for the live shape layer, and its point count.
    const graphics::Path& path() const { return path_; }
    int pointsCount() const { return int(strokePoints_.size()); }
    // Makes the mask the region under the pixel; false (mask unchanged) on a line or outside,
    // or when the mask already holds that region.
    bool buildMask(int x, int y);
    // Empties the mask, so that a stroke begun on a line paints nothing until one begins in a region.
    void clearMask();
    // The mask as an image of its region's bounding box (opaque on the region's pixels, clear
    // elsewhere, at about one pixel per point), for the mask layer, and the box it covers in
    // picture pixels. Nothing and an empty box when the mask holds no region.
    graphics::ImagePtr maskImage() const;
    foundation::Rect maskBounds() const;
    // The region the mask holds, or 0 when it holds none.
    std::uint32_t maskRegion() const { return maskRegion_; }

    // --- Stickers (main thread) -------------------------------------------------------------
    // Stamps the sticker into the picture where the placement (in canvas points) says, over
    // whatever is there, and makes the new `image`; lastMergedPixels() gives the pixels it
    // covered. Once stamped the sticker is paint like any other: the picture stays one image.
    // Nothing, and no change, when the sticker lands wholly off the picture or has no size.
    graphics::ImagePtr placeSticker(const graphics::Image& sticker, const StickerPlacement& placement);

    // --- Undo -------------------------------------------------------------------------------
    // Puts a snapshot back: every pixel of the picture is replaced by the image's (scaled to the
    // picture when the sizes differ), and it becomes `image`. Main thread.
    void restoreImage(const graphics::ImagePtr& snapshot);

    // The picture's pixels, for tests and benchmarks. Read them only while no writer runs.
    const std::uint32_t* imageData() const { return image_->data(); }

private:
    DrawingCanvas() = default;
    graphics::ImagePtr mergeCurrentStroke();
    // A change of the picture, under the buffer lock: the working copy of the picture's pixels
    // to edit, then the new `image` made of it.
    std::uint32_t* beginChange();
    const graphics::ImagePtr& finishChange();
    // The bounding box of the region under a pixel, in pixels; empty on a line.
    foundation::Rect regionBounds(int x, int y) const;
    // Picture pixels per mask pixel, each way.
    int maskStep() const;

    int imageWidth_ = 0;
    int imageHeight_ = 0;
    double imageScale_ = 1;
    foundation::Rect lastMergedPixels_;
    bool smartBorders_ = true;
    double lineWidth_ = brushWidth;
    // The colour and kind of the stroke in progress; its length in canvas points up to its first
    // point not yet merged, and up to its last point.
    std::uint32_t strokeColor_ = 0;
    BrushKind strokeKind_ = BrushKind::Plain;
    double mergedLength_ = 0;
    double strokeLength_ = 0;
    void addStrokePoint(foundation::Point point);

    // Guards `image_` and the working buffer.
    mutable std::mutex bufferLock_;
    graphics::ImagePtr image_;
    // Holds pixels only while a change runs.
    std::vector<std::uint32_t> working_;
    // The next working buffer (see spareBuffer()).
    PreparedBuffer spare_;
    void prepareSpareBuffer();
    RegionMap regions_;

    std::uint32_t maskRegion_ = 0;
    std::vector<StrokePoint> strokePoints_;
    graphics::Path path_;
    // The picture before the stroke in progress, kept from its first intermediate merge on, so
    // a cancelled stroke can be taken out whole.
    graphics::ImagePtr beforeStroke_;

    mutable std::mutex frameLock_;
    foundation::Size frameSize_;
    double cornerRadius_ = 0;

    // Last member: destroyed first, so queued fills finish while the buffers still exist.
    std::unique_ptr<dispatch::SerialQueue> fillQueue_;
};

} // namespace engine
