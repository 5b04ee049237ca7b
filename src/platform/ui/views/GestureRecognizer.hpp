#pragma once
// Turns the touches of a view (and of its subviews) into a gesture. Discrete gestures (tap,
// swipe) go from Possible straight to Ended; continuous ones (pan, pinch) go Began, Changed
// ..., Ended. The window feeds every recogniser on the path from the touched view up to the
// window, before the view sees the touches, and arbitrates between them:
// - a recogniser that must wait for another to fail holds its recognition until then, and
//   fails if the other recognises;
// - once one recognises, the others on the same touches fail, unless a pair is allowed to
//   recognise together (`shouldRecognizeSimultaneously`);
// - when one begins and `cancelsTouchesInView` is on, the view gets touchesCancelled.

#include "platform/foundation/Geometry.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/Touch.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class View;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizer : public std::enable_shared_from_this<GestureRecognizer> {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    GestureRecognizer() = default;
    explicit GestureRecognizer(Action action) { addAction(std::move(action)); }
    virtual ~GestureRecognizer() = default;
    UI_ROOT_OBJECT(GestureRecognizer)

    // Actions run on every state a client should hear about (recognised, began, changed,
    // ended, cancelled).
    void addAction(Action action) { actions_.push_back(std::move(action)); }

    GestureState state() const { return state_; }
    View* view() const { return view_; }
    bool isEnabled() const { return enabled_; }
    // Disabling a recogniser in the middle of a gesture cancels it.
    void setEnabled(bool enabled);
    bool cancelsTouchesInView = true;

    // This recogniser recognises only after `other` has failed.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);
    // Asked when both would recognise on the same touches; true lets both go on.
    std::function<bool(const GestureRecognizer& other)> shouldRecognizeSimultaneously;
    // Asked before leaving Possible; false makes the recogniser fail.
    std::function<bool()> shouldBegin;

    // The centroid of the current touches in `view`'s space (nullptr: window).
    foundation::Point locationInView(const View* view) const;
    int numberOfTouches() const { return static_cast<int>(touches_.size()); }

    // ---- Called by the window.
    void handleTouchesBegan(const TouchList& touches);
    void handleTouchesMoved(const TouchList& touches);
    void handleTouchesEnded(const TouchList& touches);
    void handleTouchesCancelled(const TouchList& touches);
    // Resolves a recognition held back by requireGestureRecognizerToFail; true when the state changed.
    bool resolvePending();
    bool hasPending() const { return pending_.has_value(); }
    // Back to Possible once a gesture is over and its touches have gone.
    void resetIfFinished();
    bool isTracking(const Touch* touch) const;
    // Forced failure, when another recogniser won.
    void fail();
    // True when the recogniser has recognised (began or ended as a discrete gesture) and so
    // takes the touches from the view.
    bool hasRecognized() const
    {
        return state_ == GestureState::Began || state_ == GestureState::Changed || state_ == GestureState::Ended;
    }

protected:
    // Subclasses implement these; `touches_` is already updated.
    virtual void touchesBegan(const TouchList& touches);
    virtual void touchesMoved(const TouchList& touches);
    virtual void touchesEnded(const TouchList& touches);
    virtual void touchesCancelled(const TouchList& touches);
    virtual void reset() {}
    // True while the recogniser, though no finger is down, still expects more touches (between
    // the taps of a multiple tap); those requiring it to fail keep waiting meanwhile.
    virtual bool isAwaitingMoreTouches() const { return false; }
    // Failure decided by the recogniser itself between touches (a timeout).
    void failOnItsOwn();
    // Moves the state machine, honouring failure requirements.
    void setState(GestureState state);
    const std::vector<Touch*>& touches() const { return touches_; }
    // The centroid in window points.
    foundation::Point centroid() const;

private:
    friend class View;
    void fire();
    // Hands the touches this recogniser tracks to `handler` (ended or cancelled) and forgets them.
    void finishTouches(const TouchList& touches, void (GestureRecognizer::*handler)(const TouchList&));
    bool waitingForFailure() const;
    bool requiredRecognized() const;
    View* view_ = nullptr;
    GestureState state_ = GestureState::Possible;
    std::optional<GestureState> pending_;
    bool enabled_ = true;
    std::vector<Action> actions_;
    std::vector<Touch*> touches_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
};

} // namespace ui
