#pragma once
// The saturation and brightness square of the colour picker. For the current hue it shows
// saturation growing from left to right and brightness from top to bottom, lets a finger drag
// a round handle over it and reports the colour under the handle through `onColorChange`.
//
// Repaints run on the picker's own operation queue so that a fast drag along the hue strip
// never stalls the screen. Two bitmaps are painted in turn; `lock` is taken on the main thread
// when a repaint starts and released on the main thread when its snapshot has been installed,
// so at most one repaint runs at a time. Requests made meanwhile are folded into one repaint
// for the newest hue that follows it, and a size change made meanwhile waits for it to end,
// because the worker may be painting into a bitmap that the size change would replace.

#include "picker/PickerImage.hpp"
#include "platform/dispatch/Lock.hpp"
#include "platform/dispatch/OperationQueue.hpp"
#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <functional>
#include <memory>

namespace picker {

class ColorPicker : public ui::View {
public:
    ColorPicker();
    explicit ColorPicker(const foundation::Rect& frame);
    ~ColorPicker() override;

    UI_OBJECT(ColorPicker)

    // The hue of the square, kept in [0, 1]. Writing it repaints the square; it never calls
    // `onColorChange`.
    double h() const { return h_; }
    void setH(double value);
    // The alpha of the colours reported, kept in [0, 1]. The bitmaps do not depend on it, so
    // writing it repaints nothing.
    double a() const { return a_; }
    void setA(double value);

    // Read from the handle's position and the current bounds on every call.
    double saturation() const;
    double brightness() const;
    foundation::Color color() const;
    // Moves the handle to the colour's saturation and brightness, takes its alpha, and repaints
    // only when its hue differs from the square's (or nothing was painted yet). A colour that
    // cannot be decomposed counts as hue, saturation, brightness and alpha 1. Never calls
    // `onColorChange`.
    void setColor(const foundation::Color& color);

    // A new size rebuilds both bitmaps and repaints them.
    void setBounds(const foundation::Rect& bounds) override;
    // Gives each existing bitmap the bounds' whole-pixel size and repaints; while a repaint is
    // in flight the rebuild is held back until it has finished.
    void rebuildBuffers();

    void touchesBegan(const ui::TouchList& touches) override;
    void touchesMoved(const ui::TouchList& touches) override;
    void touchesEnded(const ui::TouchList& touches) override;
    void drawRect(const foundation::Rect& rect) override;

    // The handle follows the touch, held on the square's edges, and the colour under the touch
    // is announced with `ended`.
    void followTouch(const ui::Touch& touch, bool ended);
    // The colour at a point, its saturation and brightness held in [0, 1].
    foundation::Color colorUnder(foundation::Point point) const;
    // Tells `onColorChange` (with ended = not moving) and redraws.
    void announce(const foundation::Color& color, bool moving);

    // Starts a repaint for the current hue, or marks one to follow the repaint in flight.
    // Nothing happens while the bounds hold no whole pixel.
    void scheduleRepaint();

    std::shared_ptr<PickerImage> pickerImage1;
    std::shared_ptr<PickerImage> pickerImage2;
    // The snapshot being drawn; missing until the first repaint completes.
    graphics::ImagePtr image;
    // False: the next repaint paints pickerImage1; true: pickerImage2. Touched by the worker
    // of the repaint in flight only; read it on the main thread when no repaint runs.
    bool data1Shown = false;
    // A repaint was requested while one was in flight.
    bool rerender = false;
    // Told of every colour picked by touch, with `ended` true for the touch that lifts.
    std::function<void(const foundation::Color& color, bool ended)> onColorChange;
    // The handle's centre in the view's own coordinates.
    foundation::Point currentPoint;

private:
    void setUp();
    dispatch::OperationQueue& opQueue();
    // Runs on the operation queue: paints the bitmap whose snapshot is not on screen.
    graphics::ImagePtr repaintWorker(double hue, double alpha);
    // Runs on the main thread: installs the snapshot, frees the lock and starts what waited.
    void finishRepaint(graphics::ImagePtr snapshot);
    void resizeBitmaps();

    std::unique_ptr<dispatch::OperationQueue> opQueue_;
    dispatch::Lock lock;
    bool rebuildPending_ = false;
    double a_ = 1;
    double h_ = 0;
};

} // namespace picker
