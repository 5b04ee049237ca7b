#pragma once
// The window: the root of the view tree, its scale and traits, the compositor of its frame,
// and the dispatcher of touches, keys and wheel events to views and gesture recognisers.

#include "platform/graphics/Image.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace ui {

class Compositor;
class InterfaceOwner;
class GestureRecognizer;

// A touch as a backend reports it: finger id and window point.
struct TouchInput {
    long long id = 0;
    foundation::Point location;
};

struct KeyEvent {
    std::string name; // lower case: "z", "y", "escape", "f11", "left" ...
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
};

struct ScrollEvent {
    foundation::Point location; // window points
    double dx = 0, dy = 0;      // points to scroll by
    // A zoom step (Ctrl+wheel or a trackpad pinch): the factor to multiply the zoom by; 1 when scrolling.
    double zoomFactor = 1;

    // One notch of a mouse wheel scrolls this far, or zooms by this factor.
    static constexpr double pointsPerNotch = 40;
    static constexpr double zoomPerNotch = 1.1;
    // A wheel turned by `right` and `down` notches (fractions from trackpads): rolling down
    // scrolls towards the end of the content; with Ctrl held it zooms instead, rolling up zooming in.
    // The real window and the scripted driver both turn wheels into events here, so they agree.
    static ScrollEvent wheel(foundation::Point location, double right, double down, bool ctrl);
};

class Window : public View {
public:
    // `scale` is the pixels per point the screens are drawn for (their images, their traits);
    // `frameScale`, when given, is the pixels per point of the frame that is shown, where the
    // window is shown smaller than its points at `scale` (shrunk to fit its display): the frame
    // is then composed at the size it is shown at rather than resampled to it.
    Window(const foundation::Rect& frame, double scale, std::optional<double> frameScale = std::nullopt);
    ~Window() override;
    UI_OBJECT(Window)
    Window* window() const override { return const_cast<Window*>(this); }

    double scale() const { return scale_; }
    // The frame's pixels per point: the compositor's scale.
    double frameScale() const { return frameScale_; }
    const TraitCollection& windowTraits() const { return traits_; }
    // Changing traits tells every view in the window.
    void setTraits(const TraitCollection& traits);

    // A new size in points (the screen changed or the user resized the window); the frame is
    // painted afresh.
    void resize(foundation::Size size);

    // The view that fills the window (the first screen); replaces the previous one.
    void setRootView(std::shared_ptr<View> view);
    View* rootView() const { return rootView_.get(); }
    // Adds a view on top that covers the whole window (a presentation over the screens) and keeps
    // it at the window's size as the window is resized, as the root view is.
    void addCoveringView(std::shared_ptr<View> view);
    void layoutSubviews() override;

    // ---- Frames.
    // Lays out and composes if anything changed; true when a new frame was painted.
    bool composeIfNeeded();
    Compositor& compositor() { return *compositor_; }
    // Draws the whole window now and returns its pixels.
    graphics::ImagePtr snapshot();

    // ---- Input from the backend or the scripted driver (window points, dispatch clock time).
    void touchesBegan(const std::vector<TouchInput>& touches, double time);
    void touchesMoved(const std::vector<TouchInput>& touches, double time);
    void touchesEnded(const std::vector<TouchInput>& touches, double time);
    void touchesCancelled(const std::vector<TouchInput>& touches, double time);
    // Cancels every touch that is down, where it last was: the window lost the focus or went
    // out of sight, or the system stopped reporting a finger, and no end will come for them.
    void cancelAllTouches(double time);
    // Cancels the touches of these ids that are down, where they last were.
    void cancelTouches(const std::vector<long long>& ids, double time);
    bool hasTouches() const { return !touches_.empty(); }

    // Keys go to the handlers, newest first, until one takes the key.
    using KeyHandler = std::function<bool(const KeyEvent&)>;
    int addKeyHandler(KeyHandler handler);
    void removeKeyHandler(int token);

    // The owner of the window's first screen (its root view controller), which the window keeps
    // alive, and the key handler that owner added.
    struct Root {
        std::shared_ptr<InterfaceOwner> owner;
        int keyHandler = 0;
    };
    Root& root() { return root_; }
    const Root& root() const { return root_; }
    bool handleKey(const KeyEvent& key);
    // Wheel and zoom steps go to the view under the point and then up its superviews; none
    // while a touch is down.
    bool handleScroll(const ScrollEvent& event);

    // Called by a recogniser that failed on its own, outside of touch handling.
    void recognizerFailed();

    // Called by views leaving this window, so touches stop reaching them.
    void viewWillLeaveWindow(View& view);

    using View::touchesBegan;
    using View::touchesCancelled;
    using View::touchesEnded;
    using View::touchesMoved;

private:
    struct TouchRecord {
        std::unique_ptr<Touch> touch;
        std::shared_ptr<View> view;
        std::vector<std::shared_ptr<GestureRecognizer>> recognizers;
        bool deliverToView = true;
    };
    void dispatch(TouchPhase phase, const std::vector<TouchInput>& inputs, double time);
    // The steps of dispatch: the records of the touches this event moves (new ones hit-tested),
    // their recognisers, the arbitration between recognisers, the views, and the records of
    // touches that ended.
    std::vector<TouchRecord*> recordTouches(TouchPhase phase, const std::vector<TouchInput>& inputs, double time);
    TouchRecord beginTouch(const TouchInput& input, double time);
    void deliverToRecognizers(TouchPhase phase, const std::vector<TouchRecord*>& records);
    void arbitrate();
    void deliverToViews(TouchPhase phase, const std::vector<TouchRecord*>& records);
    void forgetTouches(const std::vector<TouchInput>& inputs);
    double scale_;
    double frameScale_;
    TraitCollection traits_;
    std::shared_ptr<View> rootView_;
    // Held weakly: a covering view leaves the window by removeFromSuperview.
    std::vector<std::weak_ptr<View>> coveringViews_;
    std::unique_ptr<Compositor> compositor_;
    std::map<long long, TouchRecord> touches_;
    std::vector<std::pair<int, KeyHandler>> keyHandlers_;
    Root root_;
    int nextKeyToken_ = 1;
    // Recognisers holding a recognition until others fail.
    std::vector<std::shared_ptr<GestureRecognizer>> waiting_;
};

} // namespace ui
