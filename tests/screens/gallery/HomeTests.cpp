// The home screen built from the main storyboard over the shipped catalogue: the menu's
// layout and scrolling, page turns by tap and by swipe, opening pictures, and the home button.

#include "GalleryTestSupport.hpp"

#include "content/DataManager.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/media/PopupDialog.hpp"
#include "platform/ui/collection/CollectionViewCell.hpp"
#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/controllers/StoreReviewController.hpp"
#include "platform/ui/controls/ImpactFeedbackGenerator.hpp"
#include "platform/ui/controls/Switch.hpp"
#include "platform/ui/interface/Storyboard.hpp"
#include "screens/gallery/CategoryItemView.hpp"
#include "screens/gallery/CollectionViewController.hpp"
#include "screens/gallery/GalleryKeyboardFocus.hpp"
#include "screens/gallery/HomeViewController.hpp"
#include "screens/gallery/ManagePageViewController.hpp"
#include "screens/gallery/SettingsViewController.hpp"
#include "settings/SettingsManager.hpp"

using content::DataManager;
using gallery::CategoryItemView;
using gallery::HomeViewController;

namespace {

// Starts with the whole navigation stack in place: the first screen at the bottom and the gallery
// on top of it. Tests that leave the gallery therefore count the stack going from two screens to
// one.
class HomeTest : public gallery_test::GalleryTest {
protected:
    void SetUp() override
    {
        GalleryTest::SetUp();
        auto nav = std::dynamic_pointer_cast<ui::NavigationController>(
            ui::Storyboard::named("Main")->instantiateInitialViewController());
        // A failed ASSERT here leaves SetUp and skips the test's body, so the tests can use
        // navigation and home without checking them; TearDown still runs.
        ASSERT_TRUE(nav);
        navigation = nav;
        ui::ViewController::setRootViewController(*window, nav);
        advance(1);
        home = std::dynamic_pointer_cast<HomeViewController>(
            nav->viewControllers().empty() ? nullptr : nav->viewControllers().back());
        ASSERT_TRUE(home) << "the gallery is on top at launch";
        menu = home->categoryMenuView.lock();
    }
    // Entries carry their index as their tag. The cast is to a reference, so a view of another
    // type under that tag throws instead of giving null.
    CategoryItemView& item(int index) { return dynamic_cast<CategoryItemView&>(*menu->viewWithTag(index)); }
    int highlighted()
    {
        // The home screen holds its selected entry weakly. Nothing selected, or an entry already
        // gone, reads as -1, which is no entry's index.
        auto selected = home->selectedItem.lock();
        return selected ? static_cast<int>(selected->index) : -1;
    }
    gallery::CollectionViewController* pageOnScreen()
    {
        // Null when the pager has no page or its front page is not a picture grid; tests assert on
        // it before they first read the page.
        auto pages = home->pageVC->viewControllers();
        return pages.empty() ? nullptr : dynamic_cast<gallery::CollectionViewController*>(pages.front().get());
    }
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<HomeViewController> home;
    std::shared_ptr<ui::ScrollView> menu;
};

} // namespace

TEST_F(HomeTest, LaunchShowsCategoryZeroHighlightedWithItsPage)
{
    EXPECT_EQ(highlighted(), 0);
    ASSERT_TRUE(pageOnScreen());
    EXPECT_EQ(pageOnScreen()->categoryIndex, 0);
    EXPECT_EQ(home->currentId, 0);
    EXPECT_TRUE(home->pageVC->isTransitionCompleted);
}

TEST_F(HomeTest, MenuEntriesSitTwelvePointsApartAndTheContentEndsTwelveAfterTheLast)
{
    std::int64_t count = DataManager::shared().categoriesCount();
    ASSERT_GT(count, 2);
    // Runs along the row: 12 before the first entry, then each entry's right edge plus 12. After
    // the last entry the same value is the content width the menu must have, so the closing margin
    // needs no separate sum.
    double expectedX = 12;
    for (int i = 0; i < count; ++i) {
        EXPECT_DOUBLE_EQ(item(i).frame().minX(), expectedX) << i;
        EXPECT_NEAR(item(i).center().y, menu->bounds().height() / 2, 0.5) << "centred in the menu";
        expectedX = item(i).frame().maxX() + 12;
    }
    EXPECT_DOUBLE_EQ(menu->contentSize().width, expectedX);
    // Tags 0 to count - 1 belong to the entries, so the menu's own tag has to stay outside that
    // range for a search by tag to be unambiguous.
    EXPECT_EQ(menu->tag, -1);
}

