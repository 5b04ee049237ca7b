// View animations on the virtual clock: values at given times, springs, completions.

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/View.hpp"

#include <gtest/gtest.h>

using namespace ui;

namespace {

// Drives view and layer animations on a clock the tests move by hand, so a value can be checked at
// an exact instant. Each advance moves the clock, ticks the shared animator to the new time and
// drains the main queue, in that order. Tests then compare what is shown, read from the layer's
// presentation, with the model value, which changes as soon as it is set.
class AnimationTest : public ::testing::Test {
protected:
    void SetUp() override { dispatch::Clock::useVirtualTime(); }
    // Moves the clock and lets the animator catch up.
    void advance(double seconds)
    {
        // The tick reads the clock, so the clock moves first; draining last runs what the tick
        // queued, so completions have been called on return.
        dispatch::Clock::advance(seconds);
        Animator::shared().tick(dispatch::Clock::now());
        dispatch::MainQueue::shared().drain();
    }
    double shownAlpha(View& v) { return v.layer().presentation().opacity; }
};

} // namespace

TEST_F(AnimationTest, LinearAlphaAtGivenTimesThenModelValue)
{
    auto view = View::create({0, 0, 10, 10});
    std::vector<bool> completions;
    AnimationOptions linear;
    linear.curve = AnimationOptions::Curve::Linear;
    // Runs 1 s after a 0.5 s delay: at 0.75 s progress is 0.25 and alpha 0.75, at 1.25 s alpha is
    // 0.25, at 1.5 s it ends.
    animate(
        1.0, 0.5, linear, [&] { view->setAlpha(0); }, [&](bool finished) { completions.push_back(finished); });
    EXPECT_EQ(view->alpha(), 0) << "the model takes the new value at once";
    EXPECT_EQ(shownAlpha(*view), 1);
    advance(0.5);
    EXPECT_DOUBLE_EQ(shownAlpha(*view), 1) << "still in the delay";
    advance(0.25);
    EXPECT_NEAR(shownAlpha(*view), 0.75, 1e-9);
    advance(0.5);
    EXPECT_NEAR(shownAlpha(*view), 0.25, 1e-9);
    advance(0.25);
    EXPECT_EQ(shownAlpha(*view), 0);
    EXPECT_FALSE(view->layer().hasPresentation());
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(AnimationTest, EaseInOutIsSymmetricAndSlowAtTheEnds)
{
    AnimationTiming timing;
    timing.duration = 1;
    EXPECT_NEAR(timing.progress(0.5), 0.5, 1e-6);
    EXPECT_LT(timing.progress(0.1), 0.1);
    // Symmetry means progress(t) + progress(1 - t) is 1.
    EXPECT_NEAR(timing.progress(0.1) + timing.progress(0.9), 1, 1e-6);
}

TEST_F(AnimationTest, SpringWithLowDampingOvershootsAndSettles)
{
    auto button = View::create({0, 0, 10, 10});
    button->setTransform(foundation::AffineTransform::scale(0.1, 0.1));
    bool done = false;
    AnimationOptions options;
    options.allowUserInteraction = true;
    animateWithSpring(
        2.0, 0, 0.3, 4.0, options, [&] { button->setTransform({}); }, [&](bool) { done = true; });
    double peak = 0;
    // 100 steps of 0.02 s fill the 2 s duration; i == 98 is the last sample before the end, at
    // 1.98 s.
    for (int i = 0; i < 100; ++i) {
        advance(0.02);
        peak = std::max(peak, button->layer().presentation().transform.a);
        if (i == 98) {
            EXPECT_NEAR(button->layer().presentation().transform.a, 1.0, 0.01) << "nearly at rest before the end";
        }
    }
    EXPECT_GT(peak, 1.2) << "a damping ratio of 0.3 swings past the target";
    EXPECT_TRUE(done);
    EXPECT_EQ(button->layer().presentation().transform, foundation::AffineTransform());
}

TEST_F(AnimationTest, CriticallyDampedSpringNeverOvershoots)
{
    AnimationTiming timing;
    timing.duration = 1;
    timing.spring = SpringParameters{1.0, 0};
    for (double t = 0; t <= 1; t += 0.01)
        EXPECT_LE(timing.progress(t), 1.0 + 1e-9);
}

TEST_F(AnimationTest, SettingAValueDirectlyStopsItsAnimation)
{
    auto hint = View::create({0, 0, 10, 10});
    std::vector<bool> completions;
    animate(
        1.0, [&] { hint->setAlpha(0); }, [&](bool f) { completions.push_back(f); });
    advance(0.5);
    // Set outside an animation block, halfway through. No drain follows, so the completion must be
    // called with false within this call.
    hint->setAlpha(1);
    EXPECT_EQ(shownAlpha(*hint), 1) << "shown again at full alpha";
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(AnimationTest, ABlockThatChangesNothingCompletesOnTheNextTurn)
{
    bool done = false;
    // Storing the flag itself makes the last check prove both that the completion ran and that it
    // reported true.
    animate(
        1.0, [] {}, [&](bool f) { done = f; });
    EXPECT_FALSE(done);
    dispatch::MainQueue::shared().drain();
    EXPECT_TRUE(done);
}

TEST_F(AnimationTest, ContentsCrossFadeShowsBothImagesMidway)
{
    auto oldImage = graphics::Image::make(1, 1, {0xFFFF0000});
    auto newImage = graphics::Image::make(1, 1, {0xFF0000FF});
    auto layer = Layer::create();
    layer->setFrame({0, 0, 1, 1});
    layer->setContents(oldImage);
    // A 0.5 s fade: 0.25 s in, progress is 0.5; at 0.55 s it is over and removed.
    Animator::shared().addContentsFade(*layer, oldImage, newImage, 0.5);
    layer->setContents(newImage);
    advance(0.25);
    ASSERT_TRUE(layer->contentsFade());
    EXPECT_NEAR(layer->contentsFade()->progress, 0.5, 1e-9);
    advance(0.3);
    EXPECT_FALSE(layer->contentsFade());
}
