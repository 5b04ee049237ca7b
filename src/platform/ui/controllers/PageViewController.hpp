#pragma once
// Shows one page (a controller) at a time and slides between pages: horizontally, with the
// scrolling transition. Its view holds a paging scroll view as a direct subview, three pages
// wide: the page before at offset 0, the page on screen at one page width, the page after at
// two. At rest the offset is one page width, so (offset - W) / W is 0, tends to 1 while the
// next page slides in and to -1 while the previous one does. Once a turn settles the pages
// are moved back around the middle without the offset being reported.
//
// Neighbours come from the data source whenever the pages settle; an edge without one does
// not scroll past the page on screen (it only bounces). The delegate hears of every drag that
// ends: completed when the page turned, not completed when it sprang back. Pages changed in
// code tell the delegate nothing; their completion runs when the slide has finished.

#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <functional>
#include <memory>
#include <vector>

namespace ui {

class PageViewController;

class PageViewControllerDataSource {
public:
    virtual ~PageViewControllerDataSource() = default;
    virtual std::shared_ptr<ViewController> pageViewControllerViewControllerBeforeViewController(PageViewController&,
                                                                                                 ViewController&)
        = 0;
    virtual std::shared_ptr<ViewController> pageViewControllerViewControllerAfterViewController(PageViewController&,
                                                                                                ViewController&)
        = 0;
};

class PageViewControllerDelegate {
public:
    virtual ~PageViewControllerDelegate() = default;
    virtual void pageViewControllerDidFinishAnimating(PageViewController&, bool /*finished*/,
                                                      const std::vector<std::shared_ptr<ViewController>>& /*previous*/,
                                                      bool /*completed*/)
    {
    }
};

enum class PageNavigationDirection { Forward, Reverse };

class PageViewController : public ViewController {
public:
    PageViewController();
    ~PageViewController() override;
    UI_OBJECT(PageViewController)

    // Never kept alive by the page view controller.
    std::weak_ptr<PageViewControllerDataSource> dataSource;
    std::weak_ptr<PageViewControllerDelegate> delegate;

    // The page on screen (one, or none before the first is set).
    std::vector<std::shared_ptr<ViewController>> viewControllers() const;
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, PageNavigationDirection direction,
                            bool animated, std::function<void(bool finished)> completion = {});
    // Asks the data source again for the neighbours of the page on screen.
    void reloadNeighbours();

    // Loads the view when needed.
    ScrollView& pagingScrollView();

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    class PagingScrollView;
    friend class PagingScrollView;
    void dragWillBegin();
    void cameToRest();
    void arrangePages();
    void showNeighbourViews(bool show);
    void dropNeighbour(std::shared_ptr<ViewController>& page);
    void finishProgrammaticChange();
    double pageWidth() const;

    std::shared_ptr<PagingScrollView> scroll_;
    std::shared_ptr<ViewController> current_, before_, after_;
    bool dragged_ = false;
    // A change asked for in code that is sliding: the page coming, where it comes from, and
    // what to do when it has arrived.
    struct Programmatic {
        std::shared_ptr<ViewController> incoming;
        std::shared_ptr<ViewController> outgoing;
        bool forward = true;
        std::function<void(bool)> completion;
    };
    std::optional<Programmatic> programmatic_;
};

} // namespace ui