TEST_F(HomeTest, HighlightingScrollsTheMenuJustEnoughToShowTheEntryWithItsMargins)
{
    // A phone's menu cannot show every entry.
    window->resize({390, 844});
    advance(0.5);
    double menuWidth = menu->bounds().width();
    // Without this the menu would have nothing to scroll and the offsets below would prove
    // nothing.
    ASSERT_LT(menuWidth, menu->contentSize().width);
    int last = static_cast<int>(DataManager::shared().categoriesCount()) - 1;
    home->highlightItem(item(last));
    advance(1);
    // An entry beyond the right edge is brought in from that side: its right edge plus the margin
    // lands on the menu's right edge. An entry ending at 1000 in a menu 390 wide gives 1000 + 12 -
    // 390 = 622.
    EXPECT_NEAR(menu->contentOffset().x, item(last).frame().maxX() + 12 - menuWidth, 0.01)
        << "ends 12 points before the edge";
    home->highlightItem(item(1));
    advance(1);
    // Coming back from the far end, entry 1 lies off the left side, so now its left edge less the
    // margin becomes the offset.
    EXPECT_NEAR(menu->contentOffset().x, item(1).frame().minX() - 12, 0.01) << "starts 12 points after the edge";
    double offset = menu->contentOffset().x;
    home->highlightItem(item(1));
    advance(1);
    EXPECT_DOUBLE_EQ(menu->contentOffset().x, offset) << "fully visible: no scrolling";
}

TEST_F(HomeTest, TappingAnEntryTurnsToItsPageInTheDirectionOfTheEntry)
{
    // The direction comes from comparing the entry with the one highlighted before: 0 to 2 is
    // forward, 2 to 0 is reverse. The second call also puts the highlight back on 0, so the tap
    // below starts from the first entry again.
    EXPECT_EQ(home->highlightItem(item(2)), ui::PageNavigationDirection::Forward);
    EXPECT_EQ(home->highlightItem(item(0)), ui::PageNavigationDirection::Reverse);
    tapView(item(2));
    EXPECT_EQ(highlighted(), 2);
    // The tap makes the category current at once, while its page is still sliding in; only
    // isTransitionCompleted waits for the end of the slide.
    EXPECT_EQ(home->currentId, 2);
    EXPECT_FALSE(home->pageVC->isTransitionCompleted) << "sliding";
    advance(1.5);
    EXPECT_TRUE(home->pageVC->isTransitionCompleted);
    ASSERT_TRUE(pageOnScreen());
    EXPECT_EQ(pageOnScreen()->categoryIndex, 2);
}

