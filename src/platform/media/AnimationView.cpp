/*
 * Loading checks the JSON text, lets rlottie parse it, then checks the figures rlottie reports
 * before showing the first frame. Playing turns clock time into a progress value on each timer
 * tick, and each tick draws one frame into a fresh image for the layer. The timer and the stored
 * completion together mark a run in progress; stopping, replacing or leaving the window ends it
 * through one shared routine. The timer's callback holds a bare pointer to the view, so the timer
 * must be stopped before the view goes away.
 */
#include "platform/media/AnimationView.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/media/AnimationGuard.hpp"
#include "platform/ui/views/Window.hpp"

#include <rlottie_capi.h>

#include <algorithm>
#include <cmath>

namespace media {

// The header only forward-declares the rlottie type, so it has to be released through the C API
// rather than with delete.
void AnimationView::AnimationDeleter::operator()(Lottie_Animation_S* animation) const
{
    lottie_animation_destroy(animation);
}

AnimationView::AnimationView() = default;

AnimationView::AnimationView(const foundation::Rect& frame) : View(frame)
{
}

AnimationView::~AnimationView()
{
    timer_.stop();
    if (completion_) {
        // Whoever waits hears that the animation did not get to its end.
        auto completion = std::move(completion_);
        completion(false);
    }
}

bool AnimationView::setAnimation(const std::string& name)
{
    // Ends any current run first, so its completion hears false before the animation it was
    // playing is released.
    stop();
    animation_.reset();
    layer().setContents(nullptr);
    name_ = name;
    auto path = foundation::Bundle::main().pathForResource(name, "json");
    if (!path) {
        foundation::log("Animation " + name + " is not in the bundle");
        return false;
    }
    // An animation that cannot be played is treated as missing: the picture behind it still opens.
    std::string error;
    auto text = foundation::FileSystem::readText(*path, &error);
    if (!text) {
        foundation::log("Animation " + name + " cannot be read: " + error);
        return false;
    }
    if (auto problem = AnimationGuard::problem(*text)) {
        foundation::log("Animation " + name + " is not played: " + *problem);
        return false;
    }
    // The key names the animation in rlottie's cache; an empty resource path means no images.
    animation_.reset(lottie_animation_from_data(text->c_str(), ("paintpot:" + name).c_str(), ""));
    if (!animation_) {
        foundation::log("Animation " + name + " is not played: it is not a valid animation");
        return false;
    }
    std::size_t width = 0, height = 0;
    lottie_animation_get_size(animation_.get(), &width, &height);
    // The header may differ from what rlottie made of the file, so its own figures must pass as
    // well; otherwise the animation is dropped again.
    if (auto problem = AnimationGuard::problem(width, height, lottie_animation_get_framerate(animation_.get()),
                                               lottie_animation_get_duration(animation_.get()))) {
        foundation::log("Animation " + name + " is not played: " + *problem);
        animation_.reset();
        return false;
    }
    // Shows the first frame at once, so the view is not blank until it is played.
    render(0);
    return true;
}

double AnimationView::duration() const
{
    return animation_ ? lottie_animation_get_duration(animation_.get()) : 0;
}

void AnimationView::play(double fromProgress, double toProgress, std::function<void(bool)> completion)
{
    // The earlier caller is told false before its completion is overwritten.
    if (completion_ || timer_.isRunning())
        finish(false);
    completion_ = std::move(completion);
    fromProgress = std::clamp(fromProgress, 0.0, 1.0);
    toProgress = std::clamp(toProgress, 0.0, 1.0);
    double length = duration();
    // Nothing would move in these cases, and a zero length would divide by zero below. The
    // completion is queued rather than called here, so it does not run before this call returns.
    if (!animation_ || length <= 0 || fromProgress == toProgress || animationSpeed <= 0) {
        // The queued block may outlive the view, so it checks this weak pointer before touching
        // the view.
        std::weak_ptr<View> weak = weak_from_this();
        dispatch::MainQueue::shared().async([weak, this]() {
            if (weak.lock())
                finish(true);
        });
        return;
    }
    progress_ = fromProgress;
    render(progress_);
    // Progress per second: the whole animation takes `length` seconds at speed 1. The clock
    // starts one frame before the first tick, so the first tick already shows movement.
    double rate = animationSpeed / length * (toProgress > fromProgress ? 1 : -1);
    // With a 4 second animation at speed 2 the rate is 0.5 progress per second, or -0.5 when
    // playing backwards.
    double start = dispatch::Clock::now();
    timer_.start([this, start, rate, fromProgress, toProgress](double now) {
        double travelled = (now - start) * rate;
        double span = toProgress - fromProgress;
        // Read on every tick, so changing the loop mode takes effect during a run.
        if (loopMode == LottieLoopMode::Loop) {
            // The remainder keeps the sign of the distance travelled, so both directions wrap.
            // From 0.2 to 0.8, 0.7 travelled leaves 0.1 and shows 0.3; from 0.8 to 0.2 it leaves
            // -0.1 and shows 0.7.
            progress_ = fromProgress + std::fmod(travelled, span);
            render(progress_);
            return true;
        }
        // Absolute values let one test serve both directions. The last tick usually overshoots, so
        // progress is set to the exact end.
        bool done = std::abs(travelled) >= std::abs(span);
        progress_ = done ? toProgress : fromProgress + travelled;
        render(progress_);
        if (done) {
            // Finishing from inside the tick: the timer stops itself when this returns false.
            auto finished = std::move(completion_);
            completion_ = nullptr;
            if (finished)
                finished(true);
            return false;
        }
        return true;
    });
}

void AnimationView::stop()
{
    if (timer_.isRunning() || completion_)
        finish(false);
}

void AnimationView::finish(bool finished)
{
    timer_.stop();
    // Emptied before the call, so the completion cannot run twice even if it calls stop or play
    // itself.
    auto completion = std::move(completion_);
    completion_ = nullptr;
    if (completion)
        completion(finished);
}

void AnimationView::didMoveToWindow()
{
    // A view that has left its window would otherwise keep drawing frames and leave its caller
    // waiting.
    if (!window())
        stop();
}

void AnimationView::render(double progress)
{
    if (!animation_)
        return;
    std::size_t width = 0, height = 0;
    lottie_animation_get_size(animation_.get(), &width, &height);
    if (width == 0 || height == 0)
        return;
    // Drawn at the window's density so that it stays sharp when scaled to the view.
    double scale = window() ? window()->scale() : foundation::Screen::mainScale();
    scale = std::clamp(scale, 1.0, 3.0);
    // A 200 pixel wide animation at density 1.5 is drawn 300 pixels wide.
    int w = static_cast<int>(std::lround(static_cast<double>(width) * scale));
    int h = static_cast<int>(std::lround(static_cast<double>(height) * scale));
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    std::size_t frames = lottie_animation_get_totalframe(animation_.get());
    // Frame indices end at one less than the count, and the zero case avoids wrapping below zero.
    // With 60 frames, progress 0.5 gives 29.5, which rounds to frame 30.
    std::size_t frame
        = frames == 0 ? 0 : static_cast<std::size_t>(std::lround(progress * static_cast<double>(frames - 1)));
    // The last argument is the row length in bytes, four for each pixel.
    lottie_animation_render(animation_.get(), frame, pixels.data(), static_cast<std::size_t>(w),
                            static_cast<std::size_t>(h), static_cast<std::size_t>(w) * 4);
    layer().setContents(graphics::Image::make(w, h, std::move(pixels), scale));
}

} // namespace media
