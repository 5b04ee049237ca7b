/*
 * Turns raw input into calls on views and gesture recognisers, and keeps the window's size, scale
 * and frame. A touch event runs through one path: records are made or updated in touches_,
 * recognisers get the touches, arbitration settles who wins, the views get what is left, and ended
 * records are erased. touches_ is the shared state: it fixes at touch-down which view and
 * recognisers a finger belongs to, and it blocks wheel events while it holds anything. Painting
 * lays out first and then composes the layer tree at frameScale_.
 */
#include "platform/ui/views/Window.hpp"

#include "platform/ui/layers/Compositor.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"

#include <algorithm>
#include <cmath>
#include <set>

namespace ui {

using foundation::Point;
using foundation::Rect;

// The compositor is sized in whole pixels, points times frameScale_ rounded to nearest: 375 points
// at 1.5 is 562.5, so 563. Its initialiser reads frameScale_, which must therefore stay declared
// before compositor_ in the class.
Window::Window(const Rect& frame, double scale, std::optional<double> frameScale)
    : View(frame), scale_(scale), frameScale_(frameScale.value_or(scale)),
      compositor_(std::make_unique<Compositor>(static_cast<int>(std::lround(frame.width() * frameScale_)),
                                               static_cast<int>(std::lround(frame.height() * frameScale_)),
                                               frameScale_))
{
    // Views are told the scale the screens are drawn for, not frameScale_, so a shrunken window
    // does not change their traits.
    traits_.displayScale = scale;
    // The window sits at the origin of its own frame buffer.
    setCenter({frame.width() / 2, frame.height() / 2});
    setBackgroundColor(foundation::Color::black());
}

// Defined here because the header only forward-declares Compositor, and destroying the unique_ptr
// needs the complete type.
Window::~Window() = default;

void Window::setTraits(const TraitCollection& traits)
{
    if (traits == traits_)
        return;
    // Kept because traitCollectionDidChange takes the old traits, while traits_ must already hold
    // the new ones when it runs.
    TraitCollection previous = traits_;
    traits_ = traits;
    traitCollectionDidChange(previous);
}

// Replaces the compositor, so a reference taken from compositor() must not be kept across a
// resize. The root and covering views get their new frames later, in layoutSubviews.
void Window::resize(foundation::Size size)
{
    compositor_ = std::make_unique<Compositor>(static_cast<int>(std::lround(size.width * frameScale_)),
                                               static_cast<int>(std::lround(size.height * frameScale_)), frameScale_);
    setBounds({{0, 0}, size});
    setCenter({size.width / 2, size.height / 2});
    setNeedsLayout();
    // The new compositor has not painted anything yet, so layers that did not change themselves
    // must be painted again too.
    layer().markSubtreeChanged();
}

// A null view just removes the current root.
void Window::setRootView(std::shared_ptr<View> view)
{
    if (rootView_)
        rootView_->removeFromSuperview();
    rootView_ = std::move(view);
    if (rootView_) {
        rootView_->setFrame(bounds());
        // Index 0 keeps the root beneath covering views that are already in the window.
        insertSubview(rootView_, 0);
    }
}

// The view must not be null. It is sized at once, and again in each layout for as long as it stays
// a direct subview.
void Window::addCoveringView(std::shared_ptr<View> view)
{
    view->setFrame(bounds());
    // The weak reference is taken before the next line moves the pointer away.
    coveringViews_.push_back(view);
    addSubview(std::move(view));
}

void Window::layoutSubviews()
{
    if (rootView_)
        rootView_->setFrame(bounds());
    // The predicate also does the resizing: views that are gone or have another superview are
    // dropped from the list, and the rest are fitted to the window.
    std::erase_if(coveringViews_, [this](const std::weak_ptr<View>& weak) {
        auto view = weak.lock();
        if (!view || view->superview() != this)
            return true;
        view->setFrame(bounds());
        return false;
    });
}

bool Window::composeIfNeeded()
{
    // Layout may move layers, so it has to finish before the compositor looks at them.
    layoutIfNeeded();
    return compositor_->compose(layer());
}

graphics::ImagePtr Window::snapshot()
{
    composeIfNeeded();
    return compositor_->snapshot();
}

// ---- Touches

void Window::touchesBegan(const std::vector<TouchInput>& touches, double time)
{
    dispatch(TouchPhase::Began, touches, time);
}

void Window::touchesMoved(const std::vector<TouchInput>& touches, double time)
{
    dispatch(TouchPhase::Moved, touches, time);
}

void Window::touchesEnded(const std::vector<TouchInput>& touches, double time)
{
    dispatch(TouchPhase::Ended, touches, time);
}

void Window::touchesCancelled(const std::vector<TouchInput>& touches, double time)
{
    dispatch(TouchPhase::Cancelled, touches, time);
}

void Window::cancelAllTouches(double time)
{
    std::vector<long long> ids;
    for (const auto& entry : touches_)
        ids.push_back(entry.first);
    cancelTouches(ids, time);
}

// Sends the touches through the ordinary cancel path at their last known location. Ids that are
// not down are skipped, and nothing is sent if none remain.
void Window::cancelTouches(const std::vector<long long>& ids, double time)
{
    std::vector<TouchInput> down;
    for (long long id : ids)
        if (auto it = touches_.find(id); it != touches_.end())
            down.push_back({id, it->second.touch->windowLocation});
    if (!down.empty())
        touchesCancelled(down, time);
}

// The records are pointers into touches_, and views and recognisers receive raw Touch pointers
// owned by those records, so erasing comes last. Arbitration precedes the views so that a touch
// taken during this event no longer reaches its view.
void Window::dispatch(TouchPhase phase, const std::vector<TouchInput>& inputs, double time)
{
    std::vector<TouchRecord*> records = recordTouches(phase, inputs, time);
    if (records.empty())
        return;
    // Recognisers first, each with the touches it follows; then the views, for touches no
    // recogniser has taken.
    deliverToRecognizers(phase, records);
    arbitrate();
    deliverToViews(phase, records);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        forgetTouches(inputs);
}

// Returns the records this event concerns. A began for an id already down and any other phase for
// an unknown id are ignored. Map nodes do not move on insertion, so pointers collected earlier in
// the loop stay valid.
std::vector<Window::TouchRecord*> Window::recordTouches(TouchPhase phase, const std::vector<TouchInput>& inputs,
                                                        double time)
{
    std::vector<TouchRecord*> records;
    for (const TouchInput& input : inputs) {
        if (phase == TouchPhase::Began) {
            if (!touches_.count(input.id))
                records.push_back(&(touches_[input.id] = beginTouch(input, time)));
            continue;
        }
        auto it = touches_.find(input.id);
        if (it == touches_.end())
            continue;
        Touch& t = *it->second.touch;
        t.windowLocation = input.location;
        t.timestamp = time;
        t.phase = phase;
        records.push_back(&it->second);
    }
    return records;
}

// Fixes the finger's view and recognisers for its whole life: later events reuse them without
// another hit test, wherever the finger moves.
Window::TouchRecord Window::beginTouch(const TouchInput& input, double time)
{
    TouchRecord record;
    record.touch = std::make_unique<Touch>();
    Touch& t = *record.touch;
    t.identifier = input.id;
    t.windowLocation = input.location;
    t.timestamp = time;
    t.window_ = this;
    View* hit = hitTest(input.location);
    // A touch that hits nothing is still recorded, so it counts as down until it ends or is
    // cancelled.
    if (!hit) {
        record.deliverToView = false;
        return record;
    }
    // Owning the view keeps it alive until the touch is forgotten, even if it leaves the tree
    // meanwhile.
    record.view = hit->sharedFromThis();
    t.view_ = hit;
    // A view that takes one finger at a time does not see the others.
    if (!hit->multipleTouchEnabled) {
        // If two fingers land on such a view in one event, the first is delivered and the second
        // is not. The second stays undelivered after the first lifts, since the flag is not set
        // back.
        for (auto& [id, other] : touches_) {
            if (other.view.get() == hit && other.deliverToView)
                record.deliverToView = false;
        }
    }
    // Recognisers are gathered from the hit view outwards. One that is enabled or added later does
    // not join this touch.
    for (View* v = hit; v; v = v->superview()) {
        for (auto& r : v->gestureRecognizers()) {
            if (r->isEnabled())
                record.recognizers.push_back(r);
        }
    }
    return record;
}

// Gives each recogniser one call per event with all of its touches in that event: two fingers
// moving together arrive as one list of two, not as two calls.
void Window::deliverToRecognizers(TouchPhase phase, const std::vector<TouchRecord*>& records)
{
    std::vector<std::shared_ptr<GestureRecognizer>> involved;
    for (TouchRecord* r : records) {
        for (auto& g : r->recognizers) {
            if (std::find(involved.begin(), involved.end(), g) == involved.end())
                involved.push_back(g);
        }
    }
    for (auto& g : involved) {
        TouchList mine;
        for (TouchRecord* r : records) {
            if (std::find(r->recognizers.begin(), r->recognizers.end(), g) != r->recognizers.end())
                mine.push_back(r->touch.get());
        }
        switch (phase) {
        case TouchPhase::Began:
            g->handleTouchesBegan(mine);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            g->handleTouchesMoved(mine);
            break;
        case TouchPhase::Ended:
            g->handleTouchesEnded(mine);
            break;
        case TouchPhase::Cancelled:
            g->handleTouchesCancelled(mine);
            break;
        }
    }
}

// Groups by view as deliverToRecognizers groups by recogniser. The list owns the views, so they
// outlive the callbacks.
void Window::deliverToViews(TouchPhase phase, const std::vector<TouchRecord*>& records)
{
    std::vector<std::pair<std::shared_ptr<View>, TouchList>> byView;
    for (TouchRecord* r : records) {
        if (!r->deliverToView || !r->view)
            continue;
        auto it = std::find_if(byView.begin(), byView.end(), [&](auto& p) { return p.first == r->view; });
        if (it == byView.end())
            byView.push_back({r->view, {r->touch.get()}});
        else
            it->second.push_back(r->touch.get());
    }
    for (auto& [view, list] : byView) {
        switch (phase) {
        case TouchPhase::Began:
            view->touchesBegan(list);
            break;
        case TouchPhase::Moved:
        case TouchPhase::Stationary:
            view->touchesMoved(list);
            break;
        case TouchPhase::Ended:
            view->touchesEnded(list);
            break;
        case TouchPhase::Cancelled:
            view->touchesCancelled(list);
            break;
        }
    }
}

// Erases the records before resetting their recognisers; the local list keeps those recognisers
// alive in between.
void Window::forgetTouches(const std::vector<TouchInput>& inputs)
{
    std::vector<std::shared_ptr<GestureRecognizer>> finished;
    for (const TouchInput& input : inputs) {
        auto it = touches_.find(input.id);
        if (it == touches_.end())
            continue;
        for (auto& g : it->second.recognizers)
            finished.push_back(g);
        touches_.erase(it);
    }
    for (auto& g : finished)
        g->resetIfFinished();
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [](auto& g) { return !g->hasPending(); }),
                   waiting_.end());
}

