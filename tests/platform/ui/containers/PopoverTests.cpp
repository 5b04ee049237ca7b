// Popovers: where the bubble goes, how a phone adapts it unless the delegate says "none", and
// dismissal by a tap outside that tells the delegate and leaves the content untold.

#include "ContainerTestSupport.hpp"

#include "platform/ui/controllers/PopoverPresentationController.hpp"

using namespace containers_test;
using namespace ui;
using foundation::Point;
using foundation::Rect;
using foundation::Size;

namespace {

// Checks where a popover's bubble lands, when it gives way to a full screen, and what a dismissal
// tells whom. Keeper stands as the delegate: it counts how often it is asked for a style, answers
// with a fixed one, and writes its dismissal call into the same log the controllers use, so one
// list shows the order across both. PopoverTest::show sets the device idiom, anchors the picker to
// a button, presents it and lets the animation end. Placement is also tested alone, as plain
// geometry without a window.
class Keeper : public AdaptivePresentationControllerDelegate {
public:
    ModalPresentationStyle adaptivePresentationStyleForPresentationController(PresentationController&) override
    {
        asked++;
        return answer;
    }
    void presentationControllerDidDismiss(PresentationController&) override
    {
        events().push_back("delegate.didDismiss");
    }
    // None means "do not adapt", which keeps the popover a popover on a phone.
    ModalPresentationStyle answer = ModalPresentationStyle::None;
    int asked = 0;
};

class PopoverTest : public WindowTest {
protected:
    void show(UserInterfaceIdiom idiom, std::shared_ptr<Keeper> keeper)
    {
        TraitCollection traits = window->windowTraits();
        traits.userInterfaceIdiom = idiom;
        // The idiom is in place before anything is presented, since it decides whether the popover
        // is adapted.
        window->setTraits(traits);
        host = std::make_shared<RecordingController>("Host");
        ViewController::setRootViewController(*window, host);
        button = View::create(Rect(100, 500, 40, 40));
        host->view()->addSubview(button);
        picker = std::make_shared<RecordingController>("Picker");
        picker->modalPresentationStyle = ModalPresentationStyle::Popover;
        picker->preferredContentSize = {295, 295};
        auto* popover = picker->popoverPresentationController();
        // Anchor, arrows and delegate are all given before presenting, because the first placement
        // and the question about style depend on them.
        popover->sourceView = button;
        popover->sourceRect = button->bounds();
        popover->permittedArrowDirections = PopoverArrowDirectionAny;
        popover->delegate = keeper;
        // Drops the host's own events, so the log begins with those of the presentation.
        take();
        host->presentViewController(picker, true);
        advance(0.5);
    }
    std::shared_ptr<RecordingController> host, picker;
    std::shared_ptr<View> button;
};

} // namespace

