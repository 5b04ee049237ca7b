// The pop-up dialog: stacked buttons in order, shared appearance, actions after closing, and
// closing by a tap outside or a drag, which run no action.

#include "ContainerTestSupport.hpp"

#include "platform/media/PopupDialog.hpp"

using namespace containers_test;
using namespace ui;
using foundation::Point;
using foundation::Rect;

namespace {

// Checks how the pop-up dialog is laid out and every way of closing it that these tests try: a
// button, a tap outside, a drag and Escape. present() builds a dialog with three buttons over a
// host screen, waits until it has arrived and empties the log. Button actions and the dialog's
// completion write to that log, and an action also notes whether the dialog was still up when it
// ran. The last two tests present their own dialog instead, because they act while it is still
// coming in.
class PopupDialogTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        host = std::make_shared<RecordingController>("Host");
        ViewController::setRootViewController(*window, host);
    }
    std::shared_ptr<media::PopupDialog> present(bool cancelCloses = true)
    {
        auto dialog = std::make_shared<media::PopupDialog>("", "Colour again?");
        dialog->completion = [] { events().push_back("completion"); };
        // The name is captured by value because the button keeps the inner function long after
        // this call returns. The host is asked when the action runs, so the log tells its timing.
        auto action = [this](const std::string& name) {
            return [this, name] {
                events().push_back(name + (host->presentedViewController() ? " while shown" : " after closing"));
            };
        };
        dialog->addButtons({std::make_shared<media::PopupDialogButton>("Continue", 45, true, action("Continue")),
                            std::make_shared<media::PopupDialogButton>("Start new", 45, true, action("Start new")),
                            std::make_shared<media::PopupDialogButton>("Cancel", 45, cancelCloses, action("Cancel"))});
        host->presentViewController(dialog, true);
        advance(1);
        take();
        return dialog;
    }
    // Gives a view's centre in window coordinates, which is what tap and drag expect.
    Point centreOf(View& v) { return v.convertPointToView({v.bounds().midX(), v.bounds().midY()}, nullptr); }
    std::shared_ptr<RecordingController> host;
};

} // namespace

TEST_F(PopupDialogTest, ButtonsStackTopToBottomUnderTheSharedAppearance)
{
    auto& look = media::PopupDialogButton::appearance();
    // A copy, while look is a reference to the shared appearance; writing the copy back later
    // undoes the changes made through look.
    auto saved = look;
    look.titleColor = foundation::Color(0.25, 0.53, 0.91, 1);
    look.titleFont = Font::named("Sans", 22);
    media::PopupDialogDefaultView::appearance().messageFont = Font::named("Sans", 20);
    auto dialog = present();
    // Restored before the checks. They still find size 22 and the blue title, so the buttons took
    // their look when they were built or shown and don't read it again later.
    look = saved;

    Rect card = dialog->cardView().convertRectToView(dialog->cardView().bounds(), nullptr);
    EXPECT_EQ(card.width(), 340);
    EXPECT_NEAR(card.midX(), width / 2, 1e-9);
    EXPECT_NEAR(card.midY(), height / 2, 1e-9);
    // Carries the bottom edge of the item above. Each button adds 1 + 45 points, so three of them
    // take up 138 below the text.
    double previousBottom = dialog->defaultView().frame().maxY();
    for (auto& button : dialog->buttons()) {
        EXPECT_EQ(button->frame().height(), 45);
        EXPECT_EQ(button->frame().minY(), previousBottom + 1) << "a one-point separator above each button";
        previousBottom = button->frame().maxY();
        EXPECT_EQ(button->titleLabel().font().pointSize, 22);
        EXPECT_EQ(button->titleLabel().textColor(), foundation::Color(0.25, 0.53, 0.91, 1));
    }
    // The last button ends exactly at the card's bottom edge, with no margin under it.
    EXPECT_EQ(previousBottom, card.height());
    EXPECT_EQ(dialog->buttons()[1]->accessibilityIdentifier, "dialog.Start new");
    EXPECT_EQ(dialog->defaultView().messageLabel().font().pointSize, 20);
    EXPECT_EQ(dialog->defaultView().titleLabel().frame().height(), 0) << "an empty title takes no room";
    EXPECT_FALSE(host->view()->isHidden()) << "the screen beneath stays visible behind the dimming";
}

