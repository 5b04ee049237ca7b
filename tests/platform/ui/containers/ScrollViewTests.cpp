// Scroll views under scripted fingers: zoom limits and the delegate calls of a pinch, flicks
// whose resting place the delegate replaces, paging and rubber-banding.

#include "ContainerTestSupport.hpp"

#include "platform/ui/gestures/PinchGestureRecognizer.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"

#include <cmath>

using namespace containers_test;
using namespace ui;
using foundation::Point;
using foundation::Rect;

namespace {

// Runs a real ScrollView in a test window, feeds it scripted touches and wheel events, and checks
// the offset, zoom scale and delegate calls that result. The delegate appends a name to a shared
// log from its notification methods, and also steers the view by naming the view to zoom and
// optionally overwriting a flick's target. The fixture rebuilds view, content and delegate for
// each test, so limits, paging and the log start fresh. Tests set limits or content size first,
// then send input, and advance time where an animation has to finish before they compare.
class Delegate : public ScrollViewDelegate {
public:
    void scrollViewDidScroll(ScrollView&) override { log.push_back("didScroll"); }
    void scrollViewWillBeginDragging(ScrollView&) override { log.push_back("willBeginDragging"); }
    void scrollViewWillEndDragging(ScrollView&, Point velocity, Point& target) override
    {
        log.push_back("willEndDragging");
        releaseVelocity = velocity;
        // Copied before target may be overwritten, so it keeps the resting place the scroll view
        // worked out itself.
        proposed = target;
        if (replacement)
            target = *replacement;
    }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override
    {
        log.push_back(decelerate ? "didEndDragging+decelerate" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { log.push_back("didEndDecelerating"); }
    View* viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(ScrollView&, View* v) override
    {
        // A different view gets its own log text, so a check of the call order also fails when the
        // wrong view is passed.
        log.push_back(v == zoomView ? "willBeginZooming" : "willBeginZooming(other view)");
    }
    void scrollViewDidZoom(ScrollView&) override { log.push_back("didZoom"); }
    void scrollViewDidEndZooming(ScrollView&, View*, double scale) override
    {
        log.push_back("didEndZooming");
        endScale = scale;
    }
    // The calls without the repeated ones, so a sequence reads as its shape.
    std::vector<std::string> shape() const
    {
        std::vector<std::string> out;
        for (auto& s : log) {
            // Merges neighbours only: didScroll, didScroll, didZoom, didScroll becomes didScroll,
            // didZoom, didScroll.
            if (out.empty() || out.back() != s)
                out.push_back(s);
        }
        return out;
    }
    // Not owned; in this fixture it points at the content view, which the fixture keeps alive.
    View* zoomView = nullptr;
    std::vector<std::string> log;
    // While empty, the target is left as the scroll view proposed it.
    std::optional<Point> replacement;
    Point releaseVelocity, proposed;
    double endScale = 0;
};

class ScrollViewTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        scroll = View::create<ScrollView>(Rect(0, 0, 400, 400));
        window->addSubview(scroll);
        // Twice the size of the view, which leaves 400 points of travel on each axis at scale 1.
        content = View::create(Rect(0, 0, 800, 800));
        scroll->addSubview(content);
        scroll->setContentSize({800, 800});
        delegate = std::make_shared<Delegate>();
        delegate->zoomView = content.get();
        scroll->setDelegate(delegate);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<View> content;
    std::shared_ptr<Delegate> delegate;
};

} // namespace

TEST_F(ScrollViewTest, PinchRecogniserExistsOnlyWhileZoomingIsPossible)
{
    EXPECT_EQ(scroll->pinchGestureRecognizer(), nullptr) << "minimum and maximum are both 1";
    scroll->setMaximumZoomScale(4);
    auto pinch = scroll->pinchGestureRecognizer();
    ASSERT_NE(pinch, nullptr);
    scroll->setMaximumZoomScale(1);
    EXPECT_EQ(scroll->pinchGestureRecognizer(), nullptr);
    scroll->setMaximumZoomScale(2);
    EXPECT_EQ(scroll->pinchGestureRecognizer(), pinch) << "the same recogniser comes back";
    delegate->zoomView = nullptr;
    // Clearing zoomView is a plain field write the scroll view cannot notice; setting the delegate
    // again makes it look anew.
    scroll->setDelegate(delegate);
    EXPECT_EQ(scroll->pinchGestureRecognizer(), nullptr) << "nothing to zoom";
}

TEST_F(ScrollViewTest, PinchesStopAtTheZoomLimitsAndCallTheDelegateInOrder)
{
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(2);
    struct Case {
        const char* name;
        Point a0, a1, b0, b1;
        double expected;
    };
    // The zoom scale carries over from case to case, so their order matters. Finger distance 40 to
    // 360 asks for 9 and stops at 2; 200 to 20 asks for 2 * 0.1 = 0.2 and stops at 0.5; 100 to 120
    // then gives 0.5 * 1.2 = 0.6.
    std::vector<Case> cases = {
        {"spread far past the maximum", {180, 200}, {220, 200}, {20, 200}, {380, 200}, 2.0},
        {"close far past the minimum", {100, 200}, {300, 200}, {190, 200}, {210, 200}, 0.5},
        {"spread a little", {150, 200}, {250, 200}, {140, 200}, {260, 200}, 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        delegate->log.clear();
        twoFingers(c.a0, c.a1, c.b0, c.b1, 12);
        EXPECT_NEAR(scroll->zoomScale(), c.expected, 1e-9);
        EXPECT_NEAR(delegate->endScale, c.expected, 1e-9);
        auto shape = delegate->shape();
        // Has to stop the test on failure, because the lines below index the shape and take its
        // ends.
        ASSERT_GE(shape.size(), 3u);
        EXPECT_EQ(shape.front(), "willBeginZooming");
        EXPECT_EQ(shape[1], "didZoom");
        EXPECT_EQ(shape.back(), "didEndZooming");
        // Walks the calls between the first and the last. Starting at 1 keeps shape[i - 1] valid.
        for (std::size_t i = 1; i + 1 < shape.size(); ++i) {
            EXPECT_TRUE(shape[i] == "didZoom" || shape[i] == "didScroll") << shape[i];
            if (shape[i] == "didScroll") {
                EXPECT_EQ(shape[i - 1], "didZoom") << "each scroll of a pinch follows its zoom step";
            }
        }
        // The content is 800 wide at scale 1, so the three cases give 1600, 400 and 480.
        EXPECT_NEAR(content->frame().width(), 800 * c.expected, 1e-6);
        EXPECT_NEAR(scroll->contentSize().width, 800 * c.expected, 1e-6);
    }
}

TEST_F(ScrollViewTest, PinchKeepsThePointBetweenTheFingersInPlace)
{
    scroll->setMaximumZoomScale(4);
    scroll->setContentOffset({200, 200});
    // With an offset of 200, the window point (200, 200) lies over (400, 400) in the content. At
    // scale 1.5 it stays there if the offset becomes 400 * 1.5 - 200 = 400, well inside the
    // scrollable range.
    Point before = content->convertPointFromView({200, 200}, nullptr);
    twoFingers({180, 200}, {220, 200}, {170, 200}, {230, 200}, 10);
    EXPECT_NEAR(scroll->zoomScale(), 1.5, 1e-9);
    Point after = content->convertPointFromView({200, 200}, nullptr);
    EXPECT_NEAR(after.x, before.x, 0.5);
    EXPECT_NEAR(after.y, before.y, 0.5);
}

TEST_F(ScrollViewTest, ZoomScaleSetInCodeTellsTheDelegateAndResizesTheContent)
{
    scroll->setMinimumZoomScale(0.25);
    scroll->setMaximumZoomScale(6);
    // 800 * 0.25 = 200, smaller than the view; the content still keeps its origin at (0, 0).
    scroll->setZoomScale(0.25);
    EXPECT_EQ(delegate->shape().front(), "didZoom");
    EXPECT_EQ(content->frame(), Rect(0, 0, 200, 200));
    EXPECT_EQ(scroll->contentSize(), (foundation::Size{200, 200}));
    scroll->setZoomScale(10);
    EXPECT_EQ(scroll->zoomScale(), 6) << "clamped to the maximum";
}

TEST_F(ScrollViewTest, FlickDeceleratesToTheTargetTheDelegateChose)
{
    scroll->setContentSize({4000, 400});
    // Further than the 200 points the finger travels, so the view still has to move after release.
    delegate->replacement = Point{500, 0};
    drag({350, 200}, {150, 200}, 5);
    EXPECT_GT(delegate->releaseVelocity.x, 1000) << "the content moves right at the finger's speed";
    EXPECT_GT(delegate->proposed.x, 500) << "left alone, the flick would have carried further";
    EXPECT_TRUE(scroll->isDecelerating());
    advance(3);
    EXPECT_EQ(scroll->contentOffset(), (Point{500, 0}));
    EXPECT_FALSE(scroll->isDecelerating());
    auto shape = delegate->shape();
    // The two didScroll entries are the drag and the deceleration, kept apart by the release calls
    // between them.
    std::vector<std::string> expected = {"willBeginDragging",         "didScroll", "willEndDragging",
                                         "didEndDragging+decelerate", "didScroll", "didEndDecelerating"};
    EXPECT_EQ(shape, expected);
}

TEST_F(ScrollViewTest, PagingRestsOnTheNearestPageOrTheNextAfterAQuickFlick)
{
    scroll->setContentSize({1200, 400});
    scroll->pagingEnabled = true;
    struct Case {
        const char* name;
        double distance; // finger travel to the left
        double stepSeconds;
        double expectedOffset;
    };
    // Pages rest at 0, 400 and 800, and the middles lie at 200 and 600. From 400, a slow 250
    // reaches about 650 and goes on to 800, 120 reaches 520 and returns, and -260 reaches 140 and
    // goes to 0. The quick 80 only reaches 480, but covers it in six steps of 1/60 s, about 800
    // points a second, so speed decides.
    std::vector<Case> cases = {
        {"slow, past the middle", 250, 0.1, 800},
        {"slow, short of the middle", 120, 0.1, 400},
        {"quick and short", 80, 1.0 / 60, 800},
        {"slow back to the first page", -260, 0.1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starts every case on the middle page, with a page to go to on either side.
        scroll->setContentOffset({400, 0});
        drag({300, 200}, {300 - c.distance, 200}, 6, c.stepSeconds);
        advance(1);
        EXPECT_EQ(scroll->contentOffset(), (Point{c.expectedOffset, 0}));
    }
}

TEST_F(ScrollViewTest, DraggingPastAnEdgeResistsAndSpringsBack)
{
    scroll->setContentSize({1200, 400});
    // The last argument keeps the finger down, so the stretched offset can be read before the
    // touch ends below.
    drag({100, 200}, {300, 200}, 10, 0.05, false);
    double shown = -scroll->contentOffset().x;
    EXPECT_GT(shown, 0);
    EXPECT_LT(shown, 190) << "the content lags behind the finger past the edge";
    touch('e', {{300, 200}});
    advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    scroll->bounces = false;
    drag({100, 200}, {300, 200}, 10, 0.05);
    // Checked without advancing time, so the offset must already be at the edge on release, with
    // no spring to bring it back.
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
}

TEST_F(ScrollViewTest, ScrollingSwitchedOffLeavesOneFingerDragsToTheContent)
{
    scroll->setContentSize({1200, 400});
    scroll->setScrollEnabled(false);
    drag({300, 200}, {100, 200}, 10);
    advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));
    // An empty log shows that no drag was even announced, which an unchanged offset alone would
    // not.
    EXPECT_TRUE(delegate->log.empty());
}

TEST_F(ScrollViewTest, WheelScrollsAndZoomStepsZoomAboutThePointer)
{
    scroll->setMaximumZoomScale(4);
    EXPECT_TRUE(window->handleScroll({{200, 200}, 0, 50, 1}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 50}));
    EXPECT_TRUE(window->handleScroll({{200, 200}, 0, 0, 2}));
    EXPECT_EQ(scroll->zoomScale(), 2);
    // Before the zoom the pointer was over (200, 250), because of the 50 points scrolled. Doubling
    // must keep that content point under it.
    Point under = content->convertPointFromView({200, 200}, nullptr);
    EXPECT_NEAR(under.x, 200, 1e-6);
    EXPECT_NEAR(under.y, 250, 1e-6);
}

