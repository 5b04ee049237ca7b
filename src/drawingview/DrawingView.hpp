#pragma once
// The colouring canvas on screen. It wraps a DrawingCanvas (the buffers, region map, fill,
// stroke merge and restore) and adds what the screen needs: preparation on the background
// queue with the hand-over on the main queue, the single-tap recogniser that fills, the touch
// handlers of the brush, the live stroke in `drawingLayer` clipped by `maskLayer`, the
// cross-fade that shows a fill, and the switches of the zoom view around it.
//
// The picture's content, the live stroke and the mask are layers of this view, so the
// compositor shows them; the canvas merges strokes into its own buffer with the same geometry,
// colour, clipping and darken rule.
//
// A stroke that turns into a gesture of two fingers (a second finger comes down anywhere on the
// zoom view while the first draws) is taken out whole: no paint, no picture reported.
//
// With the sticker tool a finger on the picture shows the chosen sticker centred under it in
// `stickerLayer`; the finger drags it, a second finger anywhere on the zoom view scales and turns
// it (StickerGesture), and when the last finger lifts the canvas stamps it into the picture,
// which is reported like any other change. While it is placed every other recogniser of the
// zoom view is held off, so those fingers never zoom, scroll or swipe an undo.
//
// Threads: everything here runs on the main thread except the preparation and the fills, which
// report back through blocks on the main queue that hold only a weak reference to the view.

#include "drawingview/StickerGesture.hpp"
#include "engine/DrawingCanvas.hpp"
#include "engine/DrawingManager.hpp"
#include "engine/DrawingTools.hpp"
#include "platform/ui/layers/ShapeLayer.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <functional>
#include <memory>
#include <optional>

namespace ui {
class GestureRecognizer;
class ScrollView;
class TapGestureRecognizer;
} // namespace ui

namespace drawingview {

using engine::DrawingCanvas;
using engine::DrawingTools;

class SecondFingerWatcher;

class DrawingView : public ui::View {
public:
    // `smartBorders` keeps fills and strokes inside the region they start in (the settings switch);
    // `brushWidth` is the brush's width in points.
    explicit DrawingView(const foundation::Rect& frame, bool smartBorders = true,
                         double brushWidth = engine::brushWidth);
    ~DrawingView() override;
    UI_OBJECT(DrawingView)

    // The zoom view around the canvas; never kept alive by it.
    std::weak_ptr<ui::ScrollView> scrollView;
    // Called on the main thread with every new picture image (the first one, each fill and each
    // finished stroke), never for a restored snapshot.
    std::function<void(graphics::ImagePtr)> onImageDraw;
    // Called once on the main thread when the prepared picture is on screen, before the first
    // onImageDraw.
    std::function<void()> onProcessComplete;
    // Called on the fill queue after every fill that changed the picture. The screen plays the
    // fill's click through it, since sound lives in a layer the engine does not use.
    std::function<void()> onFillSound;
    // Called on the main thread when a sticker has been stamped into the picture, for its sound.
    std::function<void()> onStickerSound;

    // Prepares the picture on the background queue and shows it when ready; adds the tap
    // recogniser. Called once, on the main thread.
    void loadPicture(graphics::ImagePtr lineArt, graphics::ImagePtr colouredImage);
    // The same, decoding both images on the background queue first, so that reading a big
    // picture never holds up the main thread. `colouredImage` may give nothing.
    using ImageSource = std::function<graphics::ImagePtr()>;
    void loadPicture(ImageSource lineArt, ImageSource colouredImage);
    // The line art the picture was prepared from, once prepared.
    graphics::ImagePtr lineArt() const { return lineArt_; }
    bool isPrepared() const { return canvas_ != nullptr; }

    DrawingTools tool() const { return tool_; }
    // Also shows (brush) or hides (fill) the stroke layers.
    void setTool(DrawingTools tool);
    bool smartBorders() const { return smartBorders_; }
    // True while a brush stroke is being drawn (a finger is down with the brush).
    bool isStroking() const { return stroking_; }
    // True while a sticker is being placed (a finger is down with the sticker tool).
    bool isPlacingSticker() const { return placingSticker_; }
    // The sticker the sticker tool places; nothing places no sticker.
    graphics::ImagePtr sticker;
    // Brush width in points.
    double lineWidth;
    // The colour of the next fill and stroke; the screen sets it as the child picks one.
    foundation::Color color = engine::initialDrawingColor;
    // What the next fill pours and what the next stroke leaves; the screen sets them as the
    // child picks a kind.
    engine::FillKind fillKind = engine::FillKind::Plain;
    engine::BrushKind brushKind = engine::BrushKind::Plain;

