#pragma once
// The hue strip of the colour picker: every hue from red at the left end through yellow, green,
// cyan, blue and magenta back towards red at the right, with a pair of triangles marking the
// current hue. Dragging along the strip moves the marker and reports the hue through
// `onHueChange`. Main thread only.

#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <cstdint>
#include <functional>
#include <vector>

namespace picker {

class HuePicker : public ui::View {
public:
    HuePicker();
    explicit HuePicker(const foundation::Rect& frame);

    UI_OBJECT(HuePicker)

    // The hue, 0 at the left end and 1 at the right. Writing clamps into [0, 1], moves the
    // marker and redraws; it never calls `onHueChange`, which only reports what a finger picked.
    double h() const { return _h; }
    void setH(double value);
    // Writes the hue of `color`; a colour that has no hue (grey, or not decomposable) gives 0.
    void adoptHue(const foundation::Color& color);

    void touchesBegan(const ui::TouchList& touches) override;
    void touchesMoved(const ui::TouchList& touches) override;
    void touchesEnded(const ui::TouchList& touches) override;
    void drawRect(const foundation::Rect& rect) override;

    // Follows one touch: the marker goes to the touch's x, held inside the strip, and the hue
    // under it is reported with `ended`.
    void followTouch(const ui::Touch& touch, bool ended);

    // Builds `image` from `data` for the current bounds. Nothing happens while the bounds hold
    // no whole pixel; the next drawing tries again.
    void paintHueStrip();
    // Two triangles on the strip's edges whose tips point at the marker's x + 1.
    void drawMarkers(const foundation::Rect& r);

    // The strip picture, built once at the first drawing with usable bounds and stretched into
    // the bounds from then on, also after a size change.
    graphics::ImagePtr image;
    // The strip's pixel words, kept after the image is built.
    std::vector<std::uint32_t> data;
    // Marker position; y is always 0.
    foundation::Point currentPoint;
    // Where the marker is drawn: 6 points wide around the marker, the strip's full height.
    foundation::Rect handleRect;
    // Told of every hue picked by touch, with `ended` true for the touch that lifts.
    std::function<void(double hue, bool ended)> onHueChange;

private:
    void setUp();

    double _h = 0.1111;
};

} // namespace picker
