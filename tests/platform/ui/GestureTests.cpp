// Gesture recognition from scripted touch sequences delivered through a window.

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/ui/gestures/PanGestureRecognizer.hpp"
#include "platform/ui/gestures/PinchGestureRecognizer.hpp"
#include "platform/ui/gestures/SwipeGestureRecognizer.hpp"
#include "platform/ui/gestures/TapGestureRecognizer.hpp"
#include "platform/ui/views/Window.hpp"

#include <gtest/gtest.h>

using foundation::Point;
using namespace ui;

namespace {

// A view that records what reaches it.
class Recorder : public View {
public:
    using View::View;
    // One letter per call, not per finger: a step that moves two fingers adds a single M.
    void touchesBegan(const TouchList&) override { log += "B"; }
    void touchesMoved(const TouchList&) override { log += "M"; }
    void touchesEnded(const TouchList&) override { log += "E"; }
    void touchesCancelled(const TouchList&) override { log += "C"; }
    std::string log;
};

// All fingers of a step share its phase. A finger's index is its id, so it must keep the same
// index from step to step.
struct Step {
    char phase;                 // b, m, e
    std::vector<Point> fingers; // one point per finger id 0, 1...
};

// Puts four competing recognisers on one view that fills the window. What they recognise goes to
// the fixture's log and what the view receives goes to the view's own log, so a test can check
// both who won and when the view lost its touches.
class GestureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatch::Clock::useVirtualTime();
        window = std::make_shared<Window>(foundation::Rect(0, 0, 400, 400), 1);
        view = View::create<Recorder>(foundation::Rect(0, 0, 400, 400));
        view->multipleTouchEnabled = true;
        window->addSubview(view);
        tap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { log += "tap "; });
        // Other states, such as the changes between start and end, add nothing, so a drag logs the
        // same text however many moves it has.
        pan = std::make_shared<PanGestureRecognizer>([this](GestureRecognizer& g) {
            log += g.state() == GestureState::Began ? "pan-began "
                : g.state() == GestureState::Ended  ? "pan-ended "
                                                    : "";
        });
        swipe = std::make_shared<SwipeGestureRecognizer>([this](GestureRecognizer&) { log += "swipe "; });
        swipe->direction = SwipeLeft;
        swipe->numberOfTouchesRequired = 2;
        // Logs the final scale in tenths, rounded: fingers going from 20 to 100 points apart give
        // scale 5 and "pinch 50 ".
        pinch = std::make_shared<PinchGestureRecognizer>([this](GestureRecognizer& g) {
            if (g.state() == GestureState::Ended)
                log += "pinch " + std::to_string(static_cast<int>(std::lround(pinch->scale * 10))) + " ";
        });
        // The element type is spelled out because the four pointers have different types and share
        // only this base.
        for (const auto& g : std::vector<std::shared_ptr<GestureRecognizer>>{tap, pan, swipe, pinch})
            view->addGestureRecognizer(g);
    }

    // Plays steps 0.02 s apart.
    void play(const std::vector<Step>& steps)
    {
        // The clock moves before each delivery, so every step is later than the one before. The
        // main queue is not drained here; a test that waits for delayed work must drain it itself.
        for (const Step& s : steps) {
            dispatch::Clock::advance(0.02);
            std::vector<TouchInput> inputs;
            for (std::size_t i = 0; i < s.fingers.size(); ++i)
                inputs.push_back({static_cast<long long>(i), s.fingers[i]});
            double now = dispatch::Clock::now();
            if (s.phase == 'b')
                window->touchesBegan(inputs, now);
            else if (s.phase == 'm')
                window->touchesMoved(inputs, now);
            else
                window->touchesEnded(inputs, now);
        }
    }

    // One finger from a to b in n steps.
    static std::vector<Step> drag(Point a, Point b, int n)
    {
        // Gives n + 2 steps: down at a, n moves of which the last lands on b, and up at b. The
        // cast to double matters, as 1 / 10 in integers would leave every move but the last at a.
        std::vector<Step> steps{{'b', {a}}};
        for (int i = 1; i <= n; ++i)
            steps.push_back({'m', {a + (b - a) * (double(i) / n)}});
        steps.push_back({'e', {b}});
        return steps;
    }
    // Two fingers moving from (a0, a1) to (b0, b1) in n steps.
    static std::vector<Step> twoFingers(Point a0, Point a1, Point b0, Point b1, int n)
    {
        std::vector<Step> steps{{'b', {a0, a1}}};
        for (int i = 1; i <= n; ++i) {
            double f = double(i) / n;
            steps.push_back({'m', {a0 + (b0 - a0) * f, a1 + (b1 - a1) * f}});
        }
        steps.push_back({'e', {b0, b1}});
        return steps;
    }

    std::shared_ptr<Window> window;
    std::shared_ptr<Recorder> view;
    std::shared_ptr<TapGestureRecognizer> tap;
    std::shared_ptr<PanGestureRecognizer> pan;
    std::shared_ptr<SwipeGestureRecognizer> swipe;
    std::shared_ptr<PinchGestureRecognizer> pinch;
    std::string log;
};

} // namespace