// Settles which recognisers win among those following touches that are down. It repeats because
// one failure can release another: if A holds its recognition until B fails, and C's win fails B
// in round one, A may recognise in round two. It stops at the first round without change, or after
// eight.
void Window::arbitrate()
{
    std::vector<std::shared_ptr<GestureRecognizer>> all;
    for (auto& [id, record] : touches_) {
        for (auto& g : record.recognizers) {
            if (std::find(all.begin(), all.end(), g) == all.end())
                all.push_back(g);
        }
    }
    // True only if a single touch is followed by both, so recognisers on different fingers do not
    // exclude each other.
    auto shareTouches = [&](const GestureRecognizer* a, const GestureRecognizer* b) {
        for (auto& [id, record] : touches_) {
            bool hasA = false, hasB = false;
            for (auto& g : record.recognizers) {
                hasA = hasA || g.get() == a;
                hasB = hasB || g.get() == b;
            }
            if (hasA && hasB)
                return true;
        }
        return false;
    };
    // Consent from either side is enough; an unset callback counts as refusal.
    auto simultaneous = [](const GestureRecognizer& a, const GestureRecognizer& b) {
        return (a.shouldRecognizeSimultaneously && a.shouldRecognizeSimultaneously(b))
            || (b.shouldRecognizeSimultaneously && b.shouldRecognizeSimultaneously(a));
    };
    std::vector<std::pair<std::shared_ptr<View>, TouchList>> cancelled;
    for (int round = 0; round < 8; ++round) {
        bool changed = false;
        for (auto& g : all)
            changed = g->resolvePending() || changed;
        for (auto& g : all) {
            if (!g->hasRecognized())
                continue;
            // The winner excludes the others that follow the same touches.
            for (auto& other : all) {
                if (other == g || other->state() != GestureState::Possible || simultaneous(*g, *other))
                    continue;
                if (shareTouches(g.get(), other.get())) {
                    other->fail();
                    changed = true;
                }
            }
            if (g->cancelsTouchesInView) {
                for (auto& [id, record] : touches_) {
                    if (!record.deliverToView || !record.view || !g->isTracking(record.touch.get()))
                        continue;
                    // Clearing the flag also makes later rounds skip this record, so a touch
                    // enters the cancelled list once.
                    record.deliverToView = false;
                    record.touch->phase = TouchPhase::Cancelled;
                    auto it = std::find_if(cancelled.begin(), cancelled.end(),
                                           [view = record.view](auto& p) { return p.first == view; });
                    if (it == cancelled.end())
                        cancelled.push_back({record.view, {record.touch.get()}});
                    else
                        it->second.push_back(record.touch.get());
                }
            }
        }
        if (!changed)
            break;
    }
    // Each view hears of its cancelled touches in one call.
    for (auto& [view, list] : cancelled)
        view->touchesCancelled(list);
    // A recogniser may still be pending when its last touch is erased from touches_; waiting_
    // keeps it reachable for recognizerFailed.
    for (auto& g : all) {
        if (g->hasPending() && std::find(waiting_.begin(), waiting_.end(), g) == waiting_.end())
            waiting_.push_back(g);
    }
}

