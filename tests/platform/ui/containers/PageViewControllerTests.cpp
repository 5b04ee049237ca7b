// Page view controllers with the scrolling transition, followed the way the gallery follows
// them: from the paging scroll view's offset, p = (offset - W) / W.

#include "ContainerTestSupport.hpp"

#include "platform/ui/controllers/PageViewController.hpp"

using namespace containers_test;
using namespace ui;
using foundation::Point;

namespace {

// Turns pages by finger, by wheel and from code, and checks that a client watching only the scroll
// offset keeps step with the page shown. Book is both the source of pages and that client: it
// makes neighbours on request, turns scroll events into p, and holds the likely next page in
// pendingId until a completed turn makes it currentId. The fixture finds the paging scroll view
// among the controller's subviews and makes Book its delegate as well. A test calls startOn before
// it moves anything, so that the page shown and both ids agree.
class Page : public RecordingController {
public:
    explicit Page(int pageIndex) : RecordingController("P" + std::to_string(pageIndex)), index(pageIndex) {}
    int index;
};

// Pages 0 to count - 1, each asked for anew, and a client that follows swipes by p.
class Book : public PageViewControllerDataSource, public PageViewControllerDelegate, public ScrollViewDelegate {
public:
    std::shared_ptr<ViewController> pageViewControllerViewControllerBeforeViewController(PageViewController&,
                                                                                         ViewController& vc) override
    {
        int i = static_cast<Page&>(vc).index;
        // Null marks the front of the book. A new Page is made for each request, so the tests
        // compare indexes, not pointers.
        return i <= 0 ? nullptr : std::make_shared<Page>(i - 1);
    }
    std::shared_ptr<ViewController> pageViewControllerViewControllerAfterViewController(PageViewController&,
                                                                                        ViewController& vc) override
    {
        int i = static_cast<Page&>(vc).index;
        // With count at 4, page 2 is followed by page 3 and page 3 by null.
        return i >= count - 1 ? nullptr : std::make_shared<Page>(i + 1);
    }
    void pageViewControllerDidFinishAnimating(PageViewController&, bool finished,
                                              const std::vector<std::shared_ptr<ViewController>>& previous,
                                              bool completed) override
    {
        // The page named is the one shown before the gesture, so a turn from 2 to 3 logs
        // "completed from P2".
        finishes.push_back(std::string(completed ? "completed" : "sprang back") + " from P"
                           + std::to_string(static_cast<Page&>(*previous.front()).index));
        // Only a completed turn makes the pending page current; after a spring back currentId
        // keeps its value.
        if (finished && completed)
            currentId = pendingId;
    }
    void scrollViewDidScroll(ScrollView& scroll) override
    {
        // Scroll events are skipped while a page change made in code is under way, because that
        // slide would otherwise read as a swipe.
        if (!transitionCompleted)
            return;
        // Rest is at one page width, which gives p = 0. With a width of 400, offset 600 gives 0.5
        // and offset 200 gives -0.5.
        double p = (scroll.contentOffset().x - width) / width;
        ps.push_back(p);
        if (p >= 0.5) {
            // From page 2 of 4 this picks 3. On the last page the second test fails and pendingId
            // stays where it was.
            if (pendingId != currentId + 1 && currentId < count - 1)
                pendingId = currentId + 1;
        } else if (p <= -0.5) {
            if (currentId >= 1 && pendingId != currentId - 1)
                pendingId = currentId - 1;
        } else {
            // Back within half a page, the choice returns to the current page, so a drag that is
            // reversed undoes its highlight.
            pendingId = currentId;
        }
        // Added once for each entry in ps, so the same position in both lists belongs to the same
        // scroll event.
        highlighted.push_back(pendingId);
    }
    int count = 4;
    // Must equal the window width the fixture sets, or p would not be 0 at rest.
    double width = 400;
    int currentId = 0, pendingId = 0;
    bool transitionCompleted = true;
    std::vector<double> ps;
    std::vector<int> highlighted;
    std::vector<std::string> finishes;
};

class PageViewControllerTest : public WindowTest {
protected:
    void SetUp() override
    {
        // Set ahead of the base set-up, so that the window is made one 400-point page wide.
        width = 400;
        height = 300;
        WindowTest::SetUp();
        book = std::make_shared<Book>();
        pages = std::make_shared<PageViewController>();
        pages->dataSource = book;
        pages->delegate = book;
        ViewController::setRootViewController(*window, pages);
        for (auto& sub : pages->view()->subviews()) {
            if (auto s = std::dynamic_pointer_cast<ScrollView>(sub)) {
                scroll = s;
                break;
            }
        }
        // Offsets reach Book through this delegate and finished turns through the page
        // controller's own, so it needs both links.
        scroll->setDelegate(book);
    }
    void startOn(int index)
    {
        pages->setViewControllers({std::make_shared<Page>(index)}, PageNavigationDirection::Forward, false);
        book->currentId = book->pendingId = index;
        window->layoutIfNeeded();
        // Cleared after the layout, not before, so that scroll events caused by placing the first
        // page don't count as part of a swipe.
        book->ps.clear();
        book->highlighted.clear();
        take();
    }
    int shownIndex() const { return static_cast<Page&>(*pages->viewControllers().front()).index; }
    std::shared_ptr<Book> book;
    std::shared_ptr<PageViewController> pages;
    std::shared_ptr<ScrollView> scroll;
};

} // namespace

