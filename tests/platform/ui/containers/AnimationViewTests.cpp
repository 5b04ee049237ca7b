// The animation player: an animation played at 1.5 times its pace finishes after two thirds
// of its length; stopping, replacing or removing it reports that it did not finish.

#include "ContainerTestSupport.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/media/AnimationView.hpp"

#include <filesystem>
#include <fstream>

using namespace containers_test;
using namespace ui;

namespace {

// One second at 30 frames per second: a red square filling 20 x 20 points.
const char* redSquare = R"({"v":"5.7.0","fr":30,"ip":0,"op":30,"w":20,"h":20,"ddd":0,"assets":[],
 "layers":[{"ddd":0,"ind":1,"ty":1,"nm":"red","sr":1,"ao":0,"sw":20,"sh":20,"sc":"#ff0000",
   "ks":{"o":{"a":0,"k":100},"r":{"a":0,"k":0},"p":{"a":0,"k":[10,10,0]},"a":{"a":0,"k":[10,10,0]},
         "s":{"a":0,"k":[100,100,100]}},"ip":0,"op":30,"st":0,"bm":0}]})";

// Writes the small animation to a folder of its own, makes that folder the main bundle and loads
// the animation by name into a view in the window. Tests start it with a named completion, move
// the virtual clock and compare the shared log with what they expect.
class AnimationViewTest : public WindowTest {
protected:
    void SetUp() override
    {
        // The base goes first: it clears the log and opens the window the view is added to.
        WindowTest::SetUp();
        // The process number keeps test runs at the same time out of each other's folder.
        folder = std::filesystem::path(::testing::TempDir()) / ("containers-anim-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        // The temporary stream closes at the end of this statement, so the file is complete before
        // it is loaded below.
        std::ofstream(folder / "square.json") << redSquare;
        foundation::Bundle::setMainPath(folder.string());
        view = View::create<media::AnimationView>(foundation::Rect(0, 0, 200, 100));
        window->addSubview(view);
        ASSERT_TRUE(view->setAnimation("square"));
    }
    void TearDown() override
    {
        WindowTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::function<void(bool)> record(const std::string& name)
    {
        // The name is captured by value because the callback runs long after this call has
        // returned.
        return [name](bool finished) { events().push_back(name + (finished ? " finished" : " interrupted")); };
    }
    std::filesystem::path folder;
    std::shared_ptr<media::AnimationView> view;
};

} // namespace

TEST_F(AnimationViewTest, PlayOnceAtOneAndAHalfTimesFinishesAfterTwoThirdsOfItsLength)
{
    // rlottie counts the 30 frames from the first to the last: 29 steps of 1/30 s.
    double length = view->duration();
    EXPECT_NEAR(length, 29.0 / 30, 1e-6);
    view->animationSpeed = 1.5;
    view->setContentMode(ContentMode::ScaleAspectFit);
    view->play(0, 1, record("once"));
    // At 1.5 times the pace the 0.967 s take 0.644 s. This stops 0.05 s short, at a progress of
    // about 0.92; the next step ends 0.02 s past the end.
    advance(length / 1.5 - 0.05);
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(view->isAnimationPlaying());
    EXPECT_GT(view->currentProgress(), 0.8);
    advance(0.07);
    EXPECT_EQ(take(), (Events{"once finished"}));
    EXPECT_FALSE(view->isAnimationPlaying());
    EXPECT_EQ(view->currentProgress(), 1);
    auto contents = view->layer().contents();
    ASSERT_NE(contents, nullptr);
    EXPECT_EQ(contents->pixel(contents->pixelWidth() / 2, contents->pixelHeight() / 2), 0xFFFF0000u);
    EXPECT_EQ(view->layer().contentsGravity(), ContentsGravity::ResizeAspect);
    advance(1);
    EXPECT_TRUE(take().empty()) << "a completion runs once";
}

TEST_F(AnimationViewTest, StoppedReplacedOrRemovedAnimationsReportTheyDidNotFinish)
{
    view->play(0, 1, record("stopped"));
    advance(0.2);
    view->stop();
    view->play(0, 1, record("replaced"));
    advance(0.2);
    // Each earlier run had 0.2 s, well short of its end, so starting another one interrupts it.
    view->play(0, 1, record("removed"));
    advance(0.2);
    view->removeFromSuperview();
    // Longer than a whole run, so a completion reported late or twice would show in the log.
    advance(2);
    EXPECT_EQ(take(), (Events{"stopped interrupted", "replaced interrupted", "removed interrupted"}));
}

TEST_F(AnimationViewTest, LoopingKeepsPlayingAndAMissingAnimationCompletesAtOnce)
{
    view->loopMode = media::LottieLoopMode::Loop;
    view->play(0, 1, record("loop"));
    advance(3);
    EXPECT_TRUE(view->isAnimationPlaying());
    EXPECT_TRUE(take().empty());
    // The failed load still ends the loop that was running.
    EXPECT_FALSE(view->setAnimation("nothing-here"));
    EXPECT_EQ(take(), (Events{"loop interrupted"}));
    // With nothing to play, the completion hears "finished", so code waiting for it goes on.
    view->play(0, 1, record("missing"));
    advance(0.05);
    EXPECT_EQ(take(), (Events{"missing finished"}));
}
