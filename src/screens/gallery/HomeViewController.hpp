#pragma once
// The gallery: a horizontal menu of categories above one page of thumbnails per category.
// Tapping a menu entry turns to its page; swiping the pages moves the menu's highlight as soon
// as the next page is half way in. Tapping a thumbnail opens the picture behind a short
// loading animation, first asking "Continue" / "Start new" / "Cancel" when it was coloured
// before. The home button goes back to the screen beneath; the settings button shows the
// grown-ups' page.
//
// Index: loading - menu - pages and swipes - opening a picture - home and settings.

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/controllers/PageViewController.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/Label.hpp"
#include "screens/gallery/GalleryKeyboardFocus.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace media {
class AnimationView;
}

namespace ui {
class LayoutConstraint;
}

namespace gallery {

class CategoryItemView;
class ManagePageViewController;

class HomeViewController : public ui::ViewController,
                           public ui::ScrollViewDelegate,
                           public ui::PageViewControllerDelegate {
public:
    HomeViewController();
    ~HomeViewController() override;
    UI_OBJECT(gallery::HomeViewController)

    // ---- Loading.
    void viewDidLoad() override;
    // Keeps the menu's content as wide as its entries, at the menu's current height, and the
    // pages between the prompt and the hint.
    void viewDidLayoutSubviews() override;
    // In a short, wide window the pages, sized from the width, would be taller than the room
    // between the prompt and the swipe hint: they are made as tall as that room, centred in it.
    void fitPagesBetweenPromptAndHint();
    // Arrows, Tab, Enter, Space and Escape: the gallery by keyboard (GalleryKeyboardFocus).
    bool keyCommand(const ui::KeyEvent& key) override;
    std::unique_ptr<GalleryKeyboardFocus> keyboardFocus;

    // Outlet: the scroll view that holds the menu entries side by side.
    std::weak_ptr<ui::ScrollView> categoryMenuView;
    // Outlets: the arrow buttons beside the menu's ends, shown while more entries lie that way.
    std::weak_ptr<ui::View> moreLeftView;
    std::weak_ptr<ui::View> moreRightView;
    // Outlet: on a phone the entries are pictures alone; the selected one's title shows here,
    // between the home and settings buttons, for the grown-up reading along.
    std::weak_ptr<ui::Label> selectedTitleView;
    // Outlet: "Swipe for more pictures", hidden once the last picture of the last category is in sight.
    std::weak_ptr<ui::View> swipeHintView;
    // Outlets: "Pick a picture to colour!" above the pages, and the pages of pictures.
    std::weak_ptr<ui::View> promptView;
    std::weak_ptr<ui::View> pagesView;
    std::weak_ptr<CategoryItemView> selectedItem;
    // While building: where the next entry goes; afterwards the width of the menu's content.
    double offsetX = 12;
    // The gap before the first entry, between entries and after the last one.
    double space = 12;
    std::shared_ptr<ManagePageViewController> pageVC;
    // The category of the page on screen, and the one the menu shows while a swipe goes on.
    std::int64_t currentId = 0;
    std::int64_t pendingId = 0;
    // The loading animation, made with the screen and reused for every opening.
    std::shared_ptr<media::AnimationView> animationView;

    static constexpr int loadingViewTag = 81;
    static constexpr int menuTag = -1;
    static constexpr const char* pageIdentifier = "CollectionViewController";
    static constexpr const char* drawingSegue = "ShowDrawingView";
    static constexpr const char* settingsSegue = "ShowSettings";
    static constexpr const char* loadingAnimationName = "loading";

    // ---- Menu.
    void buildCategoryMenu();
    void addMenuItem(const std::string& title, std::int64_t index);
    // Puts the category's first picture, small, above the entry's title.
    void showCategoryPicture(CategoryItemView& item);
    // Highlights `item`, scrolls the menu to show it with its margins, and answers the way the
    // pages should turn to reach it from the entry highlighted before.
    ui::PageNavigationDirection highlightItem(CategoryItemView& item);
    // Scrolls the menu just enough to show `item` whole with its margins.
    void scrollMenuToShow(const CategoryItemView& item, bool animated);
    // A menu of a new width (the window was resized) shows the highlighted entry again.
    void followMenuWidth(double width);
    // Shows an arrow at each end of the menu that has entries scrolled out of sight, with the
    // number of entries that lie that way, whole or in part.
    void updateMenuArrows();
    // Places the entries side by side again from their sizes now: an entry takes the look of
    // the device it is shown on (a picture alone on a phone) only once the screen is in its
    // window, after the menu was first built.
    void placeMenuEntries();
    // The arrows' buttons: scrolls the menu a page back (`way` < 0) or forward, so that the
    // entry cut off at that edge shows whole at the other; the highlight stays where it is.
    void scrollMenuByPage(int way);
    // Hides the swipe hint when nothing is left to swipe to: the last category's page is on
    // screen with its row at the end.
    void updateSwipeHint();

    // ---- Pages and swipes.
    void showFirstPage();
    void selectCategory(ui::View* tapped);
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    void pageViewControllerDidFinishAnimating(
        ui::PageViewController&, bool finished,
        const std::vector<std::shared_ptr<ui::ViewController>>& previousViewControllers, bool completed) override;

    // ---- Opening a picture.
    void didSelectDrawing();
    void showContinueDialog();
    void showLoadingAnimation();
    void removeLoadingView();

    // ---- Home and settings.
    void didTapHome(ui::View* button);
    void showSettings();
    // Once the home button has taken the gallery away, opens a picture chosen on the way out.
    void viewDidDisappear(bool animated) override;

private:
    // The height and centre constants the interface file gives the pages, read at the first layout.
    std::optional<std::pair<double, double>> pagesDefaults_;
    // The menu's width when last laid out.
    double menuWidth_ = 0;
    // A fresh page for a category, or nothing when the storyboard cannot make one.
    std::shared_ptr<ui::ViewController> makePage(std::int64_t categoryIndex);
    // The keyboard's focus ring over the menu and the pictures on screen.
    void makeKeyboardFocus();
    // Shows `page` as the only page, with the tracking of swipes held off until it is in place.
    void installPage(std::shared_ptr<ui::ViewController> page, ui::PageNavigationDirection direction);
    // Lets the thumbnail row keep a sideways drag until it reaches its end.
    void shareDragsWithTheRow(ui::ScrollView& paging);
    // Pushes the colouring screen for the selected picture on `leavingFrom_`.
    void openPictureAfterLeaving();
    foundation::NotificationCenter::Token observer_ = 0;
    // The family's pictures bring their category once the first page is ready.
    void addNewCategoriesToMenu();
    foundation::NotificationCenter::Token importObserver_ = 0;
    std::int64_t menuCount_ = 0;
    // Each entry, in menu order, with the constraint that sets how far from the menu's start it is.
    std::vector<std::pair<std::weak_ptr<CategoryItemView>, std::shared_ptr<ui::LayoutConstraint>>> menuPlaces_;
    // The small count on each arrow: how many entries lie beyond that end of the menu.
    std::shared_ptr<ui::Label> moreLeftCount_, moreRightCount_;
    void makeArrowCounts();
    // Set by the home button until the gallery has gone: a thumbnail tapped meanwhile (or a
    // loading animation cut short by the leaving) opens its picture once the slide is over, on
    // the navigation stack the gallery left.
    bool leaving_ = false;
    bool gone_ = false;
    bool openAfterLeaving_ = false;
    std::weak_ptr<ui::NavigationController> leavingFrom_;
};

} // namespace gallery