TEST_F(ScrollViewTest, ARowTakesTheWheelSidewaysAndAZoomingViewZoomsWithIt)
{
    // As high as the view, so there is no vertical travel and the vertical wheel can move it
    // sideways.
    scroll->setContentSize({1200, 400});
    EXPECT_TRUE(window->handleScroll(ScrollEvent::wheel({200, 200}, 0, 2, false)));
    EXPECT_EQ(scroll->contentOffset(), (Point{2 * ScrollEvent::pointsPerNotch, 0})) << "down rolls a row on";
    window->handleScroll(ScrollEvent::wheel({200, 200}, 0, 100, false));
    // The furthest offset is 1200 - 400 = 800, however many notches are sent.
    EXPECT_EQ(scroll->contentOffset(), (Point{800, 0})) << "and stops at its end";
    EXPECT_FALSE(window->handleScroll(ScrollEvent::wheel({200, 200}, 0, 1, false))) << "where the wheel passes on";

    scroll->setContentOffset({0, 0});
    scroll->setMaximumZoomScale(4);
    scroll->wheelZooms = true;
    EXPECT_TRUE(window->handleScroll(ScrollEvent::wheel({200, 200}, 0, -2, false)));
    // Each notch multiplies the scale by 1.1, so two give 1.1 * 1.1 = 1.21.
    EXPECT_NEAR(scroll->zoomScale(), 1.21, 1e-9) << "up zooms in, two notches of 10 %";
    Point under = content->convertPointFromView({200, 200}, nullptr);
    EXPECT_NEAR(under.x, 200, 1e-6) << "about the pointer";
    EXPECT_NEAR(under.y, 200, 1e-6);
}
