// Virtual time in headless runs: waiting and settling run timers, animations and queues.

#include "platform/backend/HeadlessBackend.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/GlobalQueue.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/Application.hpp"

#include <gtest/gtest.h>

using namespace backend;

namespace {
// Logs each lifecycle call as a word and a space in one string, so a single comparison checks both
// the order and the number of calls.
class Recorder : public ui::ApplicationDelegate {
public:
    bool didFinishLaunchingWithOptions(ui::Application&, const ui::LaunchOptions&) override
    {
        // The comma operator appends to the log first and then yields true as the return value.
        return log += "launch ", true;
    }
    void applicationDidBecomeActive(ui::Application&) override { log += "active "; }
    void applicationWillResignActive(ui::Application&) override { log += "resign "; }
    void applicationDidEnterBackground(ui::Application&) override { log += "background "; }
    void applicationWillEnterForeground(ui::Application&) override { log += "foreground "; }
    void applicationWillTerminate(ui::Application&) override { log += "terminate "; }
    std::string log;
};

class HeadlessTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatch::MainQueue::markMainThread();
        window = backend.makeWindow();
        ui::Application::shared().launch(delegate, window);
    }
    // The application object is shared between tests. It is reset here while delegate and window
    // still exist, since fixture members are destroyed only after TearDown.
    void TearDown() override { ui::Application::shared().reset(); }
    HeadlessBackend backend{DeviceProfile::phone(), 2};
    Recorder delegate;
    std::shared_ptr<ui::Window> window;
};
} // namespace

TEST_F(HeadlessTest, WindowHasTheProfileSizeIdiomAndScale)
{
    EXPECT_EQ(window->bounds().size, (foundation::Size{390, 844}));
    EXPECT_EQ(window->windowTraits().userInterfaceIdiom, ui::UserInterfaceIdiom::Phone);
    // Bounds are in points and the snapshot in pixels: 390 points at scale 2 make 780.
    EXPECT_EQ(window->snapshot()->pixelWidth(), 780);
    EXPECT_EQ(delegate.window, window);
}

TEST_F(HeadlessTest, LifecycleEventsArriveInOrderOnce)
{
    auto& app = ui::Application::shared();
    // SetUp has already logged "launch active". The repeated enterBackground and terminate calls
    // add nothing, and terminating an active application first logs resign and background.
    app.enterBackground();
    app.enterBackground();
    app.enterForeground();
    app.becomeActive();
    app.terminate();
    app.terminate();
    EXPECT_EQ(delegate.log, "launch active resign background foreground active resign background terminate ");
}

TEST_F(HeadlessTest, WaitRunsDelayedBlocksOnlyWhenTheirTimeComes)
{
    std::vector<int> ran;
    dispatch::MainQueue::shared().asyncAfter(0.6, [&] { ran.push_back(1); });
    // 0.5 falls short of the 0.6 delay; the next 0.2 brings the time to 0.7 and past it.
    backend.advance(0.5);
    EXPECT_TRUE(ran.empty());
    backend.advance(0.2);
    EXPECT_EQ(ran, std::vector<int>{1});
}

TEST_F(HeadlessTest, SettleWaitsForBackgroundWorkAnimationsAndTimers)
{
    auto view = ui::View::create({0, 0, 10, 10});
    window->addSubview(view);
    std::string log;
    dispatch::GlobalQueue::shared().async([&] {
        dispatch::MainQueue::shared().async([&] {
            log += "result ";
            ui::animate(
                1.0, [&] { view->setAlpha(0); },
                [&](bool) {
                    log += "faded ";
                    dispatch::MainQueue::shared().asyncAfter(5, [&] { log += "later "; });
                });
        });
    });
    double start = dispatch::Clock::now();
    std::string reason;
    ASSERT_TRUE(backend.settle(600, &reason)) << reason;
    EXPECT_EQ(log, "result faded later ");
    // The animation takes 1 second and the delayed block 5 more, so 6 is the least; the tiny
    // allowance covers floating-point error. The upper bound shows that settling stops soon after
    // the last work and does not use up its limit of 600.
    EXPECT_GE(dispatch::Clock::now() - start, 6.0 - 1e-6);
    EXPECT_LT(dispatch::Clock::now() - start, 6.1);
}

TEST_F(HeadlessTest, SettleGivesUpOnWorkThatNeverEnds)
{
    // The block names itself by reference and adds itself again one second later, so there is one
    // waiting whenever settle looks.
    std::function<void()> again = [&] { dispatch::MainQueue::shared().asyncAfter(1, again); };
    again();
    std::string reason;
    EXPECT_FALSE(backend.settle(10, &reason));
    EXPECT_EQ(reason, "a delayed block is still waiting");
    // Leave nothing behind for other tests.
    again = [] {};
    // Two seconds cover a block already waiting, due within one second, and one more that it may
    // add with a delay of one second.
    backend.advance(2);
}
