// A screen that zooms a picture the way the colouring screen does: zoom limits computed at
// every layout, the picture centred by the constants of its edge constraints, and the limits
// adjusted when a pinch ends. It checks that the scroll view, constraints and controller
// layout hooks work together, re-entrant layout included.

#include "ContainerTestSupport.hpp"

#include "platform/ui/gestures/PanGestureRecognizer.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"

#include <algorithm>

using namespace containers_test;
using namespace ui;
using foundation::Rect;
using foundation::Size;

namespace {

// Keeps a 1000 x 800 picture fitted, centred and zoomable inside a scroll view that fills the
// screen. Each layout recomputes the zoom limits from the bounds, restores the last zoom scale and
// sets the edge constants. A zoom step arrives through the delegate, records its scale and centres
// again, which can start another layout from within the first. The last zoom scale is the state
// that ties these paths together, so it must be current before centring. The tests pinch through
// the window and compare limits, constants and frames.
class ZoomScreen : public ViewController, public ScrollViewDelegate {
public:
    void viewDidLoad() override
    {
        scroll = View::create<ScrollView>(view()->bounds());
        view()->addSubview(scroll);
        // The delegate interface is a sibling base of the controller, hence the dynamic cast.
        // shared_from_this() needs a shared_ptr that already owns the screen, which the fixture's
        // make_shared provides.
        scroll->setDelegate(std::dynamic_pointer_cast<ScrollViewDelegate>(shared_from_this()));
        content = View::create(Rect({0, 0}, image));
        scroll->addSubview(content);
        scroll->setContentSize(content->frame().size);
        scroll->panGestureRecognizer().minimumNumberOfTouches = 1;
        // Keeps the view's frame from turning into constraints that would compete with those
        // below.
        content->translatesAutoresizingMaskIntoConstraints = false;
        top = LayoutConstraint::equal(content, LayoutAttribute::Top, scroll);
        bottom = LayoutConstraint::equal(content, LayoutAttribute::Bottom, scroll);
        leading = LayoutConstraint::equal(content, LayoutAttribute::Leading, scroll);
        trailing = LayoutConstraint::equal(content, LayoutAttribute::Trailing, scroll);
        // The size constraints hold the unscaled picture size and never change; zooming is
        // answered through the four edge constants alone.
        LayoutConstraint::activateConstraints({LayoutConstraint::size(content, LayoutAttribute::Width, image.width),
                                               LayoutConstraint::size(content, LayoutAttribute::Height, image.height),
                                               top, bottom, leading, trailing});
    }
    void viewDidLayoutSubviews() override
    {
        // Comes first because the limits are computed from the scroll view's bounds.
        scroll->setFrame(view()->bounds());
        updateZoomScales();
    }
    void updateZoomScales()
    {
        Rect b = scroll->bounds();
        // The tighter side decides: in a 500 x 500 view, min(0.5, 0.625) gives a fit of 0.5 and a
        // minimum of 0.25.
        fit = std::min(b.width() / image.width, b.height() / image.height);
        minimum = fit * 0.5;
        scroll->setMaximumZoomScale(6);
        // Both limits go in before the scale, since setZoomScale clamps to them. This also lowers
        // a minimum that an earlier pass had raised to the fit.
        scroll->setMinimumZoomScale(minimum);
        if (!lastZoomScale) {
            scroll->setZoomScale(fit);
        } else {
            // Keeps the user's zoom, raised if the view has grown: at 2000 x 2000 the minimum is
            // 1, so a scale of 0.5 becomes 1.
            scroll->setZoomScale(std::max(*lastZoomScale, minimum));
            if (fit < scroll->zoomScale())
                scroll->setMinimumZoomScale(fit);
        }
        // Read back from the scroll view, because the scale asked for may have been clamped.
        lastZoomScale = scroll->zoomScale();
        centreContent();
    }
    void centreContent()
    {
        Rect b = scroll->bounds();
        // Half the spare room, or 0 once the picture is larger than the view. At scale 0.5 in 500
        // x 500, h is 0 and v is (500 - 400) / 2 = 50.
        double h = std::max(0.0, (b.width() - scroll->zoomScale() * image.width) * 0.5);
        double v = std::max(0.0, (b.height() - scroll->zoomScale() * image.height) * 0.5);
        top->setConstant(v);
        bottom->setConstant(v);
        leading->setConstant(h);
        trailing->setConstant(h);
        // Applies the new constants at once; this may run inside a layout already under way.
        view()->layoutIfNeeded();
    }
    View* viewForZoomingInScrollView(ScrollView&) override { return content.get(); }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { scroll->setScrollEnabled(true); }
    void scrollViewDidZoom(ScrollView&) override
    {
        // Stored before centring: a nested layout reads it in updateZoomScales and would otherwise
        // put the previous scale back.
        lastZoomScale = scroll->zoomScale();
        centreContent();
    }
    void scrollViewDidEndZooming(ScrollView&, View*, double) override
    {
        // Above the fit, the next pinch stops at the fit; exactly at it, the strict comparison
        // picks half the fit, so a further pinch can go smaller.
        scroll->setMinimumZoomScale(fit < scroll->zoomScale() ? fit : minimum);
    }

