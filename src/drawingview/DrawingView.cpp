#include "drawingview/DrawingView.hpp"

#include "drawingview/SecondFingerWatcher.hpp"
#include "platform/dispatch/GlobalQueue.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/gestures/PanGestureRecognizer.hpp"
#include "platform/ui/gestures/PinchGestureRecognizer.hpp"
#include "platform/ui/gestures/TapGestureRecognizer.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/layers/LayerImage.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"

#include <algorithm>
#include <cmath>

namespace drawingview {

namespace {

constexpr double fillFadeDuration = 0.5;
// The smallest a sticker can be pinched, as a share of the picture's shorter side: still big
// enough to see and to tell apart from a speck.
constexpr double smallestStickerShare = 0.04;

} // namespace

DrawingView::DrawingView(const foundation::Rect& frame, bool smartBorders, double brushWidth)
    : View(frame), lineWidth(brushWidth), drawingLayer_(ui::ShapeLayer::create()), maskLayer_(ui::Layer::create()),
      stickerLayer_(ui::Layer::create())
{
    smartBorders_ = smartBorders;
    setClipsToBounds(true);
    setBackgroundColor(foundation::Color::whiteColor());
    multipleTouchEnabled = false;

    // The live stroke is drawn in canvas points, so the shape layer covers the canvas exactly.
    drawingLayer_->name = "drawingLayer";
    drawingLayer_->setFrame(bounds());
    drawingLayer_->setFillColor(std::nullopt);
    layer().addSublayer(drawingLayer_);
    maskLayer_->name = "maskLayer";
    if (smartBorders_)
        drawingLayer_->setMask(maskLayer_);
    stickerLayer_->name = "stickerLayer";
    stickerLayer_->setHidden(true);
    layer().addSublayer(stickerLayer_);
}

DrawingView::~DrawingView()
{
    if (auto scroll = scrollView.lock(); scroll && fingers_)
        scroll->removeGestureRecognizer(fingers_.get());
}

void DrawingView::loadPicture(graphics::ImagePtr lineArt, graphics::ImagePtr colouredImage)
{
    loadPicture([lineArt = std::move(lineArt)] { return lineArt; },
                [coloured = std::move(colouredImage)] { return coloured; });
}

void DrawingView::loadPicture(ImageSource lineArtSource, ImageSource colouredSource)
{
    std::weak_ptr<View> weak = weak_from_this();
    const bool smartBorders = smartBorders_;
    const double width = lineWidth;
    dispatch::GlobalQueue::shared().async([weak, lineArtSource = std::move(lineArtSource),
                                           colouredSource = std::move(colouredSource), smartBorders, width] {
        graphics::ImagePtr lineArt = DrawingCanvas::linesByDarkness(lineArtSource ? lineArtSource() : nullptr);
        graphics::ImagePtr coloured = colouredSource ? colouredSource() : nullptr;
        std::shared_ptr<DrawingCanvas> canvas = DrawingCanvas::processPicture(lineArt, coloured, smartBorders, width);
        if (!canvas)
            return;
        // The first fill's cross-fade asks whether this picture is opaque, which reads every
        // pixel; it is found out here, off the main thread.
        canvas->image()->isOpaque();
        dispatch::MainQueue::shared().async([weak, canvas = std::move(canvas), lineArt = std::move(lineArt)]() mutable {
            if (auto self = std::static_pointer_cast<DrawingView>(weak.lock()))
                self->didPrepare(std::move(canvas), std::move(lineArt));
        });
    });

    tap_ = std::make_shared<ui::TapGestureRecognizer>();
    tap_->numberOfTapsRequired = 1;
    tap_->addAction([weak](ui::GestureRecognizer& recognizer) {
        if (recognizer.state() != ui::GestureState::Ended)
            return;
        if (auto self = std::static_pointer_cast<DrawingView>(weak.lock()))
            self->imageTapped(recognizer);
    });
    addGestureRecognizer(tap_);

    // Fingers are watched on the whole zoom view: a second one beside the picture makes a
    // pinch just as well as one on it.
    fingers_ = std::make_shared<SecondFingerWatcher>();
    fingers_->onSecondFinger = [weak] {
        if (auto self = std::static_pointer_cast<DrawingView>(weak.lock()))
            self->dropStroke();
    };
    fingers_->onFingersChanged = [weak](const std::vector<Finger>& fingers) {
        if (auto self = std::static_pointer_cast<DrawingView>(weak.lock()))
            self->followSticker(fingers);
    };
    if (auto scroll = scrollView.lock())
        scroll->addGestureRecognizer(fingers_);
    else
        addGestureRecognizer(fingers_);
    tap_->setEnabled(tool_ != DrawingTools::Sticker);
}

void DrawingView::didPrepare(std::shared_ptr<DrawingCanvas> canvas, graphics::ImagePtr lineArt)
{
    canvas_ = std::move(canvas);
    lineArt_ = std::move(lineArt);
    syncCanvasGeometry();
    graphics::ImagePtr first = canvas_->image();
    showWithoutAnimation(first);
    if (onProcessComplete)
        onProcessComplete();
    if (onImageDraw)
        onImageDraw(first);
}

void DrawingView::syncCanvasGeometry()
{
    if (!canvas_)
        return;
    canvas_->setFrameSize(bounds().size);
    canvas_->setCornerRadius(layer().cornerRadius());
}

void DrawingView::setBounds(const foundation::Rect& newBounds)
{
    View::setBounds(newBounds);
    drawingLayer_->setFrame(bounds());
    syncCanvasGeometry();
    placeMaskLayer();
}

void DrawingView::placeMaskLayer()
{
    // The mask image covers only its region's box: outside the mask layer nothing shows, which
    // is what the rest of the picture needs. The box follows the view's size, as taps do.
    if (!canvas_ || !maskLayer_->contents())
        return;
    const foundation::Rect box = canvas_->maskBounds();
    const double sx = bounds().width() / canvas_->imageWidth(), sy = bounds().height() / canvas_->imageHeight();
    const foundation::Rect frame(box.minX() * sx, box.minY() * sy, box.width() * sx, box.height() * sy);
    maskLayer_->setBounds(foundation::Rect(0, 0, frame.width(), frame.height()));
    maskLayer_->setPosition(frame.center());
}

graphics::ImagePtr DrawingView::image() const
{
    return canvas_ ? canvas_->image() : nullptr;
}

std::optional<int> DrawingView::imageWidth() const
{
    return canvas_ ? std::optional<int>(canvas_->imageWidth()) : std::nullopt;
}

std::optional<int> DrawingView::imageHeight() const
{
    return canvas_ ? std::optional<int>(canvas_->imageHeight()) : std::nullopt;
}

std::optional<double> DrawingView::imageScale() const
{
    return canvas_ ? std::optional<double>(canvas_->imageScale()) : std::nullopt;
}

bool DrawingView::hasColouring() const
{
    if (!canvas_)
        return false;
    canvas_->waitForFills();
    return canvas_->hasColouring();
}

void DrawingView::setTool(DrawingTools tool)
{
    if (tool != tool_ && placingSticker_)
        cancelSticker();
    tool_ = tool;
    // A tap with the sticker tool is a sticker placed, which the touches handle.
    if (tap_)
        tap_->setEnabled(tool_ != DrawingTools::Sticker);
    updateToolLayers();
}

void DrawingView::updateToolLayers()
{
    const bool pen = tool_ == DrawingTools::Pen;
    drawingLayer_->setHidden(!pen);
    maskLayer_->setHidden(!pen);
    if (pen) {
        // An empty mask until the next stroke begins inside a region, in the buffer the merge
        // reads as well as on screen, so the live stroke and the merged one agree.
        maskLayer_->setContents(nullptr);
        if (canvas_)
            canvas_->clearMask();
    }
}

void DrawingView::showMerged(const graphics::ImagePtr& image)
{
    // A stroke changes a small part of a big picture: while no fill is fading in, only that part
    // is redrawn.
    if (layer().contentsFade()) {
        showWithoutAnimation(image);
        return;
    }
    layer().setContents(image, canvas_->lastMergedPixels());
}

void DrawingView::showWithoutAnimation(const graphics::ImagePtr& image)
{
    ui::Animator::shared().removeAllAnimations(layer());
    layer().setContentsFade(std::nullopt);
    layer().setContents(image);
}

void DrawingView::imageTapped(ui::GestureRecognizer& recognizer)
{
    if (tool_ == DrawingTools::Pen || !canvas_)
        return;
    syncCanvasGeometry();
    std::weak_ptr<View> weak = weak_from_this();
    std::function<void()> sound = onFillSound;
    // A tap on a line or outside the picture reports nothing.
    canvas_->enqueueFill(recognizer.locationInView(this), color, fillKind,
                         [weak, sound](const graphics::ImagePtr& filled, foundation::Rect changed) {
                             // The cross-fade mixes cheaply when both pictures are opaque. Finding that out reads
                             // every pixel once, so it happens here on the fill queue rather than in a frame.
                             filled->isOpaque();
                             dispatch::MainQueue::shared().async([weak, filled, changed] {
                                 if (auto self = std::static_pointer_cast<DrawingView>(weak.lock()))
                                     self->showFilledImage(filled, changed);
                             });
                             if (sound)
                                 sound();
                         });
}

void DrawingView::showFilledImage(const graphics::ImagePtr& filled, const foundation::Rect& changed)
{
    auto from = layer().contents();
    // A fill still fading in when the next lands: the new fade starts from the last picture, and
    // the two may differ in both regions, so the whole picture is redrawn.
    const bool fading = layer().contentsFade().has_value();
    layer().setContents(filled, changed, true);
    ui::Animator::shared().addContentsFade(layer(), from, filled, fillFadeDuration,
                                           fading ? std::nullopt : std::optional<foundation::Rect>(changed));
    if (onImageDraw)
        onImageDraw(filled);
}

void DrawingView::restoreImage(const graphics::ImagePtr& snapshot)
{
    if (!canvas_ || !snapshot)
        return;
    canvas_->waitForFills();
    canvas_->restoreImage(snapshot);
    showWithoutAnimation(canvas_->image());
}

void DrawingView::finishPendingWork()
{
    if (!canvas_)
        return;
    canvas_->waitForFills();
    showWithoutAnimation(canvas_->image());
}

void DrawingView::touchesBegan(const ui::TouchList& touches)
{
    if (tool_ == DrawingTools::Sticker) {
        // A finger that lands while another is down joins the sticker being placed, if any.
        if (touches.size() == 1 && !placingSticker_ && !(fingers_ && fingers_->isMultiTouch()))
            beginSticker(*touches.front());
        return;
    }
    if (tool_ != DrawingTools::Pen || touches.size() > 1 || !canvas_)
        return;
    // A finger that lands while another is down never starts a stroke.
    if (fingers_ && fingers_->isMultiTouch())
        return;
    syncCanvasGeometry();
    const foundation::Point p = touches.front()->locationInView(this);
    const std::uint32_t shownRegion = canvas_->maskRegion();
    canvas_->beginStroke(p, color, brushKind);
    // The mask layer follows the mask buffer whenever the stroke picked a new region, or when
    // choosing the brush emptied the layer while the buffer kept its region.
    if (smartBorders_ && canvas_->maskRegion() != 0
        && (canvas_->maskRegion() != shownRegion || !maskLayer_->contents())) {
        maskLayer_->setContents(canvas_->maskImage());
        placeMaskLayer();
    }
    stroking_ = true;
}

void DrawingView::addLine(foundation::Point point)
{
    if (!canvas_ || !stroking_ || canvas_->path().isEmpty())
        return;
    // Each setter repaints the whole live stroke, so only what changed is set: a move then
    // repaints just its new segment.
    // The rainbow brush's live stroke takes the colour its end has reached.
    if (const foundation::Color live = canvas_->liveStrokeColor(); drawingLayer_->strokeColor() != live)
        drawingLayer_->setStrokeColor(live);
    if (drawingLayer_->lineWidth() != lineWidth)
        drawingLayer_->setLineWidth(lineWidth);
    if (drawingLayer_->lineCap() != ui::LineCap::Round)
        drawingLayer_->setLineCap(ui::LineCap::Round);
    if (drawingLayer_->lineJoin() != ui::LineJoin::Round)
        drawingLayer_->setLineJoin(ui::LineJoin::Round);
    if (graphics::ImagePtr merged = canvas_->continueStroke(point))
        showMerged(merged);
    drawingLayer_->setPath(canvas_->path());
}

void DrawingView::touchesMoved(const ui::TouchList& touches)
{
    if (tool_ == DrawingTools::Fill) {
        setScrollEnabled(true);
        return;
    }
    // A sticker follows the fingers the watcher reports.
    if (tool_ != DrawingTools::Pen)
        return;
    if (touches.size() != 1)
        return;
    addLine(touches.front()->locationInView(this));
}

void DrawingView::finishStroke(const ui::TouchList& touches)
{
    if (!canvas_ || !stroking_ || touches.empty())
        return;
    stroking_ = false;
    graphics::ImagePtr merged = canvas_->endStroke(touches.front()->locationInView(this));
    drawingLayer_->setPath(graphics::Path());
    if (!merged)
        return;
    showMerged(merged);
    if (onImageDraw)
        onImageDraw(merged);
}

void DrawingView::touchesEnded(const ui::TouchList& touches)
{
    if (tool_ == DrawingTools::Sticker) {
        // The watcher places the sticker once the last finger lifts; without one, this does.
        if (placingSticker_ && (!fingers_ || fingers_->numberOfTouches() == 0))
            placeSticker();
        return;
    }
    if (tool_ != DrawingTools::Pen)
        return;
    finishStroke(touches);
}

bool DrawingView::takenByMultiTouchGesture() const
{
    auto scroll = scrollView.lock();
    if (!scroll)
        return false;
    for (const auto& recognizer : scroll->gestureRecognizers()) {
        if (recognizer->hasRecognized() && recognizer->numberOfTouches() > 1)
            return true;
    }
    return false;
}

void DrawingView::touchesCancelled(const ui::TouchList& touches)
{
    // A sticker the system takes the fingers from is placed where it is, as a stroke stays.
    if (tool_ == DrawingTools::Sticker) {
        touchesEnded(touches);
        return;
    }
    if (tool_ != DrawingTools::Pen)
        return;
    // The first finger of a pinch or a two-finger swipe reaches the canvas before the gesture
    // is recognised; when the gesture takes it, its stroke was never meant as paint and is
    // dropped. A stroke the system takes away for any other reason stays, as if the finger had
    // lifted.
    if (takenByMultiTouchGesture()) {
        dropStroke();
        return;
    }
    finishStroke(touches);
}

void DrawingView::dropStroke()
{
    if (!stroking_)
        return;
    stroking_ = false;
    drawingLayer_->setPath(graphics::Path());
    if (!canvas_)
        return;
    if (graphics::ImagePtr before = canvas_->cancelStroke())
        showWithoutAnimation(before);
}

void DrawingView::beginSticker(const ui::Touch& touch)
{
    if (!sticker || !canvas_ || sticker->pixelWidth() <= 0)
        return;
    syncCanvasGeometry();
    const foundation::Size size = bounds().size;
    const double shorter = std::min(size.width, size.height);
    stickerGesture_.setWidthLimits(shorter * smallestStickerShare, std::max(size.width, size.height));
    std::vector<Finger> fingers = fingers_ ? fingers_->fingers() : std::vector<Finger>{};
    for (Finger& finger : fingers)
        finger.location = convertPointFromView(finger.location, nullptr);
    stickerGesture_.begin({touch.locationInView(this), shorter * engine::stickerShareOfPicture, 0}, fingers);
    placingSticker_ = true;
    holdOtherGestures();
    // The stamp's working copy of the picture is made ready while the finger is down.
    canvas_->spareBuffer().prepare(std::size_t(canvas_->imageWidth()) * std::size_t(canvas_->imageHeight()));
    showSticker(stickerGesture_.placement());
}

void DrawingView::followSticker(const std::vector<Finger>& windowFingers)
{
    if (!placingSticker_)
        return;
    if (windowFingers.empty()) {
        placeSticker();
        return;
    }
    std::vector<Finger> fingers = windowFingers;
    for (Finger& finger : fingers)
        finger.location = convertPointFromView(finger.location, nullptr);
    showSticker(stickerGesture_.follow(fingers));
}

void DrawingView::showSticker(const engine::StickerPlacement& placement)
{
    if (!sticker)
        return;
    if (stickerLayer_->contents() != sticker)
        stickerLayer_->setContents(sticker);
    const double height = placement.width * sticker->pixelHeight() / sticker->pixelWidth();
    stickerLayer_->setBounds({0, 0, placement.width, height});
    stickerLayer_->setPosition(placement.centre);
    const double c = std::cos(placement.angle), s = std::sin(placement.angle);
    // Clockwise on screen, as the canvas turns it.
    stickerLayer_->setTransform({c, s, -s, c, 0, 0});
    stickerLayer_->setHidden(false);
}

void DrawingView::placeSticker()
{
    const engine::StickerPlacement placement = stickerGesture_.placement();
    cancelSticker();
    if (!canvas_ || !sticker)
        return;
    graphics::ImagePtr placed = canvas_->placeSticker(*sticker, placement);
    if (!placed)
        return;
    showMerged(placed);
    if (onStickerSound)
        onStickerSound();
    if (onImageDraw)
        onImageDraw(placed);
}

void DrawingView::cancelSticker()
{
    placingSticker_ = false;
    stickerLayer_->setHidden(true);
    releaseOtherGestures();
}

void DrawingView::holdOtherGestures()
{
    auto scroll = scrollView.lock();
    if (!scroll)
        return;
    for (const auto& recognizer : scroll->gestureRecognizers()) {
        if (recognizer.get() != fingers_.get() && recognizer->isEnabled()) {
            recognizer->setEnabled(false);
            heldGestures_.push_back(recognizer);
        }
    }
}

void DrawingView::releaseOtherGestures()
{
    for (const auto& weak : heldGestures_) {
        if (auto recognizer = weak.lock())
            recognizer->setEnabled(true);
    }
    heldGestures_.clear();
}

graphics::ImagePtr DrawingView::renderImage()
{
    if (!canvas_)
        return nullptr;
    return ui::renderLayerToImage(layer(), bounds().size, canvas_->imageScale(), false);
}

void DrawingView::setScrollEnabled(bool enabled)
{
    auto scroll = scrollView.lock();
    if (!scroll)
        return;
    scroll->setScrollEnabled(enabled);
    if (auto pinch = scroll->pinchGestureRecognizer())
        pinch->setEnabled(enabled);
    scroll->panGestureRecognizer().setEnabled(enabled);
}

} // namespace drawingview