TEST_F(HomeTest, FollowingASwipeMovesTheHighlightAtHalfWayAndBackWhenItSpringsBack)
{
    tapView(item(2));
    advance(1.5);
    // The page on screen rests at offset w, with a neighbour on either side. An offset of w + p *
    // w is thus a swipe by the fraction p of a page, forward when p is positive and back when it
    // is negative.
    auto& paging = home->pageVC->pagingScrollView();
    double w = home->view()->bounds().width();
    struct Step {
        double p;
        int highlight;
    };
    // Towards category 3 and back again without letting go.
    const Step steps[] = {{0.2, 2}, {0.49, 2}, {0.5, 3}, {0.8, 3}, {0.3, 2}, {-0.5, 1}, {-0.1, 2}, {0, 2}};
    // The highlight is worked out from the current category, 2, and changes once half a page is
    // passed: 0.49 keeps 2, 0.5 gives 3, -0.5 gives 1. The steps run in order on one pager, so 0.3
    // after 0.8 shows the highlight returning.
    for (const auto& s : steps) {
        paging.setContentOffset({w + s.p * w, 0});
        EXPECT_EQ(highlighted(), s.highlight) << "p = " << s.p;
    }
    // Dragging moves the highlight alone; the current category waits for the swipe to complete.
    EXPECT_EQ(home->currentId, 2);

    // A page change of the home screen's own does not move the highlight.
    home->pageVC->isTransitionCompleted = false;
    // This is p = 0.9, which would highlight category 3 if it counted as a swipe.
    paging.setContentOffset({w * 1.9, 0});
    EXPECT_EQ(highlighted(), 2);
    // The flag goes back up before the offset returns to rest, so the pager is again in its
    // settled state for the part that follows.
    home->pageVC->isTransitionCompleted = true;
    paging.setContentOffset({w, 0});

    // On the last category a forward swipe finds nothing to highlight.
    int last = static_cast<int>(DataManager::shared().categoriesCount()) - 1;
    home->highlightItem(item(last)); // scrolls a menu wider than the screen to its last entry
    // The tap below lands on the entry's place in the window, so the menu must have finished
    // scrolling to it first.
    advance(1);
    tapView(item(last));
    advance(1.5);
    // With p = 0.7 the swipe asks for the entry after the last one. There is none, and the
    // highlight has to stay where it is.
    paging.setContentOffset({w * 1.7, 0});
    EXPECT_EQ(highlighted(), last);
    paging.setContentOffset({w, 0});
}

TEST_F(HomeTest, ACompletedSwipeMakesThePendingCategoryCurrent)
{
    // Plays the pager's part by calling its delegate method directly. The last argument tells
    // whether the swipe was completed: with false the pending category is ignored and 0 stays
    // current, with true category 1 takes over.
    home->pendingId = 1;
    home->pageViewControllerDidFinishAnimating(*home->pageVC, true, {}, false);
    EXPECT_EQ(home->currentId, 0) << "sprang back";
    home->pageViewControllerDidFinishAnimating(*home->pageVC, true, {}, true);
    EXPECT_EQ(home->currentId, 1);
}

TEST_F(HomeTest, TheHomeButtonSpringsTicksAndGoesBackAfterSixTenthsOfASecond)
{
    // The prompt count, the recorded impacts and the claim on the review request outlive a single
    // test, so they are cleared before anything is counted.
    ui::StoreReviewController::resetCount();
    ui::ImpactFeedbackGenerator::clearRecord();
    settings::resetReviewRequest();
    home->performAction("didTapHome:", ui::ActionSender{home->view(), nullptr});
    EXPECT_EQ(ui::ImpactFeedbackGenerator::recordedImpacts(), std::vector<ui::ImpactStyle>{ui::ImpactStyle::Rigid});
    EXPECT_EQ(ui::StoreReviewController::requestCount(), 1);
    // The claim can be made once per run and the button has used it, so a further claim is
    // refused.
    EXPECT_FALSE(settings::claimReviewRequest()) << "the review was asked for";
    advance(0.5);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "still in the gallery";
    // Together with the half second above this makes 0.7, just past the 0.6 at which the button
    // goes back; the following second lets the return finish.
    advance(0.2);
    advance(1);
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back on the first screen";

    // The prompt is asked for once per run.
    navigation->pushViewController(
        ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("HomeViewController"), false);
    // This is a new home screen object, so a count that stays at 1 shows that the limit belongs to
    // the run and not to the screen.
    advance(0.5);
    auto again = std::dynamic_pointer_cast<HomeViewController>(navigation->viewControllers().back());
    again->performAction("didTapHome:", ui::ActionSender{again->view(), nullptr});
    EXPECT_EQ(ui::StoreReviewController::requestCount(), 1);
    // Lets the second button press play out its delay and return before the test ends.
    advance(2);
}