void Window::recognizerFailed()
{
    // A recogniser gave up outside of touch handling (a multiple tap that timed out): those
    // waiting for it may now recognise.
    auto waiting = waiting_;
    // Runs over a copy, so a change to waiting_ during these calls cannot upset the loop.
    // Resolving comes before the reset, which would otherwise precede the held recognition.
    for (auto& g : waiting) {
        g->resolvePending();
        g->resetIfFinished();
    }
    waiting_.erase(std::remove_if(waiting_.begin(), waiting_.end(), [](auto& g) { return !g->hasPending(); }),
                   waiting_.end());
}

// ---- Keys and wheel

ScrollEvent ScrollEvent::wheel(Point location, double right, double down, bool ctrl)
{
    ScrollEvent event;
    event.location = location;
    if (ctrl) {
        // One notch up (down = -1) gives 1.1, and two notches down give 1.1 to the power -2, about
        // 0.83. The scroll distances stay 0.
        event.zoomFactor = std::pow(zoomPerNotch, -down);
    } else {
        event.dx = right * pointsPerNotch;
        event.dy = down * pointsPerNotch;
    }
    return event;
}

int Window::addKeyHandler(KeyHandler handler)
{
    // Tokens start at 1 and are not reused, so 0 can stand for no handler.
    int token = nextKeyToken_++;
    keyHandlers_.emplace_back(token, std::move(handler));
    return token;
}

