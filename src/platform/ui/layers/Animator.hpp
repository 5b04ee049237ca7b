#pragma once
// Runs every animation of the process on the dispatch clock: view animations with timing
// curves, springs, and the cross-fade of a layer's contents. Each tick writes interpolated
// values into the layers' presentation state; when an animation ends the presentation falls
// back to the model values, which were set when the animation began.
//
// View setters report changes here. Inside an animation block (ViewAnimation) a change starts
// an animation from what is on screen to the new value; outside one it stops any animation
// of that property, so the new value shows at once.

#include "platform/foundation/Color.hpp"
#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/Layer.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace ui {

enum class AnimatedProperty { Opacity, Transform, BackgroundColor, Bounds, Position, Contents };

// Options of a view animation.
struct AnimationOptions {
    enum class Curve { EaseInOut, EaseIn, EaseOut, Linear };
    Curve curve = Curve::EaseInOut;
    // Without it, views being animated ignore touches until the animation ends.
    bool allowUserInteraction = false;
    // Start from what is on screen (our animations always do; kept for callers that ask).
    bool beginFromCurrentState = false;
};

struct SpringParameters {
    double dampingRatio = 1;
    double initialVelocity = 0;
};

struct AnimationTiming {
    double duration = 0.25;
    double delay = 0;
    AnimationOptions options;
    std::optional<SpringParameters> spring;

    // The fraction of the way from start to end at `t` seconds after the delay; springs may
    // go beyond 1 before they settle at exactly 1 when the duration ends.
    double progress(double t) const;
};

using AnimatedValue = std::variant<double, foundation::AffineTransform, std::optional<foundation::Color>,
                                   foundation::Rect, foundation::Point>;

class Animator {
public:
    static Animator& shared();

    // Animation blocks nest; the innermost timing applies. The completion runs once every
    // animation started in the block has ended, with true unless one was stopped early; a block
    // that animates nothing completes on the next turn of the main queue.
    void beginBlock(const AnimationTiming& timing, std::function<void(bool)> completion);
    void endBlock();

    // A property of `layer` changed from `from` (what was on screen) to `to`.
    void propertyChanged(Layer& layer, AnimatedProperty property, AnimatedValue from, AnimatedValue to);
    // A cross-fade of contents: `layer` shows `from` fading into `to` over `duration` seconds.
    // `area`: where the two images differ (image pixels), when known; only that part is redrawn.
    void addContentsFade(Layer& layer, graphics::ImagePtr from, graphics::ImagePtr to, double duration,
                         std::optional<foundation::Rect> area = std::nullopt);
    // Stops every animation of a layer (completions hear false).
    void removeAllAnimations(Layer& layer);

    // Moves every animation to the clock's time; completions run at the end.
    void tick(double now);
    bool isAnimating() const { return !running_.empty(); }
    // True when the layer has a running animation that does not allow user interaction.
    bool blocksInteraction(const Layer& layer) const;

private:
    struct Group {
        std::function<void(bool)> completion;
        int running = 0;
        bool finished = true;
        bool started = false;
    };
    struct Running {
        std::weak_ptr<Layer> layer;
        const Layer* key = nullptr;
        AnimatedProperty property;
        AnimatedValue from, to;
        graphics::ImagePtr fadeFrom, fadeTo;
        std::optional<foundation::Rect> fadeArea;
        AnimationTiming timing;
        double start = 0;
        std::shared_ptr<Group> group;
    };
    struct Block {
        AnimationTiming timing;
        std::shared_ptr<Group> group;
    };
    void stop(std::size_t index, bool finished, std::vector<std::shared_ptr<Group>>& ended);
    void apply(Layer& layer, const Running& r, double fraction);
    static void settle(std::vector<std::shared_ptr<Group>>& ended);
    std::vector<Block> blocks_;
    std::vector<Running> running_;
};

// Convenience for views: animate changes made in `animations`.
void animate(double duration, double delay, AnimationOptions options, const std::function<void()>& animations,
             std::function<void(bool)> completion = {});
inline void animate(double duration, const std::function<void()>& animations, std::function<void(bool)> completion = {})
{
    animate(duration, 0, {}, animations, std::move(completion));
}
// A spring: `dampingRatio` below 1 overshoots; `velocity` is the initial speed in whole
// distances per second.
void animateWithSpring(double duration, double delay, double dampingRatio, double velocity, AnimationOptions options,
                       const std::function<void()>& animations, std::function<void(bool)> completion = {});

} // namespace ui