TEST_F(PageViewControllerTest, PagingScrollViewIsADirectSubviewRestingOnePageIn)
{
    startOn(1);
    ASSERT_NE(scroll, nullptr);
    EXPECT_EQ(scroll->contentOffset(), (Point{400, 0}));
    EXPECT_EQ(pages->viewControllers().front()->view()->superview(), scroll.get());
    EXPECT_EQ(shownIndex(), 1);
}

TEST_F(PageViewControllerTest, SwipeTurnsThePageAndTheHighlightMovesAtHalfWay)
{
    startOn(2);
    // Drag slowly leftwards by 300 points and hold the finger there.
    drag({380, 150}, {80, 150}, 30, 0.05, false);
    ASSERT_FALSE(book->ps.empty());
    // The finger covers 300 of the page's 400 points, about p = 0.75, which leaves room beyond the
    // half-way mark.
    EXPECT_GE(book->ps.back(), 0.5) << "past half a page while the finger is still down";
    EXPECT_EQ(book->highlighted.back(), 3);
    EXPECT_EQ(book->currentId, 2) << "nothing is final while dragging";
    auto firstHalf = std::find_if(book->ps.begin(), book->ps.end(), [](double p) { return p >= 0.5; });
    // The iterator's distance from the start of ps is the position of that same event in
    // highlighted.
    EXPECT_EQ(book->highlighted[static_cast<std::size_t>(firstHalf - book->ps.begin())], 3)
        << "the highlight follows at the first event with p >= 0.5";
    touch('e', {{80, 150}});
    advance(1);
    EXPECT_EQ(book->finishes, (std::vector<std::string>{"completed from P2"}));
    EXPECT_EQ(book->currentId, 3);
    EXPECT_EQ(shownIndex(), 3);
    // After a turn the new page becomes the middle one and the offset returns to one width, ready
    // for a swipe either way.
    EXPECT_EQ(scroll->contentOffset(), (Point{400, 0})) << "back at rest in the middle";
    auto events = take();
    EXPECT_NE(std::find(events.begin(), events.end(), "P3.didAppear"), events.end());
    EXPECT_NE(std::find(events.begin(), events.end(), "P2.didDisappear"), events.end());
}

TEST_F(PageViewControllerTest, DragPastHalfAndBackSpringsBackAndTheHighlightReturns)
{
    startOn(2);
    drag({380, 150}, {100, 150}, 20, 0.05, false);
    EXPECT_EQ(book->highlighted.back(), 3);
    // The way back is 270 of the 280 points dragged out, which leaves the page about 10 points
    // from rest, far short of half.
    drag({100, 150}, {370, 150}, 20, 0.05);
    // The drag above started a new touch; the first finger still counts as down until lifted.
    touch('e', {{100, 150}});
    advance(1);
    EXPECT_EQ(book->highlighted.back(), 2);
    EXPECT_EQ(book->currentId, 2);
    EXPECT_EQ(shownIndex(), 2);
    EXPECT_NEAR(book->ps.back(), 0, 1e-9);
    ASSERT_FALSE(book->finishes.empty());
    EXPECT_EQ(book->finishes.back(), "sprang back from P2");
}

