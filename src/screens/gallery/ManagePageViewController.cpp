/*
 * Feeds the pager its pages on demand, acting as its own data source: both callbacks go through
 * one function, which reads the category index off the given page and builds a fresh page one step
 * away.
 */
#include "screens/gallery/ManagePageViewController.hpp"

#include "content/DataManager.hpp"
#include "platform/ui/interface/Storyboard.hpp"
#include "screens/gallery/CollectionViewController.hpp"

using content::DataManager;

namespace gallery {

ManagePageViewController::ManagePageViewController() = default;

void ManagePageViewController::viewDidLoad()
{
    ui::PageViewController::viewDidLoad();
    // shared_from_this() needs a shared_ptr that already owns this object, so this cannot move
    // into the constructor.
    dataSource = std::dynamic_pointer_cast<ui::PageViewControllerDataSource>(shared_from_this());
}

std::shared_ptr<ui::ViewController>
ManagePageViewController::pageViewControllerViewControllerAfterViewController(ui::PageViewController&,
                                                                              ui::ViewController& viewController)
{
    return neighbour(viewController, +1);
}

std::shared_ptr<ui::ViewController>
ManagePageViewController::pageViewControllerViewControllerBeforeViewController(ui::PageViewController&,
                                                                               ui::ViewController& viewController)
{
    return neighbour(viewController, -1);
}

std::shared_ptr<ui::ViewController> ManagePageViewController::neighbour(ui::ViewController& viewController, int step)
{
    auto* page = dynamic_cast<CollectionViewController*>(&viewController);
    if (!page)
        return nullptr;
    std::int64_t b = page->categoryIndex;
    // The count is read at each call, so it follows a changing list: with 5 categories, 3 leads to
    // 4 and 4 to nothing.
    if (step > 0 && b >= DataManager::shared().categoriesCount() - 1)
        return nullptr;
    if (step < 0 && b <= 0)
        return nullptr;
    if (!storyboard())
        return nullptr;
    auto next = std::dynamic_pointer_cast<CollectionViewController>(
        storyboard()->instantiateViewControllerWithIdentifier(CollectionViewController::storyboardIdentifier));
    if (!next)
        return nullptr;
    // Set before the page is handed over, because the next neighbour is worked out from this
    // index.
    next->categoryIndex = b + step;
    return next;
}

} // namespace gallery