TEST_F(HomeTest, ANewPictureGoesStraightToTheLoadingAnimationAndAnInterruptedOneOpensNothing)
{
    auto& data = DataManager::shared();
    // The documents folder is new for each test, so no picture has a saved colouring yet and the
    // choice below needs no question to the user.
    data.selectedCategoryIndex = 0;
    data.selectedImageIndex = 4;
    home->didSelectDrawing();
    EXPECT_EQ(home->presentedViewController(), nullptr) << "no dialog for a picture never coloured";
    ui::View* loading = home->view()->viewWithTag(HomeViewController::loadingViewTag);
    ASSERT_TRUE(loading);
    // Later subviews are drawn over earlier ones, so the last one is the topmost.
    EXPECT_EQ(home->view()->subviews().back().get(), loading) << "on top of the gallery";
    EXPECT_EQ(loading->frame(), home->view()->bounds());

    // Taking the view away before the animation ends is the interruption. Three seconds later the
    // stack must still hold its two screens, and the flag that marks a pending transition must be
    // down.
    loading->removeFromSuperview();
    advance(3);
    EXPECT_EQ(navigation->viewControllers().size(), 2u) << "the colouring screen was not opened";
    EXPECT_FALSE(settings::SettingsManager::shared().waitForTransition);
}

TEST_F(HomeTest, TheSettingsPageShowsWhereArtworkIsKeptAndThisRunsSwitches)
{
    home->performAction("showSettings:", {});
    advance(1);
    // A screen inside a navigation stack presents from the stack.
    auto* settings = navigation->presentedViewController() ? navigation->presentedViewController()
                                                           : home->presentedViewController();
    ASSERT_TRUE(dynamic_cast<gallery::SettingsViewController*>(settings));
    EXPECT_NE(gallery::SettingsViewController::introText().find(foundation::FileSystem::documentsDirectory()),
              std::string::npos);
    EXPECT_NE(gallery::SettingsViewController::closingText().find("SIL Open Font"), std::string::npos)
        << "the shipped credits";

    // Each switch shows this run's value and changes it at once, both ways.
    auto& run = settings::SettingsManager::shared();
    // A copy, since auto drops the reference, while run refers to the settings shared by the whole
    // process. The copy is written back after the loop so that later tests meet the values they
    // expect.
    const auto saved = run;
    // Pairs each switch's identifier with a pointer to the setting it controls, so one loop can
    // check that a switch moves its own setting.
    const std::pair<const char*, bool settings::SettingsManager::*> switches[] = {
        {"settings.music", &settings::SettingsManager::music},
        {"settings.sounds", &settings::SettingsManager::soundEffects},
        {"settings.borders", &settings::SettingsManager::smartBorders},
        {"settings.swipes", &settings::SettingsManager::undoSwipe},
    };
    for (const auto& entry : switches) {
        // Named apart: clang before 16 cannot capture a structured binding in a lambda.
        const char* const identifier = entry.first;
        bool settings::SettingsManager::*const member = entry.second;
        std::shared_ptr<ui::Switch> toggle;
        // A std::function rather than a plain lambda because it calls itself to go down through
        // the subviews. It leaves toggle null when no switch has the identifier, which the ASSERT
        // below catches.
        std::function<void(const ui::View&)> find = [&](const ui::View& view) {
            for (const auto& sub : view.subviews()) {
                if (sub->accessibilityIdentifier == identifier)
                    toggle = std::dynamic_pointer_cast<ui::Switch>(sub);
                find(*sub);
            }
        };
        find(*settings->view());
        ASSERT_TRUE(toggle) << identifier;
        EXPECT_EQ(toggle->isOn(), run.*member) << identifier;
        // Two flips cover both directions whatever the starting value is, and bring the setting
        // back to it.
        for (int flip = 0; flip < 2; ++flip) {
            const bool before = run.*member;
            // Highlighting followed by the end of the touch stands for a finger pressing the
            // switch and lifting. The setting is read straight after, with no time passing and the
            // page still open.
            toggle->setHighlighted(true);
            toggle->touchesEnded({});
            EXPECT_NE(run.*member, before) << identifier;
            EXPECT_EQ(toggle->isOn(), run.*member) << identifier;
        }
    }
    run = saved;
    settings->performAction("close:", {});
    advance(1);
    // Either the stack or the home screen may have presented the page, as allowed for above, so
    // both must be free of it.
    EXPECT_EQ(navigation->presentedViewController(), nullptr);
    EXPECT_EQ(home->presentedViewController(), nullptr);
}

