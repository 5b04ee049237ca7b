// Navigation stacks and modal presentation: which controller hears what, in which order.

#include "ContainerTestSupport.hpp"

#include "platform/ui/controllers/NavigationController.hpp"

using namespace containers_test;
using namespace ui;

namespace {

// Checks which screens hear which appearance calls, and in what order, as a navigation stack
// changes and as modal screens come and go over it. SetUp makes A the only screen of a stack at
// the window's root and empties the log, so a test sees just the events it causes. A typical test
// asks for a change, reads the events of its start with take(), advances the clock past the
// animation and reads those of its end.
class NavigationTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        a = std::make_shared<RecordingController>("A");
        b = std::make_shared<RecordingController>("B");
        nav = NavigationController::create(a);
        ViewController::setRootViewController(*window, nav);
        // Drops whatever A logged on becoming visible; otherwise those events would head the first
        // list a test compares.
        take();
    }
    std::shared_ptr<RecordingController> a, b;
    std::shared_ptr<NavigationController> nav;
};

} // namespace

TEST_F(NavigationTest, PushAndPopTellBothScreensInOrderAndKeepOneViewOnScreen)
{
    nav->pushViewController(b, true);
    EXPECT_EQ(take(), (Events{"A.willDisappear", "B.load", "B.willAppear"}));
    EXPECT_TRUE(nav->isTransitioning());
    // The extra 0.05 carries the clock beyond the end of the slide, so the did-events don't hinge
    // on landing exactly on its last instant.
    advance(NavigationController::transitionDuration + 0.05);
    EXPECT_EQ(take(), (Events{"A.didDisappear", "B.didAppear"}));
    EXPECT_EQ(nav->topViewController(), b.get());
    EXPECT_EQ(b->navigationController(), nav.get());
    // Once the slide is over A's view has left the hierarchy, though A itself is still in the
    // stack beneath B.
    ASSERT_EQ(nav->view()->subviews().size(), 1u);
    EXPECT_EQ(nav->view()->subviews()[0].get(), b->view());
    EXPECT_EQ(b->view()->frame(), window->bounds());

    auto popped = nav->popViewControllerAnimated(true);
    EXPECT_EQ(popped, b);
    EXPECT_EQ(take(), (Events{"B.willDisappear", "A.willAppear"}));
    advance(NavigationController::transitionDuration + 0.05);
    EXPECT_EQ(take(), (Events{"B.didDisappear", "A.didAppear"}));
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_EQ(b->parentViewController(), nullptr);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr) << "the root stays";
}

TEST_F(NavigationTest, ChangesAskedForDuringASlideAreRefused)
{
    auto c = std::make_shared<RecordingController>("C");
    nav->pushViewController(b, true);
    // This push is dropped, not queued: a whole second later the stack still holds two screens, A
    // and B, and C never gets in.
    nav->pushViewController(c, true);
    EXPECT_EQ(nav->popViewControllerAnimated(true), nullptr);
    advance(1);
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    EXPECT_EQ(nav->topViewController(), b.get());
}

TEST_F(NavigationTest, FullScreenPresentationCoversAndUncoversTheStack)
{
    int completions = 0;
    a->presentViewController(b, true, [&] {
        events().push_back("presented");
        ++completions;
    });
    // The order differs from a push: here the arriving screen hears first, and the covered one
    // after it.
    EXPECT_EQ(take(), (Events{"B.load", "B.willAppear", "A.willDisappear"}));
    // A makes the request, but the stack that contains it becomes the presenter, so the links run
    // between nav and B and A's own stays null.
    EXPECT_EQ(b->presentingViewController(), nav.get()) << "the whole stack presents";
    EXPECT_EQ(a->presentedViewController(), nullptr);
    EXPECT_EQ(nav->presentedViewController(), b.get());
    advance(0.4);
    EXPECT_EQ(take(), (Events{"B.didAppear", "A.didDisappear", "presented"}));
    EXPECT_TRUE(nav->view()->isHidden()) << "what is covered is not drawn";

    b->dismissViewControllerAnimated(true, [&] { events().push_back("dismissed"); });
    EXPECT_EQ(take(), (Events{"B.willDisappear", "A.willAppear"}));
    // The covered stack must be drawn again as soon as the dismissal starts, because it shows
    // while B is leaving.
    EXPECT_FALSE(nav->view()->isHidden());
    advance(0.4);
    EXPECT_EQ(take(), (Events{"B.didDisappear", "A.didAppear", "dismissed"}));
    EXPECT_EQ(nav->presentedViewController(), nullptr);
    EXPECT_EQ(b->presentingViewController(), nullptr);
    EXPECT_EQ(b->view()->superview(), nullptr);
    // Still one after the dismissal: the completion given to the presentation isn't run a second
    // time.
    EXPECT_EQ(completions, 1);
}

TEST_F(NavigationTest, PresentationsFollowTheWindowAsItIsResized)
{
    b->modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
    a->presentViewController(b, false);
    struct Case {
        const char* name;
        foundation::Size size;
    };
    for (const Case& c : {Case{"narrower and taller", {500, 900}}, Case{"wider and lower", {1400, 480}}}) {
        SCOPED_TRACE(c.name);
        window->resize(c.size);
        window->layoutIfNeeded();
        EXPECT_EQ(nav->view()->frame(), window->bounds());
        // Converting to a null view gives window coordinates, so this holds wherever B's view sits
        // in the hierarchy.
        EXPECT_EQ(b->view()->convertRectToView(b->view()->bounds(), nullptr), window->bounds())
            << "the presented screen fills the window, not the size it was shown at";
    }
    a->dismissViewControllerAnimated(false);
    // A dismissed screen that still followed the window's size could be put back by this layout.
    window->resize({640, 480});
    window->layoutIfNeeded();
    EXPECT_EQ(b->view()->superview(), nullptr) << "a dismissed presentation stays out of the window";
}

TEST_F(NavigationTest, OverFullScreenLeavesThePresenterOnScreenAndPresentingTwiceIsRefused)
{
    b->modalPresentationStyle = ModalPresentationStyle::OverFullScreen;
    a->presentViewController(b, false);
    // No event of A's appears, since this style leaves it visible, and without animation the
    // did-event follows at once.
    EXPECT_EQ(take(), (Events{"B.load", "B.willAppear", "B.didAppear"}));
    auto c = std::make_shared<RecordingController>("C");
    // Refused because nav already presents B. C's view isn't even loaded, so the refusal comes
    // before any work on the new screen.
    a->presentViewController(c, false);
    EXPECT_EQ(nav->presentedViewController(), b.get());
    EXPECT_FALSE(c->isViewLoaded());
    a->dismissViewControllerAnimated(false);
    EXPECT_EQ(take(), (Events{"B.willDisappear", "B.didDisappear"}));
}

TEST_F(NavigationTest, ControllersNeverShownOnlyChangeTheStack)
{
    // This stack is never put in a window, so the push alters only its list, even though it asks
    // for animation.
    auto fresh = NavigationController::create(a);
    fresh->pushViewController(b, true);
    EXPECT_EQ(fresh->topViewController(), b.get());
    EXPECT_TRUE(take().empty()) << "no view, no appearance";
    EXPECT_FALSE(b->isViewLoaded());
}