TEST(PopoverPlacement, FirstPermittedDirectionThatFitsElseTheRoomiest)
{
    Size screen{800, 600};
    Size content{200, 150};
    struct Case {
        const char* name;
        Rect source;
        unsigned permitted;
        // The way the arrow points, not the side the bubble is on: an Up arrow belongs to a bubble
        // below its source.
        PopoverArrowDirection direction;
        Rect frame;
    };
    // The bubble keeps 13 points from its source and 10 from the screen's edge. In the first case
    // the top is 80 + 13 = 93 and the left 400 - 100 = 300. In the second, below would end at 540
    // + 13 + 150 = 703, past 600, so it goes above at 500 - 13 - 150 = 337. In the third, centring
    // gives -80, which is moved to 10. In the last, above offers 160 - 13 - 10 = 137 and below
    // only 117, so the height shrinks to 137.
    std::vector<Case> cases = {
        {"below a source near the top",
         {380, 40, 40, 40},
         PopoverArrowDirectionAny,
         PopoverArrowDirectionUp,
         {300, 93, 200, 150}},
        {"above a source near the bottom",
         {380, 500, 40, 40},
         PopoverArrowDirectionAny,
         PopoverArrowDirectionDown,
         {300, 337, 200, 150}},
        {"slid along to stay on screen",
         {0, 40, 40, 40},
         PopoverArrowDirectionAny,
         PopoverArrowDirectionUp,
         {10, 93, 200, 150}},
        {"right of the source when only left arrows",
         {100, 200, 40, 40},
         PopoverArrowDirectionLeft,
         PopoverArrowDirectionLeft,
         {153, 145, 200, 150}},
        {"shrunk into the roomiest side",
         {380, 160, 40, 300},
         PopoverArrowDirectionUp | PopoverArrowDirectionDown,
         PopoverArrowDirectionDown,
         {300, 10, 200, 137}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto placement = PopoverPresentationController::place(screen, c.source, content, c.permitted);
        EXPECT_EQ(placement.direction, c.direction);
        EXPECT_EQ(placement.frame, c.frame);
    }
}

TEST_F(PopoverTest, TapOutsideDismissesTellingTheDelegateButNotTheContent)
{
    auto keeper = std::make_shared<Keeper>();
    show(UserInterfaceIdiom::Pad, keeper);
    // No event of the host's is among them, because a popover doesn't cover its presenter.
    EXPECT_EQ(take(), (Events{"Picker.load", "Picker.willAppear", "Picker.didAppear"})) << "the host stays on screen";
    EXPECT_EQ(keeper->asked, 0) << "a tablet keeps popovers without asking";
    auto* popover = picker->popoverPresentationController();
    EXPECT_EQ(popover->arrowDirection(), PopoverArrowDirectionDown);
    Rect bubble = picker->view()->convertRectToView(picker->view()->bounds(), nullptr);
    EXPECT_EQ(bubble.size, (Size{295, 295}));
    // With the arrow pointing down the bubble sits above the button, whose top is at 500, and the
    // arrow fills the gap.
    EXPECT_EQ(bubble.maxY(), 500 - PopoverPresentationController::arrowLength);

    tap(bubble.center());
    EXPECT_TRUE(take().empty()) << "a tap inside the bubble keeps it";
    EXPECT_EQ(host->presentedViewController(), picker.get());

    tap({700, 50});
    // The delegate hears last, after the picker has gone.
    EXPECT_EQ(take(), (Events{"Picker.willDisappear", "Picker.didDisappear", "delegate.didDismiss"}));
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(picker->view()->window(), nullptr);
}

TEST_F(PopoverTest, AResizedWindowPlacesTheBubbleAgainByItsSource)
{
    auto keeper = std::make_shared<Keeper>();
    show(UserInterfaceIdiom::Pad, keeper);
    auto* popover = picker->popoverPresentationController();
    ASSERT_EQ(popover->arrowDirection(), PopoverArrowDirectionDown);
    // The host lays its button out anew for a window now too small for the bubble's old place.
    window->resize({400, 700});
    // Only 40 points remain above the button now, so the bubble has to change sides. Centred on x
    // = 320 it would reach 320 + 147.5 = 467.5, beyond the 400-point window, so it must slide left
    // as well.
    button->setFrame(Rect(300, 40, 40, 40));
    window->layoutIfNeeded();
    EXPECT_EQ(popover->arrowDirection(), PopoverArrowDirectionUp) << "below the button, where there is room";
    Rect bubble = picker->view()->convertRectToView(picker->view()->bounds(), nullptr);
    EXPECT_EQ(bubble.size, (Size{295, 295}));
    EXPECT_EQ(bubble.minY(), 80 + PopoverPresentationController::arrowLength);
    EXPECT_GE(bubble.minX(), 0);
    EXPECT_LE(bubble.maxX(), 400) << "on screen";
    // Close to the bottom of the new 700-point height, so the area that catches outside taps must
    // have been resized too.
    tap({20, 690});
    EXPECT_EQ(host->presentedViewController(), nullptr) << "the whole new window around the bubble dismisses";
}

TEST_F(PopoverTest, PhoneAdaptsToFullScreenUnlessTheDelegateAnswersNone)
{
    struct Case {
        const char* name;
        bool withDelegate;
        bool popover;
    };
    for (const Case& c : {Case{"no delegate", false, false}, Case{"delegate answers none", true, true}}) {
        SCOPED_TRACE(c.name);
        // The first case passes a null delegate, and the phone's own answer, full screen, then
        // stands.
        auto keeper = c.withDelegate ? std::make_shared<Keeper>() : nullptr;
        show(UserInterfaceIdiom::Phone, keeper);
        auto* presentation = picker->presentationController();
        EXPECT_EQ(presentation->styleInEffect(),
                  c.popover ? ModalPresentationStyle::Popover : ModalPresentationStyle::FullScreen);
        Rect shown = picker->view()->convertRectToView(picker->view()->bounds(), nullptr);
        EXPECT_EQ(shown.size, (c.popover ? Size{295, 295} : window->bounds().size));
        if (keeper) {
            // One presentation asks once; the answer is not sought again while the picker is being
            // shown.
            EXPECT_EQ(keeper->asked, 1);
        }
        // Both the picker and the root are removed, so the next case's show() starts with a window
        // that presents nothing.
        host->dismissViewControllerAnimated(false);
        ViewController::setRootViewController(*window, nullptr);
    }
}

TEST_F(PopoverTest, EscapeClosesThePopoverAsATapOutsideUnlessAFingerIsDown)
{
    auto keeper = std::make_shared<Keeper>();
    show(UserInterfaceIdiom::Pad, keeper);
    take();
    EXPECT_FALSE(window->handleKey({"z", true})) << "the popover in front takes no other key";
    Point inside = picker->view()->convertPointToView(picker->view()->bounds().center(), nullptr);
    // The finger goes down inside the bubble, so lifting it is no outside tap and the popover is
    // still there for the next Escape.
    touch('b', {inside});
    EXPECT_FALSE(window->handleKey({"escape"})) << "no key while a finger is down";
    touch('e', {inside});
    advance(0.5);
    EXPECT_EQ(host->presentedViewController(), picker.get());
    EXPECT_TRUE(window->handleKey({"escape"}));
    advance(0.5);
    // The same three events, in the same order, as for a tap outside.
    EXPECT_EQ(take(), (Events{"Picker.willDisappear", "Picker.didDisappear", "delegate.didDismiss"}));
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_FALSE(window->handleKey({"escape"})) << "nothing on top: the host does not take it";
}