TEST_F(HomeTest, TheKeyboardMovesAFocusRingOverTheCategoriesAndPicturesAndOpensWhatItIsOn)
{
    using Row = gallery::GalleryKeyboardFocus::Row;
    ASSERT_TRUE(home->keyboardFocus);
    const auto& focus = *home->keyboardFocus;
    const int categories = static_cast<int>(DataManager::shared().categoriesCount());
    const int pictures = static_cast<int>(DataManager::shared().imagesCount(0));
    ASSERT_GT(pictures, 3);
    EXPECT_TRUE(focus.ring()->isHidden()) << "no ring before a key";
    // Each step continues from where the one before left the ring. Moving along the categories
    // does not turn the page: after reaching category 1, down and then up lead back to category 0,
    // whose page is still on screen. The last step leaves the ring on category 1 for the Enter key
    // below.
    const struct {
        const char* key;
        bool shift;
        Row row;
        int index;
    } steps[] = {
        {"right", false, Row::Pictures, 0}, // the first key only shows the ring
        {"right", false, Row::Pictures, 1},         {"right", false, Row::Pictures, 2},
        {"left", false, Row::Pictures, 1},          {"up", false, Row::Categories, 0}, // the category on screen
        {"left", false, Row::Categories, 0},                                           // a row's ends hold the ring
        {"tab", true, Row::Pictures, pictures - 1}, // Shift+Tab from the first entry wraps to the last picture
        {"tab", false, Row::Categories, 0},         {"tab", false, Row::Categories, 1},
        {"down", false, Row::Pictures, 0},          {"up", false, Row::Categories, 0},
        {"right", false, Row::Categories, 1},
    };
    for (const auto& s : steps) {
        EXPECT_TRUE(window->handleKey({s.key, false, s.shift}));
        // Time for the row to scroll and the ring to follow before their places are compared.
        advance(0.5);
        ASSERT_TRUE(focus.target()) << s.key;
        EXPECT_EQ(focus.target()->row, s.row) << s.key;
        EXPECT_EQ(focus.target()->index, s.index) << s.key;
        // The ring stands around what it is on.
        ui::View* on = nullptr;
        if (s.row == Row::Categories)
            on = &item(s.index);
        else
            on = pageOnScreen()->collectionView()->cellForItemAtIndexPath(ui::IndexPath::forItem(s.index, 0));
        // A grid gives no cell for a picture that is out of sight, so this also checks that the
        // row has scrolled to the picture in focus, such as the last one after Shift+Tab.
        EXPECT_TRUE(on) << s.key;
        if (on) {
            const auto ring = focus.ring()->frame();
            const auto entry = on->convertRectToView(on->bounds(), home->view());
            // Both rectangles are in the home view's coordinates. The origin inside the ring and
            // the right and bottom edges not beyond it together mean that the whole entry is
            // enclosed.
            EXPECT_TRUE(ring.contains(entry.origin) && ring.maxX() >= entry.maxX() && ring.maxY() >= entry.maxY())
                << s.key;
        }
        EXPECT_FALSE(focus.ring()->isHidden());
    }
    ASSERT_GT(categories, 1);
    // Enter on an entry turns to its page; Space on a picture opens it.
    EXPECT_TRUE(window->handleKey({"return"}));
    advance(1);
    // Enter acts on category 1, where the steps above left the ring.
    EXPECT_EQ(home->currentId, 1);
    EXPECT_EQ(pageOnScreen()->categoryIndex, 1);
    // Down goes to picture 0 of the new page and right to picture 1, so Space must record category
    // 1, picture 1.
    window->handleKey({"down"});
    window->handleKey({"right"});
    advance(0.5);
    window->handleKey({"space"});
    EXPECT_EQ(DataManager::shared().selectedCategoryIndex, 1);
    EXPECT_EQ(DataManager::shared().selectedImageIndex, 1);
    // The picture is on its way: the loading animation plays (taken away here, so that nothing opens).
    ui::View* loading = home->view()->viewWithTag(HomeViewController::loadingViewTag);
    ASSERT_TRUE(loading);
    loading->removeFromSuperview();
    advance(3);
}