void Window::removeKeyHandler(int token)
{
    keyHandlers_.erase(
        std::remove_if(keyHandlers_.begin(), keyHandlers_.end(), [token](auto& p) { return p.first == token; }),
        keyHandlers_.end());
}

bool Window::handleKey(const KeyEvent& key)
{
    // A copy lets a handler add or remove handlers while it runs; such changes take effect from
    // the next key.
    auto handlers = keyHandlers_;
    for (auto it = handlers.rbegin(); it != handlers.rend(); ++it) {
        if (it->second(key))
            return true;
    }
    return false;
}

bool Window::handleScroll(const ScrollEvent& event)
{
    // A wheel turned while a finger or the mouse button drags would fight the drag.
    if (!touches_.empty())
        return false;
    // With no view under the point the loop does not run and the event is reported as unhandled.
    for (View* v = hitTest(event.location); v; v = v->superview()) {
        if (v->scrollWheel(event))
            return true;
    }
    return false;
}

// Only stops delivery: no cancel is sent to the views here, and recognisers keep following the
// touch until it ends.
void Window::viewWillLeaveWindow(View& view)
{
    for (auto& [id, record] : touches_) {
        if (record.view && record.view->isDescendantOfView(&view))
            record.deliverToView = false;
    }
}

} // namespace ui