TEST_F(PopupDialogTest, ButtonActionsRunOnceTheDialogHasClosed)
{
    struct Case {
        const char* button;
        Events expected;
    };
    for (const Case& c : {Case{"Continue", {"Continue after closing", "completion"}},
                          Case{"Cancel", {"Cancel after closing", "completion"}}}) {
        SCOPED_TRACE(c.button);
        auto dialog = present();
        for (auto& b : dialog->buttons()) {
            if (b->title() == c.button)
                tap(centreOf(*b));
        }
        advance(1);
        // The action comes before the completion, and by then the host no longer presents
        // anything.
        EXPECT_EQ(take(), c.expected);
        EXPECT_EQ(host->presentedViewController(), nullptr);
    }
}

TEST_F(PopupDialogTest, ButtonThatDoesNotCloseActsAtOnce)
{
    auto dialog = present(false);
    tap(centreOf(*dialog->buttons()[2]));
    // No time is advanced and no completion is logged: the action ran within the tap, and the
    // dialog stays.
    EXPECT_EQ(take(), (Events{"Cancel while shown"}));
    EXPECT_EQ(host->presentedViewController(), dialog.get());
}

TEST_F(PopupDialogTest, TapOutsideOrDragDownClosesWithoutAnyAction)
{
    present();
    // This corner lies outside the 340-point card in the middle of the window.
    tap({20, 20});
    advance(1);
    EXPECT_EQ(take(), (Events{"completion"}));
    EXPECT_EQ(host->presentedViewController(), nullptr);

    auto dialog = present();
    Point middle = centreOf(dialog->cardView());
    // Pulling down 40 points is too little to close and 200 points further on is enough; the
    // identity transform shows that the card came fully back in between.
    drag(middle, middle + Point{0, 40}, 8, 0.05);
    advance(1);
    EXPECT_EQ(host->presentedViewController(), dialog.get()) << "a short drag puts the card back";
    EXPECT_TRUE(dialog->cardView().transform().isIdentity());
    drag(middle, middle + Point{0, 200}, 10, 0.05);
    advance(1);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_EQ(take(), (Events{"completion"}));

    dialog = present();
    // The switch works even when set after presenting, and the same corner tap now does nothing.
    dialog->tapGestureDismissal = false;
    tap({20, 20});
    EXPECT_EQ(host->presentedViewController(), dialog.get());
}

TEST_F(PopupDialogTest, ADragDuringTheEntranceNeitherMovesNorStrandsTheDialog)
{
    auto dialog = std::make_shared<media::PopupDialog>("", "Colour again?");
    dialog->completion = [] { events().push_back("completion"); };
    take();
    // The clock isn't advanced here, so the drag below meets the dialog in the middle of its
    // entrance.
    host->presentViewController(dialog, true);
    // A finger still down from the tap that opened it drags down while the card zooms in.
    const Point middle{width / 2, height / 2};
    // Long enough to close a dialog at rest, as the 200-point drag in the test before shows, yet
    // here it must leave the card unmoved.
    drag(middle, middle + Point{0, 200}, 10, 0.02);
    advance(1);
    EXPECT_EQ(host->presentedViewController(), dialog.get());
    EXPECT_TRUE(dialog->cardView().transform().isIdentity());
    Rect card = dialog->cardView().convertRectToView(dialog->cardView().bounds(), nullptr);
    EXPECT_NEAR(card.midY(), height / 2, 1e-9);
    // And it still answers: a tap outside closes it.
    tap({20, 20});
    advance(1);
    EXPECT_EQ(take(), (Events{"completion"}));
    EXPECT_EQ(host->presentedViewController(), nullptr);
}

TEST_F(PopupDialogTest, EscapeClosesLikeATapOutsideOnceTheDialogHasArrived)
{
    auto dialog = std::make_shared<media::PopupDialog>("", "Colour again?");
    dialog->completion = [] { events().push_back("completion"); };
    take();
    host->presentViewController(dialog, true);
    // The key is neither taken nor remembered: the dialog is still there a second later to answer
    // the next Escape.
    EXPECT_FALSE(window->handleKey({"escape"})) << "keys wait for neither a dialog nor a screen on its way";
    advance(1);
    EXPECT_TRUE(window->handleKey({"escape"}));
    advance(1);
    EXPECT_EQ(take(), (Events{"completion"}));
    EXPECT_EQ(host->presentedViewController(), nullptr);

    dialog = present();
    dialog->tapGestureDismissal = false;
    // True means only that the key was used up. The dialog in front keeps it from going further,
    // even when it doesn't close.
    EXPECT_TRUE(window->handleKey({"escape"})) << "taken, though the dialog may not be closed that way";
    advance(1);
    EXPECT_EQ(host->presentedViewController(), dialog.get());
}