    Size image{1000, 800};
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<View> content;
    std::shared_ptr<LayoutConstraint> top, bottom, leading, trailing;
    std::optional<double> lastZoomScale;
    double fit = 0, minimum = 0;
};

class ZoomScreenTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Set before the base SetUp, which creates the window.
        width = height = 500;
        WindowTest::SetUp();
        screen = std::make_shared<ZoomScreen>();
        ViewController::setRootViewController(*window, screen);
        window->layoutIfNeeded();
    }
    std::shared_ptr<ZoomScreen> screen;
};

} // namespace

TEST_F(ZoomScreenTest, OpensFittedAndCentredWithHalfTheFitAsMinimum)
{
    ScrollView& scroll = *screen->scroll;
    EXPECT_EQ(scroll.zoomScale(), 0.5);
    EXPECT_EQ(scroll.minimumZoomScale(), 0.25);
    EXPECT_EQ(scroll.maximumZoomScale(), 6);
    EXPECT_EQ(screen->top->constant(), 50);
    EXPECT_EQ(screen->leading->constant(), 0);
    EXPECT_EQ(screen->content->frame(), (Rect{0, 50, 500, 400}));
    // The edge constants count towards the content size: 400 + 2 * 50 = 500 high.
    EXPECT_EQ(scroll.contentSize(), (Size{500, 500}));
    EXPECT_NE(scroll.pinchGestureRecognizer(), nullptr);
}

TEST_F(ZoomScreenTest, ZoomedInPicturesFillFromTheEdgesAndKeepTheirZoomThroughLayouts)
{
    ScrollView& scroll = *screen->scroll;
    // The fingers go from 20 to 100 points apart, a factor of 5 on the opening scale of 0.5.
    twoFingers({240, 250}, {260, 250}, {200, 250}, {300, 250}, 12);
    EXPECT_NEAR(scroll.zoomScale(), 2.5, 1e-9);
    EXPECT_EQ(scroll.minimumZoomScale(), 0.5) << "above the fit, pinching out stops at the fitting size";
    EXPECT_EQ(screen->top->constant(), 0);
    EXPECT_EQ(screen->content->frame().origin, (foundation::Point{0, 0}));
    EXPECT_EQ(scroll.contentSize(), (Size{2500, 2000}));
    // The middle of the picture stays under the fingers.
    foundation::Point middle = screen->content->convertPointFromView({250, 250}, nullptr);
    EXPECT_NEAR(middle.x, 500, 1);
    EXPECT_NEAR(middle.y, 400, 1);

    screen->view()->setNeedsLayout();
    window->layoutIfNeeded();
    EXPECT_NEAR(scroll.zoomScale(), 2.5, 1e-9) << "a later layout keeps the child's zoom";

    // 200 to 10 points apart asks for 2.5 * 0.05 = 0.125, which the raised minimum stops at 0.5.
    twoFingers({150, 250}, {350, 250}, {245, 250}, {255, 250}, 12);
    EXPECT_NEAR(scroll.zoomScale(), 0.5, 1e-9) << "stopped at the fit";
    EXPECT_EQ(scroll.minimumZoomScale(), 0.25) << "at the fit, the minimum is half of it again";
    EXPECT_EQ(screen->content->frame(), (Rect{0, 50, 500, 400}));
}
