#pragma once
// The page controller of the gallery: one picture grid per category, in catalogue order,
// sliding sideways. Pages are made from the storyboard each time one is needed, never kept for
// later. `isTransitionCompleted` is false while a page change started by the home screen is
// sliding, so the home screen can tell such scrolling from a swipe of the child's.

#include "platform/ui/controllers/PageViewController.hpp"
#include "platform/ui/views/ClassName.hpp"

namespace gallery {

class ManagePageViewController : public ui::PageViewController, public ui::PageViewControllerDataSource {
public:
    ManagePageViewController();
    UI_OBJECT(gallery::ManagePageViewController)

    bool isTransitionCompleted = true;

    void viewDidLoad() override;

    std::shared_ptr<ui::ViewController>
    pageViewControllerViewControllerAfterViewController(ui::PageViewController&,
                                                        ui::ViewController& viewController) override;
    std::shared_ptr<ui::ViewController>
    pageViewControllerViewControllerBeforeViewController(ui::PageViewController&,
                                                         ui::ViewController& viewController) override;

private:
    // The grid of the category `step` away from the given page, or nothing past either end.
    std::shared_ptr<ui::ViewController> neighbour(ui::ViewController& viewController, int step);
};

} // namespace gallery