TEST_F(PageViewControllerTest, NoPageBeyondTheEndsSoTheHighlightStays)
{
    struct Case {
        const char* name;
        int start;
        double from, to;
    };
    // Each drag covers 360 points, which would come to about p = 0.9 if a page lay beyond. At an
    // end p must stay under half, or the client would highlight a page that can't be reached.
    for (const Case& c : {Case{"forward from the last", 3, 380, 20}, Case{"backward from the first", 0, 20, 380}}) {
        SCOPED_TRACE(c.name);
        startOn(c.start);
        drag({c.from, 150}, {c.to, 150}, 30, 0.05);
        advance(1);
        EXPECT_EQ(shownIndex(), c.start);
        EXPECT_EQ(book->currentId, c.start);
        for (double p : book->ps)
            EXPECT_LT(std::abs(p), 0.5);
    }
    book->count = 1;
    startOn(0);
    drag({380, 150}, {20, 150}, 30, 0.05);
    advance(1);
    EXPECT_TRUE(book->ps.empty()) << "a single page does not scroll at all";
}

TEST_F(PageViewControllerTest, PagesChangedInCodeSlideInAndTellOnlyTheCompletion)
{
    startOn(0);
    bool done = false;
    // Lowered before the call and raised again in the completion, so the guard in
    // scrollViewDidScroll covers the whole slide.
    book->transitionCompleted = false;
    pages->setViewControllers({std::make_shared<Page>(2)}, PageNavigationDirection::Forward, true, [&](bool finished) {
        done = finished;
        book->transitionCompleted = true;
    });
    EXPECT_FALSE(done);
    advance(0.1);
    EXPECT_GT(scroll->contentOffset().x, 400) << "sliding in from the right";
    advance(1);
    EXPECT_TRUE(done);
    EXPECT_EQ(shownIndex(), 2);
    EXPECT_EQ(scroll->contentOffset(), (Point{400, 0}));
    EXPECT_TRUE(book->ps.empty()) << "the client ignored the slide";
    // A change made in code reports to its completion alone; the delegate's finish call is kept
    // for turns made by the user.
    EXPECT_TRUE(book->finishes.empty());

    pages->setViewControllers({std::make_shared<Page>(1)}, PageNavigationDirection::Reverse, true, {});
    advance(0.1);
    EXPECT_LT(scroll->contentOffset().x, 400) << "sliding in from the left";
    advance(1);
    EXPECT_EQ(shownIndex(), 1);
}

TEST_F(PageViewControllerTest, EachWheelNotchTurnsOnePageAsASwipeWould)
{
    startOn(1);
    // Returns whether the window took the event. A positive amount goes to the next page, a
    // negative one to the page before.
    auto notch = [&](double down) { return window->handleScroll(ScrollEvent::wheel({200, 150}, 0, down, false)); };
    EXPECT_TRUE(notch(1));
    advance(1);
    EXPECT_EQ(shownIndex(), 2);
    EXPECT_EQ(book->currentId, 2) << "the client follows as it follows a swipe";
    EXPECT_EQ(book->finishes, (std::vector<std::string>{"completed from P1"}));
    // No time passes between these five, so they all fall within one slide, and from page 2 they
    // must end on page 3.
    for (int i = 0; i < 5; ++i)
        notch(1);
    advance(1);
    EXPECT_EQ(shownIndex(), 3) << "the roll is spent while the page slides";
    EXPECT_FALSE(notch(1)) << "no page after the last";
    // Parts of a notch add up across the pause: -0.5 leaves page 3 in place, and the second -0.5
    // completes a notch and turns to page 2.
    notch(-0.5);
    advance(1);
    EXPECT_EQ(shownIndex(), 3) << "half a notch from a trackpad is not a turn yet";
    notch(-0.5);
    advance(1);
    EXPECT_EQ(shownIndex(), 2);
}