TEST_F(HomeTest, AResizedWindowKeepsTheRowWhereItWasWithTheFocusRingOnItsPicture)
{
    ASSERT_TRUE(home->keyboardFocus);
    const auto& focus = *home->keyboardFocus;
    const int pictures = static_cast<int>(DataManager::shared().imagesCount(0));
    // With at least five pictures, picture 2 has two or more on either side and is neither the
    // first nor the last.
    ASSERT_GT(pictures, 4);
    // The ring is moved onto a picture with the arrows, which also scrolls the row to it; then
    // the window takes other shapes.
    window->handleKey({"right"}); // the first key shows the ring on the first picture
    const struct {
        const char* name;
        int picture;
    } cases[] = {{"the row at its start", 0}, {"a picture in the middle", 2}, {"the row at its end", pictures - 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->resize({1024, 768});
        advance(1);
        // Pressing left as many times as there are pictures reaches the first from anywhere,
        // because the row's end holds the ring and extra presses do nothing. The presses to the
        // right then count from 0.
        for (int key = 0; key < pictures; ++key)
            window->handleKey({"left"});
        for (int key = 0; key < c.picture; ++key)
            window->handleKey({"right"});
        advance(1);
        ASSERT_EQ(focus.target()->index, c.picture);
        // One window narrower and taller, one wider and lower, applied one after the other without
        // moving the ring between them.
        for (const foundation::Size size : {foundation::Size{600, 900}, foundation::Size{1500, 600}}) {
            SCOPED_TRACE(size.width);
            window->resize(size);
            advance(1);
            ui::CollectionView* row = pageOnScreen()->collectionView();
            const double offset = row->contentOffset().x;
            if (c.picture == 0) {
                EXPECT_DOUBLE_EQ(offset, row->minimumContentOffset().x);
            } else if (c.picture == pictures - 1) {
                // The first and last pictures cannot reach the middle without scrolling past the
                // row's end, so the row must sit exactly at its limit instead.
                EXPECT_DOUBLE_EQ(offset, row->maximumContentOffset().x);
            } else {
                ui::View* cell = row->cellForItemAtIndexPath(ui::IndexPath::forItem(c.picture, 0));
                ASSERT_TRUE(cell);
                // The bounds of a scrolling view move with its offset, so their middle is the
                // middle of the visible part, in the same coordinates as the cell's frame.
                EXPECT_NEAR(cell->frame().midX(), row->bounds().midX(), 1) << "the picture stays in the middle";
            }
            ui::View* cell = row->cellForItemAtIndexPath(ui::IndexPath::forItem(c.picture, 0));
            ASSERT_TRUE(cell);
            const auto ring = focus.ring()->frame();
            // The cell lives in the scrolling row and the ring in the home view; the conversion
            // makes their edges comparable.
            const auto card = cell->convertRectToView(cell->bounds(), home->view());
            EXPECT_TRUE(ring.contains(card.origin) && ring.maxX() >= card.maxX() && ring.maxY() >= card.maxY())
                << "the ring stands around its picture";
        }
    }
}

TEST_F(HomeTest, AResizedWindowKeepsTheHighlightedCategoryInSight)
{
    const int categories = static_cast<int>(DataManager::shared().categoriesCount());
    // Keeps 5 and the last index apart, so that an entry with others after it is tried as well as
    // the last one.
    ASSERT_GT(categories, 6);
    // Entry 0 comes last on purpose: it is still the highlighted one when the narrowest window is
    // tried below.
    for (const int index : {5, categories - 1, 0}) {
        SCOPED_TRACE(index);
        home->selectCategory(&item(index));
        advance(1);
        for (const foundation::Size size :
             {foundation::Size{500, 900}, foundation::Size{700, 700}, foundation::Size{1024, 768}}) {
            SCOPED_TRACE(size.width);
            window->resize(size);
            advance(1);
            const foundation::Rect entry = item(index).frame();
            // The visible stretch of the menu in content coordinates, the same ones the entries'
            // frames use. An offset of 300 in a menu 500 wide shows 300 to 800.
            const double shownFrom = menu->contentOffset().x, shownTo = shownFrom + menu->bounds().width();
            EXPECT_GE(entry.minX(), shownFrom);
            EXPECT_LE(entry.maxX(), shownTo);
            EXPECT_EQ(highlighted(), index);
        }
    }
    // In the narrowest window the first entry with its margins is wider than the menu: the
    // menu stays at its start rather than cut the entry there and show an arrow before it.
    window->resize({360, 480});
    advance(1);
    // The 24 is the margin of 12 on both sides. This establishes the case described above before
    // the offset is checked.
    ASSERT_GT(item(0).frame().width() + 24, menu->bounds().width());
    EXPECT_DOUBLE_EQ(menu->contentOffset().x, menu->minimumContentOffset().x);
}

TEST_F(HomeTest, EscapeGoesBackFromTheGallery)
{
    EXPECT_TRUE(window->handleKey({"escape"}));
    advance(2);
    // The gallery was the upper of two screens, so one left means that it was removed and nothing
    // was put in its place.
    EXPECT_EQ(navigation->viewControllers().size(), 1u) << "back on the first screen";
}

TEST_F(HomeTest, OnAPhoneTheMenuShowsSeveralPicturesWholeAndEachArrowCountsWhatLiesBeyondIt)
{
    // The menu is built before the gallery knows its device: the entries take the phone's
    // look once it is shown on one, and are placed again by their new sizes.
    useIdiom(ui::UserInterfaceIdiom::Phone);
    window->resize({390, 844});
    advance(1);
    const int count = static_cast<int>(DataManager::shared().categoriesCount());
    double expectedX = 12;
    int whole = 0;
    for (int i = 0; i < count; ++i) {
        EXPECT_DOUBLE_EQ(item(i).frame().minX(), expectedX) << i;
        EXPECT_GE(item(i).frame().height(), 44) << i;
        expectedX = item(i).frame().maxX() + 12;
        // Counts the entries that end inside the menu while it stands at its start. An entry cut
        // by the edge is not counted as whole. As the entries lie in order, the count is also the
        // index of the first one not fully shown.
        whole += item(i).frame().maxX() <= menu->bounds().width() ? 1 : 0;
    }
    EXPECT_DOUBLE_EQ(menu->contentSize().width, expectedX);
    EXPECT_GE(whole, 3);
    // Finds the text of a label that is not itself hidden, anywhere below the home view. The
    // result is empty when there is no such label, so a title that is hidden and one that is
    // absent read the same.
    auto text = [&](const std::string& identifier) {
        std::string found;
        std::function<void(const ui::View&)> find = [&](const ui::View& view) {
            for (const auto& sub : view.subviews()) {
                if (sub->accessibilityIdentifier == identifier && !sub->isHidden())
                    if (auto* label = dynamic_cast<ui::Label*>(sub.get()))
                        found = label->text();
                find(*sub);
            }
        };
        find(*home->view());
        return found;
    };
    // With 10 entries of which 3 are whole, the right arrow shows "+7": an entry cut by the edge
    // belongs to those beyond it.
    EXPECT_EQ(text("menu.more.right.count"), "+" + std::to_string(count - whole));
    EXPECT_EQ(text("menu.title"), DataManager::shared().categoryDisplayTitle(0)) << "the selected entry's title";

    // A page on: the entries passed count on the other arrow, and the title follows a tap.
    home->scrollMenuByPage(1);
    advance(1);
    // A page moves on by the entries that were whole, so the first one cut off or hidden before
    // now leads. In the same example the left arrow shows "+3" and entry 3 is selected next.
    EXPECT_EQ(text("menu.more.left.count"), "+" + std::to_string(whole));
    home->selectCategory(&item(whole));
    advance(1);
    EXPECT_EQ(text("menu.title"), DataManager::shared().categoryDisplayTitle(whole));

    // Back on a tablet the entries show their titles and the top bar has no title of its own.
    useIdiom(ui::UserInterfaceIdiom::Pad);
    window->resize({1024, 768});
    advance(1);
    // Empty here means that no visible label carries the identifier, or that the label has no
    // text.
    EXPECT_EQ(text("menu.title"), "");
    EXPECT_DOUBLE_EQ(item(1).frame().minX(), item(0).frame().maxX() + 12);
    EXPECT_GT(item(0).frame().width(), item(0).frame().height()) << "a pill around its title";
}
