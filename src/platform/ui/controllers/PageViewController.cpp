/*
 * Turns pages by moving the offset of a scroll view that is three pages wide and then re-centring
 * it. A drag enters through dragWillBegin and ends in cameToRest, which decides from the offset
 * whether the page turned. A change made in code is kept in programmatic_ while it slides and also
 * ends in cameToRest, by way of finishProgrammaticChange. Both routes make the new page current_,
 * release the old one and call reloadNeighbours, which asks the data source again and puts the
 * pages back at rest.
 */
#include "platform/ui/controllers/PageViewController.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <cmath>

namespace ui {

using foundation::Point;
using foundation::Rect;

// The paging scroll view reports drags and rests to its page view controller through the
// scroll view's own hooks, so that whoever becomes its delegate hears the scrolling unchanged.
class PageViewController::PagingScrollView : public ScrollView {
public:
    // weak_from_this needs a controller that a shared pointer already owns, which is why the
    // scroll view is made in loadView and not in the controller's constructor.
    explicit PagingScrollView(PageViewController& owner) : owner_(owner.weak_from_this()) {}
    UI_OBJECT(PagingScrollView)
    using ScrollView::setContentOffsetQuietly;

protected:
    void willBeginDragging() override
    {
        if (auto o = owner())
            o->dragWillBegin();
    }
    void didComeToRest() override
    {
        if (auto o = owner())
            o->cameToRest();
    }

private:
    // The strong pointer returned keeps the controller alive for the length of the callback; it is
    // null once the controller is gone, and the hook then does nothing.
    std::shared_ptr<PageViewController> owner() const
    {
        return std::static_pointer_cast<PageViewController>(owner_.lock());
    }
    std::weak_ptr<ViewController> owner_;
};

PageViewController::PageViewController() = default;

ScrollView& PageViewController::pagingScrollView()
{
    // Asking for the view runs loadView if it has not run yet, and that is where scroll_ is
    // created.
    viewPointer();
    return *scroll_;
}
PageViewController::~PageViewController() = default;

std::vector<std::shared_ptr<ViewController>> PageViewController::viewControllers() const
{
    if (!current_)
        return {};
    return {current_};
}

void PageViewController::loadView()
{
    ViewController::loadView();
    if (!isViewLoaded())
        setView(View::create(Rect()));
    scroll_ = std::make_shared<PagingScrollView>(*this);
    scroll_->pagingEnabled = true;
    scroll_->showsHorizontalScrollIndicator = false;
    scroll_->showsVerticalScrollIndicator = false;
    scroll_->setFrame(view()->bounds());
    // Index 0 puts the scroll view beneath any subviews the view already has.
    view()->insertSubview(scroll_, 0);
}

// Zero until the view is loaded; callers take a width of zero as no room to slide or turn.
double PageViewController::pageWidth() const
{
    return scroll_ ? scroll_->bounds().width() : 0;
}

void PageViewController::viewDidLayoutSubviews()
{
    if (!scroll_)
        return;
    Rect b = view()->bounds();
    if (scroll_->frame() != b)
        scroll_->setFrame(b);
    // arrangePages sets the offset back to the middle, which would cut short a drag, a
    // deceleration or a slide made in code.
    if (!scroll_->isMoving() && !programmatic_)
        arrangePages();
}

// Puts the pages at rest: the current one in the middle third, neighbours beside it (their
// views only while a drag may show them), the offset on the middle page.
void PageViewController::arrangePages()
{
    if (!scroll_)
        return;
    double w = pageWidth();
    double h = scroll_->bounds().height();
    // With a width of 400 the content is 1200 wide and the offset runs from 0 to 800. An inset of
    // -400 on the left raises the lowest offset to 400, and one on the right lowers the highest to
    // 400.
    scroll_->setContentSize({3 * w, h});
    if (current_) {
        auto v = current_->viewPointer();
        v->setFrame(Rect(w, 0, w, h));
        if (v->superview() != scroll_.get())
            scroll_->addSubview(v);
    }
    showNeighbourViews(dragged_);
    // An edge without a neighbour stops at the page on screen.
    scroll_->setContentInset({0, before_ ? 0.0 : -w, 0, after_ ? 0.0 : -w});
    scroll_->alwaysBounceHorizontal = before_ || after_;
    // Set quietly, so that re-centring is not taken for scrolling by whoever listens to the scroll
    // view.
    if (scroll_->contentOffset() != Point{w, 0})
        scroll_->setContentOffsetQuietly({w, 0});
}

// Needs scroll_ to exist. The neighbours' views are asked for when hiding as well as when showing,
// so they are already there before the first drag.
void PageViewController::showNeighbourViews(bool show)
{
    double w = pageWidth();
    double h = scroll_->bounds().height();
    auto place = [&](const std::shared_ptr<ViewController>& page, double x) {
        if (!page)
            return;
        auto v = page->viewPointer();
        if (show) {
            v->setFrame(Rect(x, 0, w, h));
            if (v->superview() != scroll_.get())
                scroll_->addSubview(v);
        } else if (v->superview() == scroll_.get()) {
            v->removeFromSuperview();
        }
    };
    place(before_, 0);
    place(after_, 2 * w);
}

// Takes the member itself by reference and leaves it null. The superview check spares a view that
// has meanwhile been placed somewhere else.
void PageViewController::dropNeighbour(std::shared_ptr<ViewController>& page)
{
    if (!page)
        return;
    if (page->isViewLoaded() && page->view()->superview() == scroll_.get())
        page->view()->removeFromSuperview();
    page->removeFromParentViewController();
    page.reset();
}

void PageViewController::reloadNeighbours()
{
    // Both old neighbours are released before the data source is asked, so a controller it returns
    // a second time is added as a child afresh. A null answer marks an edge.
    dropNeighbour(before_);
    dropNeighbour(after_);
    auto source = dataSource.lock();
    if (source && current_) {
        before_ = source->pageViewControllerViewControllerBeforeViewController(*this, *current_);
        after_ = source->pageViewControllerViewControllerAfterViewController(*this, *current_);
        for (auto* page : {&before_, &after_}) {
            if (*page)
                addChildViewController(*page);
        }
    }
    if (isViewLoaded())
        arrangePages();
}

void PageViewController::setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers,
                                            PageNavigationDirection direction, bool animated,
                                            std::function<void(bool)> completion)
{
    // Lands the slide still running, including its completion, so that only one change is ever
    // pending.
    if (programmatic_)
        finishProgrammaticChange();
    // Only the first controller counts. An empty list, or the page already shown, changes nothing,
    // yet the completion still runs.
    auto incoming = controllers.empty() ? nullptr : controllers.front();
    if (!incoming || incoming == current_) {
        if (completion)
            completion(true);
        return;
    }
    viewPointer();
    bool onScreen = isVisible();
    // The incoming page may be one of the neighbours, and dropping it takes it away from its
    // parent. It is therefore added as a child only afterwards.
    dropNeighbour(before_);
    dropNeighbour(after_);
    addChildViewController(incoming);
    auto outgoing = current_;

    // Without a slide the whole change happens in this call: both begin calls, the swap, both end
    // calls, the new neighbours, and the completion last, when everything is settled.
    if (!animated || !outgoing || !onScreen || pageWidth() <= 0) {
        if (outgoing && onScreen)
            outgoing->beginAppearanceTransition(false, false);
        if (onScreen)
            incoming->beginAppearanceTransition(true, false);
        current_ = incoming;
        if (outgoing) {
            if (outgoing->isViewLoaded())
                outgoing->view()->removeFromSuperview();
            outgoing->removeFromParentViewController();
        }
        arrangePages();
        if (outgoing && onScreen)
            outgoing->endAppearanceTransition();
        if (onScreen)
            incoming->endAppearanceTransition();
        reloadNeighbours();
        if (completion)
            completion(true);
        return;
    }

    // The new page waits beside the current one and slides in.
    bool forward = direction == PageNavigationDirection::Forward;
    double w = pageWidth();
    (forward ? after_ : before_) = incoming;
    // Arranging with the incoming page as neighbour opens the inset on its side but hides its
    // view, as no drag is on, so the view is shown straight after.
    arrangePages();
    showNeighbourViews(true);
    // Recorded before the scroll starts, so that a layout during the slide does not re-centre the
    // pages. current_ remains the outgoing page until the slide lands.
    programmatic_ = Programmatic{incoming, outgoing, forward, std::move(completion)};
    outgoing->beginAppearanceTransition(false, true);
    incoming->beginAppearanceTransition(true, true);
    scroll_->setContentOffset({forward ? 2 * w : 0, 0}, true);
}