TEST_F(GestureTest, TouchSequencesAreTellApart)
{
    struct Case {
        const char* name;
        std::vector<Step> steps;
        std::string gestures;
        std::string viewSaw;
    };
    // The still finger moves about 2 points in all, so it stays a tap and the view sees
    // everything. The drag's first 10-point move already starts the pan, so the view gets a cancel
    // in place of any move. The swipe needs one move more before it is recognised, hence BMC.
    std::vector<Case> cases = {
        {"still finger", drag({100, 100}, {102, 101}, 2), "tap ", "BMME"},
        {"drag", drag({100, 100}, {200, 100}, 10), "pan-began pan-ended ", "BC"},
        {"two fingers left", twoFingers({300, 100}, {300, 160}, {150, 100}, {150, 160}, 5), "swipe ", "BMC"},
        {"spread", twoFingers({190, 200}, {210, 200}, {150, 200}, {250, 200}, 8), "pinch 50 ", "BC"},
    };
    // The pan must not take a two-finger swipe or a pinch for itself.
    pan->maximumNumberOfTouches = 1;
    // The cases run on the same recognisers, so each one also checks that they were reset after
    // the sequence before it.
    for (auto& c : cases) {
        log.clear();
        view->log.clear();
        play(c.steps);
        EXPECT_EQ(log, c.gestures) << c.name;
        EXPECT_EQ(view->log, c.viewSaw) << c.name;
    }
}

TEST_F(GestureTest, CancellingEveryTouchFreesTheNextOneFingerDrag)
{
    // A finger whose end never comes (the window lost the focus while it was down) is cancelled
    // where it last was; a drag after it is a one-finger pan again, not the second finger of a
    // pinch.
    pan->maximumNumberOfTouches = 1;
    // No end step follows, and the 1-point move is too small to start the pan, so the finger is
    // still down and the view still owns it.
    play({{'b', {{300, 300}}}, {'m', {{301, 300}}}});
    window->cancelAllTouches(dispatch::Clock::now());
    EXPECT_FALSE(window->hasTouches());
    EXPECT_EQ(view->log, "BMC");
    log.clear();
    // Another finger, as the next touch of a real screen is.
    constexpr long long next = 7;
    // The new id differs from the cancelled finger's 0, so if that one were still counted this
    // would be a second touch, over the pan's maximum of one.
    window->touchesBegan({{next, {100, 100}}}, dispatch::Clock::now());
    for (int i = 1; i <= 10; ++i) {
        dispatch::Clock::advance(0.02);
        window->touchesMoved({{next, {100.0 + 10 * i, 100}}}, dispatch::Clock::now());
    }
    window->touchesEnded({{next, {200, 100}}}, dispatch::Clock::now());
    EXPECT_EQ(log, "pan-began pan-ended ");
}

TEST_F(GestureTest, RequiredFailureHoldsTheTapUntilTheOtherFails)
{
    // Leaves only the two tap recognisers to compete.
    view->removeGestureRecognizer(pan.get());
    view->removeGestureRecognizer(swipe.get());
    view->removeGestureRecognizer(pinch.get());
    auto doubleTap = std::make_shared<TapGestureRecognizer>([this](GestureRecognizer&) { log += "double "; });
    doubleTap->numberOfTapsRequired = 2;
    view->addGestureRecognizer(doubleTap);
    tap->requireGestureRecognizerToFail(doubleTap);

    // A drag from a point to itself is a tap without movement: down, one move on the spot, up.
    play(drag({50, 50}, {50, 50}, 1));
    EXPECT_EQ(log, "") << "the single tap waits while a double tap is still possible";
    play(drag({50, 50}, {50, 50}, 1));
    EXPECT_EQ(log, "double ");

    log.clear();
    play(drag({50, 50}, {50, 50}, 1));
    // The clock must pass the interval and the queue must then be drained; only then does the
    // double tap give up and release the waiting single tap.
    dispatch::Clock::advance(TapGestureRecognizer::maximumTapInterval + 0.01);
    dispatch::MainQueue::shared().drain();
    EXPECT_EQ(log, "tap ") << "once no second tap came, the single tap recognises";
}

TEST_F(GestureTest, DisabledRecognisersLeaveTheTouchesToTheView)
{
    // The swipe and the pinch stay enabled, but one finger satisfies neither, so nothing cancels
    // the view's touches: B, ten moves, E.
    pan->setEnabled(false);
    tap->setEnabled(false);
    play(drag({100, 100}, {200, 100}, 10));
    EXPECT_EQ(log, "");
    EXPECT_EQ(view->log, "BMMMMMMMMMME");
}

TEST_F(GestureTest, RecognisersCanBeAllowedToRunTogether)
{
    pan->minimumNumberOfTouches = 2;
    // Set on the pan alone, naming the pinch; the pinch needs no matching callback for both to
    // run.
    pan->shouldRecognizeSimultaneously = [this](const GestureRecognizer& other) { return &other == pinch.get(); };
    swipe->setEnabled(false);
    // The spread again goes from 20 to 100 points, while the midpoint moves from (200, 200) to
    // (210, 220), which gives the pan something to follow.
    play(twoFingers({190, 200}, {210, 200}, {160, 220}, {260, 220}, 8));
    EXPECT_EQ(log, "pan-began pan-ended pinch 50 ");
}