    // The current picture, empty until prepared.
    graphics::ImagePtr image() const;
    std::optional<int> imageWidth() const;
    std::optional<int> imageHeight() const;
    std::optional<double> imageScale() const;
    // True when the picture carries any colour. Waits for fills still queued.
    bool hasColouring() const;
    // The canvas's picture-sized buffer made ready in the background; none before the canvas.
    engine::PreparedBuffer* spareBuffer() { return canvas_ ? &canvas_->spareBuffer() : nullptr; }

    // The tap handler: with the fill tool, fills the region under the tap on the fill queue.
    void imageTapped(ui::GestureRecognizer& recognizer);
    // After a fill: cross-fades to the new picture over 0.5 s and reports it.
    void showFilledImage(const graphics::ImagePtr& image, const foundation::Rect& changed);
    // Puts an undo snapshot back on the canvas and on screen; reports nothing.
    void restoreImage(const graphics::ImagePtr& image);
    // Extends the live stroke to the point, merging it every 100 points (fewer with the rainbow brush).
    void addLine(foundation::Point point);
    // The canvas as shown, with the live stroke, at the picture's pixel size.
    graphics::ImagePtr renderImage();
    // Enables or disables the zoom view's scrolling, its pinch and its pan.
    void setScrollEnabled(bool enabled);
    // Lets queued fills finish and shows their result at once, without the cross-fade, so that
    // what the layer shows is the whole picture (before saving it).
    void finishPendingWork();

    ui::ShapeLayer& drawingLayer() const { return *drawingLayer_; }
    ui::Layer& maskLayer() const { return *maskLayer_; }
    // The sticker as it will be placed, shown while the finger is down.
    ui::Layer& stickerLayer() const { return *stickerLayer_; }
    // The buffers behind the view, for tests and benchmarks; null until prepared.
    DrawingCanvas* canvas() const { return canvas_.get(); }

    void setBounds(const foundation::Rect& bounds) override;
    void touchesBegan(const ui::TouchList& touches) override;
    void touchesMoved(const ui::TouchList& touches) override;
    void touchesEnded(const ui::TouchList& touches) override;
    void touchesCancelled(const ui::TouchList& touches) override;

private:
    void didPrepare(std::shared_ptr<DrawingCanvas> canvas, graphics::ImagePtr lineArt);
    void updateToolLayers();
    void showWithoutAnimation(const graphics::ImagePtr& image);
    void showMerged(const graphics::ImagePtr& image);
    void finishStroke(const ui::TouchList& touches);
    // Takes the stroke in progress out, merged parts and all.
    void dropStroke();
    void syncCanvasGeometry();
    // Puts the mask layer over the mask's region box, in the view's points.
    void placeMaskLayer();
    // True when a gesture of two or more fingers on the zoom view has taken the touches.
    bool takenByMultiTouchGesture() const;
    // The sticker tool: shows the sticker under the first finger, follows the fingers, stamps it.
    void beginSticker(const ui::Touch& touch);
    void followSticker(const std::vector<Finger>& windowFingers);
    void placeSticker();
    // Takes the sticker away unplaced (the tool changed while a finger was down).
    void cancelSticker();
    void showSticker(const engine::StickerPlacement& placement);
    // Holds off the zoom view's other recognisers while a sticker is placed, and lets them go.
    void holdOtherGestures();
    void releaseOtherGestures();

    std::shared_ptr<DrawingCanvas> canvas_;
    graphics::ImagePtr lineArt_;
    std::shared_ptr<ui::ShapeLayer> drawingLayer_;
    std::shared_ptr<ui::Layer> maskLayer_;
    std::shared_ptr<ui::Layer> stickerLayer_;
    StickerGesture stickerGesture_;
    bool placingSticker_ = false;
    // The recognisers holdOtherGestures disabled, to enable again.
    std::vector<std::weak_ptr<ui::GestureRecognizer>> heldGestures_;
    std::shared_ptr<ui::TapGestureRecognizer> tap_;
    std::shared_ptr<SecondFingerWatcher> fingers_;
    DrawingTools tool_ = DrawingTools::Pen;
    bool smartBorders_ = true;
    bool stroking_ = false;
};

} // namespace drawingview
