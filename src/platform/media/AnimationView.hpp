#pragma once
// Plays a vector animation (Lottie JSON from the bundle, rendered by rlottie) in a view. The
// animation is drawn as the view's contents, placed by the content mode. `play` runs from one
// progress to another (0 is the first frame, 1 the last) at `animationSpeed` times the
// animation's own pace, once or looping, and reports through its completion whether it got to
// the end: false when it was stopped, replaced by another play, or taken off the screen first.
// Every completion runs exactly once.

#include "platform/ui/layers/FrameTimer.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

#include <functional>
#include <memory>
#include <string>

struct Lottie_Animation_S;

namespace media {

enum class LottieLoopMode { PlayOnce, Loop };

class AnimationView : public ui::View {
public:
    AnimationView();
    explicit AnimationView(const foundation::Rect& frame);
    ~AnimationView() override;
    UI_OBJECT(AnimationView)

    // Loads "<name>.json" from the main bundle. A file that is missing, unreadable, not an
    // animation, or absurd in size, frame rate or length (see AnimationGuard) is logged in one
    // line and leaves the view without an animation, which plays as finished at once.
    bool setAnimation(const std::string& name);
    // Length at normal speed, in seconds.
    double duration() const;

    double animationSpeed = 1;
    LottieLoopMode loopMode = LottieLoopMode::PlayOnce;

    // Without an animation there is nothing to wait for: the completion reports true on the
    // next turn of the main queue.
    void play(double fromProgress, double toProgress, std::function<void(bool finished)> completion = {});
    void play(std::function<void(bool finished)> completion = {}) { play(0, 1, std::move(completion)); }
    void stop();
    bool isAnimationPlaying() const { return timer_.isRunning(); }
    double currentProgress() const { return progress_; }

    void didMoveToWindow() override;

private:
    struct AnimationDeleter {
        void operator()(Lottie_Animation_S* animation) const;
    };
    void render(double progress);
    void finish(bool finished);
    std::unique_ptr<Lottie_Animation_S, AnimationDeleter> animation_;
    std::string name_;
    ui::FrameTimer timer_;
    std::function<void(bool)> completion_;
    double progress_ = 0;
};

} // namespace media
