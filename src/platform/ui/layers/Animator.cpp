/*
 * Keeps a list of running animations and, at each tick, turns the clock time into a fraction, the
 * fraction into a value between two ends, and writes that value to the layer's presentation. A
 * change reported while a block is open becomes a list entry that shares the block's group, which
 * counts its entries and holds the completion. Entries leave the list through one routine, which
 * puts the model value back on screen and lowers that count. Groups that reach zero are gathered
 * in a local vector and completed last, since a completion may itself start or stop animations.
 * The time given to a tick must come from the clock that stamped the starts.
 */
#include "platform/ui/layers/Animator.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"

#include <algorithm>
#include <cmath>

namespace ui {

using foundation::AffineTransform;
using foundation::Color;
using foundation::Point;
using foundation::Rect;

namespace {

// The y of a cubic Bezier timing curve through (0,0), (x1,y1), (x2,y2), (1,1) at x.
double bezier(double x1, double y1, double x2, double y2, double x)
{
    auto coord = [](double p1, double p2, double t) {
        double u = 1 - t;
        return 3 * u * u * t * p1 + 3 * u * t * t * p2 + t * t * t;
    };
    // The curve gives x and y as functions of t, so the t belonging to x is found by bisection and
    // then put into y. This needs x to rise with t, which holds while x1 and x2 lie within 0 to 1.
    // Forty halvings narrow t to about 1e-12.
    double lo = 0, hi = 1, t = x;
    for (int i = 0; i < 40; ++i) {
        t = (lo + hi) / 2;
        if (coord(x1, x2, t) < x)
            lo = t;
        else
            hi = t;
    }
    return coord(y1, y2, t);
}

// Clock readings are sums of many steps; an animation whose end is this close has ended.
constexpr double timeEpsilon = 1e-9;

// A fraction above 1 extrapolates, which is how a spring overshoots: from 10 to 20 at 1.1 gives
// 21.
double lerp(double a, double b, double f)
{
    return a + (b - a) * f;
}

// Both ends must hold the same alternative of the variant; std::get throws std::bad_variant_access
// when they differ.
AnimatedValue interpolate(const AnimatedValue& from, const AnimatedValue& to, double f)
{
    if (auto* a = std::get_if<double>(&from))
        return lerp(*a, std::get<double>(to), f);
    if (auto* a = std::get_if<AffineTransform>(&from)) {
        const auto& b = std::get<AffineTransform>(to);
        // The matrix entries are blended one by one, not as an angle and a scale. Between the
        // identity and a half turn, a and d go from 1 to -1 and are 0 midway, so the layer shrinks
        // to nothing there instead of turning.
        return AffineTransform{lerp(a->a, b.a, f), lerp(a->b, b.b, f),   lerp(a->c, b.c, f),
                               lerp(a->d, b.d, f), lerp(a->tx, b.tx, f), lerp(a->ty, b.ty, f)};
    }
    if (auto* a = std::get_if<std::optional<Color>>(&from)) {
        const auto& b = std::get<std::optional<Color>>(to);
        // A missing colour fades as the other colour at zero alpha, so nothing flashes black.
        Color ca = a->value_or(b ? b->withAlpha(0) : Color::clear());
        Color cb = b.value_or(a->has_value() ? (*a)->withAlpha(0) : Color::clear());
        // Returning the target itself lets a fade to no colour end as no colour, not as a colour
        // with zero alpha. It also cuts off a spring's overshoot for colours.
        if (f >= 1)
            return b;
        return std::optional<Color>(Color(lerp(ca.red, cb.red, f), lerp(ca.green, cb.green, f),
                                          lerp(ca.blue, cb.blue, f),
                                          std::clamp(lerp(ca.alpha, cb.alpha, f), 0.0, 1.0)));
    }
    if (auto* a = std::get_if<Rect>(&from)) {
        const auto& b = std::get<Rect>(to);
        return Rect(lerp(a->x(), b.x(), f), lerp(a->y(), b.y(), f), lerp(a->width(), b.width(), f),
                    lerp(a->height(), b.height(), f));
    }
    const auto& pa = std::get<Point>(from);
    const auto& pb = std::get<Point>(to);
    return Point{lerp(pa.x, pb.x, f), lerp(pa.y, pb.y, f)};
}

} // namespace

double AnimationTiming::progress(double t) const
{
    // The tolerance matches the one in tick(), so an animation that tick() is about to remove has
    // been drawn at exactly 1 first.
    if (duration <= 0 || t >= duration - timeEpsilon)
        return 1;
    if (t <= 0)
        return 0;
    if (spring) {
        // A damped spring released one distance from rest with the given initial speed. Its
        // stiffness is chosen so that its swing has died down to a thousandth by the end.
        double zeta = std::max(0.01, spring->dampingRatio);
        double v0 = spring->initialVelocity;
        // With a ratio of 0.5 and a duration of 0.5, omega is 6.908 / 0.25 = 27.6, and the
        // envelope at the end is exp(-0.5 * 27.6 * 0.5), about 0.001.
        double omega = std::log(1000.0) / (std::min(zeta, 1.0) * duration);
        double y;
        if (zeta < 1) {
            double wd = omega * std::sqrt(1 - zeta * zeta);
            // y is the distance still to go: 1 at the start, with slope -v0, so progress sets out
            // at speed v0.
            y = std::exp(-zeta * omega * t) * (std::cos(wd * t) + (zeta * omega - v0) / wd * std::sin(wd * t));
        } else {
            // At a ratio of 1 wd would be zero and the form above would divide by it. Larger
            // ratios use this critically damped form too, so they move just like 1.
            y = std::exp(-omega * t) * (1 + (omega - v0) * t);
        }
        return 1 - y;
    }
    double x = t / duration;
    switch (options.curve) {
    case AnimationOptions::Curve::Linear:
        return x;
    case AnimationOptions::Curve::EaseIn:
        return bezier(0.42, 0, 1, 1, x);
    case AnimationOptions::Curve::EaseOut:
        return bezier(0, 0, 0.58, 1, x);
    case AnimationOptions::Curve::EaseInOut:
        return bezier(0.42, 0, 0.58, 1, x);
    }
    return x;
}

Animator& Animator::shared()
{
    static Animator animator;
    return animator;
}

void Animator::beginBlock(const AnimationTiming& timing, std::function<void(bool)> completion)
{
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    blocks_.push_back({timing, std::move(group)});
}

void Animator::endBlock()
{
    if (blocks_.empty())
        return;
    // This copy keeps the group alive past the pop; a block with no entries has no other owner.
    auto group = blocks_.back().group;
    blocks_.pop_back();
    if (!group->started && group->completion) {
        // Nothing moved: the completion still comes, but never inside the caller's block.
        dispatch::MainQueue::shared().async([group] { group->completion(true); });
    }
}

void Animator::apply(Layer& layer, const Running& r, double fraction)
{
    if (r.property == AnimatedProperty::Contents) {
        // Contents blend two images rather than two values, so from and to are not read for them.
        layer.setContentsFade(Layer::ContentsFade{r.fadeFrom, r.fadeTo, std::clamp(fraction, 0.0, 1.0), r.fadeArea});
        return;
    }
    AnimatedValue v = interpolate(r.from, r.to, fraction);
    LayerState& p = layer.mutablePresentation();
    switch (r.property) {
    case AnimatedProperty::Opacity:
        // A spring can carry the fraction past 1, and the opacity with it.
        p.opacity = std::clamp(std::get<double>(v), 0.0, 1.0);
        break;
    case AnimatedProperty::Transform:
        p.transform = std::get<AffineTransform>(v);
        break;
    case AnimatedProperty::BackgroundColor:
        p.backgroundColor = std::get<std::optional<Color>>(v);
        break;
    case AnimatedProperty::Bounds:
        p.bounds = std::get<Rect>(v);
        break;
    case AnimatedProperty::Position:
        p.position = std::get<Point>(v);
        break;
    case AnimatedProperty::Contents:
        break;
    }
}

// Removes one entry and shifts those after it, so callers walk the list from the back. Completions
// are not called here: one that changed the list would upset the caller's loop.
void Animator::stop(std::size_t index, bool finished, std::vector<std::shared_ptr<Group>>& ended)
{
    Running r = std::move(running_[index]);
    running_.erase(running_.begin() + static_cast<std::ptrdiff_t>(index));
    if (auto layer = r.layer.lock()) {
        // The entry is already erased, so this finds only the layer's other animations. The
        // presentation is shared by all of them and can be dropped only with the last.
        bool more = std::any_of(running_.begin(), running_.end(), [&](const Running& o) { return o.key == r.key; });
        if (r.property == AnimatedProperty::Contents)
            layer->setContentsFade(std::nullopt);
        if (!more) {
            layer->clearPresentation();
        } else if (r.property != AnimatedProperty::Contents) {
            // Other animations of the layer go on; this property shows its model value again.
            LayerState& p = layer->mutablePresentation();
            const LayerState& m = layer->model();
            switch (r.property) {
            case AnimatedProperty::Opacity:
                p.opacity = m.opacity;
                break;
            case AnimatedProperty::Transform:
                p.transform = m.transform;
                break;
            case AnimatedProperty::BackgroundColor:
                p.backgroundColor = m.backgroundColor;
                break;
            case AnimatedProperty::Bounds:
                p.bounds = m.bounds;
                break;
            case AnimatedProperty::Position:
                p.position = m.position;
                break;
            case AnimatedProperty::Contents:
                break;
            }
        }
    }
    if (r.group) {
        // One early stop makes the result false for the whole group, even if its other animations
        // run to their end.
        if (!finished)
            r.group->finished = false;
        if (--r.group->running == 0)
            ended.push_back(r.group);
    }
}

void Animator::settle(std::vector<std::shared_ptr<Group>>& ended)
{
    for (auto& g : ended) {
        if (g->completion) {
            // The completion is taken out of the group before the call, so it cannot run a second
            // time if it leads back here.
            auto completion = std::move(g->completion);
            g->completion = nullptr;
            completion(g->finished);
        }
    }
}

// Stopping the old animation puts the model value back on screen, but `from` was passed by value
// beforehand, so the new one still starts from what was showing.
void Animator::propertyChanged(Layer& layer, AnimatedProperty property, AnimatedValue from, AnimatedValue to)
{
    std::vector<std::shared_ptr<Group>> ended;
    for (std::size_t i = running_.size(); i-- > 0;) {
        if (running_[i].key == &layer && running_[i].property == property)
            stop(i, false, ended);
    }
    if (!blocks_.empty()) {
        Block& block = blocks_.back();
        Running r;
        r.layer = layer.weak_from_this();
        r.key = &layer;
        r.property = property;
        r.from = from;
        r.to = to;
        r.timing = block.timing;
        r.start = dispatch::Clock::now();
        r.group = block.group;
        block.group->running++;
        block.group->started = true;
        if (!r.layer.expired()) {
            // The model already holds the new value; writing the start value now keeps it from
            // showing before the first tick.
            apply(layer, r, 0);
            running_.push_back(std::move(r));
        } else {
            block.group->running--;
        }
    }
    settle(ended);
}

// The fade belongs to no group, so no completion hears of its end, and an open block's timing does
// not affect it.
void Animator::addContentsFade(Layer& layer, graphics::ImagePtr from, graphics::ImagePtr to, double duration,
                               std::optional<foundation::Rect> area)
{
    std::vector<std::shared_ptr<Group>> ended;
    for (std::size_t i = running_.size(); i-- > 0;) {
        if (running_[i].key == &layer && running_[i].property == AnimatedProperty::Contents)
            stop(i, false, ended);
    }
    Running r;
    r.layer = layer.weak_from_this();
    r.key = &layer;
    r.property = AnimatedProperty::Contents;
    r.fadeFrom = std::move(from);
    r.fadeTo = std::move(to);
    r.fadeArea = area;
    r.timing.duration = duration;
    r.timing.options.curve = AnimationOptions::Curve::Linear;
    r.timing.options.allowUserInteraction = true;
    r.start = dispatch::Clock::now();
    // A layer that no shared_ptr owns yields an expired pointer, and no fade is stored for it.
    if (!r.layer.expired()) {
        apply(layer, r, 0);
        running_.push_back(std::move(r));
    }
    settle(ended);
}

void Animator::removeAllAnimations(Layer& layer)
{
    std::vector<std::shared_ptr<Group>> ended;
    for (std::size_t i = running_.size(); i-- > 0;) {
        if (running_[i].key == &layer)
            stop(i, false, ended);
    }
    settle(ended);
}

void Animator::tick(double now)
{
    std::vector<std::shared_ptr<Group>> ended;
    std::vector<const Layer*> done;
    for (std::size_t i = 0; i < running_.size(); ++i) {
        Running& r = running_[i];
        auto layer = r.layer.lock();
        // Negative during the delay, which holds the start value. With start 10, delay 0.5 and
        // duration 0.25, a tick at 10.2 gives -0.3, and the animation ends at 10.75.
        double elapsed = now - r.start - r.timing.delay;
        if (!layer)
            continue;
        apply(*layer, r, r.timing.progress(elapsed));
    }
    // A second pass, after all values are written, since stopping shifts the list. Entries whose
    // layer is gone are removed too, so their group can still complete, with false.
    for (std::size_t i = running_.size(); i-- > 0;) {
        Running& r = running_[i];
        if (r.layer.expired())
            stop(i, false, ended);
        else if (now - r.start - r.timing.delay >= r.timing.duration - timeEpsilon)
            stop(i, true, ended);
    }
    settle(ended);
}

// An animation still waiting out its delay counts as well, because it is in the list from the
// moment of the change.
bool Animator::blocksInteraction(const Layer& layer) const
{
    return std::any_of(running_.begin(), running_.end(),
                       [&](const Running& r) { return r.key == &layer && !r.timing.options.allowUserInteraction; });
}

// The block is open only while `animations` runs, so changes made later, such as from a queued
// task, are not animated by it. An empty function is allowed and leaves just the completion,
// called from the main queue.
void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
             std::function<void(bool)> completion)
{
    AnimationTiming timing;
    timing.duration = duration;
    timing.delay = delay;
    timing.options = options;
    Animator::shared().beginBlock(timing, std::move(completion));
    if (animations)
        animations();
    Animator::shared().endBlock();
}

void animateWithSpring(double duration, double delay, double dampingRatio, double velocity, AnimationOptions options,
                       const std::function<void()>& animations, std::function<void(bool)> completion)
{
    AnimationTiming timing;
    timing.duration = duration;
    timing.delay = delay;
    timing.options = options;
    // Once a spring is set, progress() does not look at options.curve.
    timing.spring = SpringParameters{dampingRatio, velocity};
    Animator::shared().beginBlock(timing, std::move(completion));
    if (animations)
        animations();
    Animator::shared().endBlock();
}

} // namespace ui