void PageViewController::finishProgrammaticChange()
{
    if (!programmatic_)
        return;
    // The change is moved out and cleared first, so a callback below that asks for another change
    // does not finish this one twice.
    Programmatic change = std::move(*programmatic_);
    programmatic_.reset();
    // Plain resets, not dropNeighbour: one of the two is the incoming page, which has to stay a
    // child and keep its view.
    before_.reset();
    after_.reset();
    current_ = change.incoming;
    if (change.outgoing) {
        if (change.outgoing->isViewLoaded())
            change.outgoing->view()->removeFromSuperview();
        change.outgoing->removeFromParentViewController();
        change.outgoing->endAppearanceTransition();
    }
    change.incoming->endAppearanceTransition();
    dragged_ = false;
    reloadNeighbours();
    if (change.completion)
        change.completion(true);
}

void PageViewController::dragWillBegin()
{
    // A drag during a change made in code lands that change first.
    if (programmatic_)
        finishProgrammaticChange();
    // Set after finishProgrammaticChange, which clears the flag.
    dragged_ = true;
    showNeighbourViews(true);
}

void PageViewController::cameToRest()
{
    if (programmatic_) {
        finishProgrammaticChange();
        return;
    }
    if (!dragged_)
        return;
    dragged_ = false;
    double w = pageWidth();
    // The page turns from half a width on. With a width of 400, an offset of 600 or more brings
    // the page after, 200 or less the page before, and anything between springs back.
    double x = scroll_->contentOffset().x;
    std::shared_ptr<ViewController> arriving;
    if (w > 0 && x >= 1.5 * w && after_)
        arriving = after_;
    else if (w > 0 && x <= 0.5 * w && before_)
        arriving = before_;
    auto previous = current_;
    if (!arriving) {
        showNeighbourViews(false);
        arrangePages();
        if (auto d = delegate.lock())
            d->pageViewControllerDidFinishAnimating(*this, true, {previous}, false);
        return;
    }
    bool visible = isVisible();
    // For a drag, all four appearance calls are sent once the turn has settled, not while the
    // finger moves.
    if (visible) {
        previous->beginAppearanceTransition(false, true);
        arriving->beginAppearanceTransition(true, true);
    }
    // The page that scrolled off stays the neighbour on its side until the next reload.
    if (arriving == after_)
        after_.reset();
    else
        before_.reset();
    current_ = arriving;
    if (previous->isViewLoaded())
        previous->view()->removeFromSuperview();
    previous->removeFromParentViewController();
    arrangePages();
    if (visible) {
        previous->endAppearanceTransition();
        arriving->endAppearanceTransition();
    }
    // The neighbours are renewed before the delegate is told, so it finds the new page current and
    // the pages at rest.
    reloadNeighbours();
    if (auto d = delegate.lock())
        d->pageViewControllerDidFinishAnimating(*this, true, {previous}, true);
}

} // namespace ui
