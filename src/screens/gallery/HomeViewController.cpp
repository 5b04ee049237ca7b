#include "screens/gallery/HomeViewController.hpp"

#include "content/ArtworkSaver.hpp"
#include "content/DataManager.hpp"
#include "content/PictureImporter.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Translation.hpp"
#include "platform/media/AnimationView.hpp"
#include "platform/media/PopupDialog.hpp"
#include "platform/media/PopupDialogButton.hpp"
#include "platform/media/PopupDialogDefaultView.hpp"
#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/controllers/StoreReviewController.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/controls/ImpactFeedbackGenerator.hpp"
#include "platform/ui/gestures/PanGestureRecognizer.hpp"
#include "platform/ui/gestures/TapGestureRecognizer.hpp"
#include "platform/ui/interface/Storyboard.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "screens/gallery/CategoryItemView.hpp"
#include "screens/gallery/CollectionViewController.hpp"
#include "screens/gallery/ManagePageViewController.hpp"
#include "screens/gallery/ThumbnailLoader.hpp"
#include "settings/SettingsManager.hpp"
#include "sound/SoundManager.hpp"

#include <algorithm>
#include <cmath>
#include <utility>

using content::ArtworkSaver;
using content::DataManager;
using sound::Sound;
using sound::SoundManager;

namespace gallery {

using foundation::Color;
using foundation::Point;
using ui::LayoutAttribute;
using ui::LayoutConstraint;
using Direction = ui::PageNavigationDirection;

HomeViewController::HomeViewController() : animationView(std::make_shared<media::AnimationView>())
{
    outlet("categoryMenuView", categoryMenuView);
    outlet("moreLeftView", moreLeftView);
    outlet("moreRightView", moreRightView);
    outlet("selectedTitleView", selectedTitleView);
    outlet("swipeHintView", swipeHintView);
    outlet("promptView", promptView);
    outlet("pagesView", pagesView);
    action("didTapHome:", [this](const ui::ActionSender& sender) { didTapHome(sender.view); });
    action("showSettings:", [this](const ui::ActionSender&) { showSettings(); });
    action("selectCategory:", [this](const ui::ActionSender& sender) { selectCategory(sender.view); });
    action("scrollMenuBack:", [this](const ui::ActionSender&) { scrollMenuByPage(-1); });
    action("scrollMenuForward:", [this](const ui::ActionSender&) { scrollMenuByPage(1); });
}

HomeViewController::~HomeViewController()
{
    if (observer_)
        foundation::NotificationCenter::defaultCenter().removeObserver(observer_);
    if (importObserver_)
        foundation::NotificationCenter::defaultCenter().removeObserver(importObserver_);
}

// ---- Loading

void HomeViewController::viewDidLoad()
{
    ui::ViewController::viewDidLoad();
    auto self = this->self<HomeViewController>();
    if (!childViewControllers().empty())
        pageVC = std::dynamic_pointer_cast<ManagePageViewController>(childViewControllers().back());
    if (pageVC) {
        pageVC->delegate = std::static_pointer_cast<ui::PageViewControllerDelegate>(self);
        // The page controller's own paging scroll view tells us of every step of a swipe.
        for (const auto& sub : pageVC->view()->subviews()) {
            if (auto scroll = std::dynamic_pointer_cast<ui::ScrollView>(sub)) {
                scroll->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
                shareDragsWithTheRow(*scroll);
                break;
            }
        }
    }
    std::weak_ptr<HomeViewController> weak = self;
    observer_ = foundation::NotificationCenter::defaultCenter().addObserver(
        CollectionViewController::didSelectDrawingNotification, [weak] {
            if (auto home = weak.lock())
                home->didSelectDrawing();
        });
    // The menu is built at the size the storyboard designed the screen at, as entries are
    // placed and scrolled into view by the menu's width.
    view()->layoutIfNeeded();
    makeArrowCounts();
    buildCategoryMenu();
    showFirstPage();
    makeKeyboardFocus();
    importObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        content::PictureImporter::didChangeNotification, [weak] {
            if (auto home = weak.lock())
                home->addNewCategoriesToMenu();
        });
}

void HomeViewController::makeKeyboardFocus()
{
    std::weak_ptr<HomeViewController> weak = std::static_pointer_cast<HomeViewController>(shared_from_this());
    auto grid = [weak]() -> CollectionViewController* {
        auto home = weak.lock();
        if (!home || !home->pageVC || home->pageVC->viewControllers().empty())
            return nullptr;
        auto* page = dynamic_cast<CollectionViewController*>(home->pageVC->viewControllers().front().get());
        return page && page->isViewLoaded() ? page : nullptr;
    };
    GalleryKeyboardFocus::Screen screen;
    screen.categories = [weak] {
        std::vector<ui::View*> entries;
        auto home = weak.lock();
        auto menu = home ? home->categoryMenuView.lock() : nullptr;
        if (!menu)
            return entries;
        for (const auto& sub : menu->subviews())
            if (dynamic_cast<CategoryItemView*>(sub.get()))
                entries.push_back(sub.get());
        std::sort(entries.begin(), entries.end(), [](ui::View* a, ui::View* b) {
            return static_cast<CategoryItemView*>(a)->index < static_cast<CategoryItemView*>(b)->index;
        });
        return entries;
    };
    screen.menu = [weak]() -> ui::ScrollView* {
        auto home = weak.lock();
        return home ? home->categoryMenuView.lock().get() : nullptr;
    };
    screen.pictures = [grid]() -> ui::CollectionView* {
        auto* page = grid();
        return page ? page->collectionView() : nullptr;
    };
    screen.currentCategory = [weak] {
        auto home = weak.lock();
        return home ? static_cast<int>(home->currentId) : 0;
    };
    screen.chooseCategory = [weak](ui::View& entry) {
        if (auto home = weak.lock())
            home->selectCategory(&entry);
    };
    screen.openPicture = [grid](int picture) {
        auto* page = grid();
        if (auto* row = page ? page->collectionView() : nullptr)
            page->collectionViewDidSelectItemAtIndexPath(*row, ui::IndexPath::forItem(picture, 0));
    };
    screen.goBack = [weak] {
        if (auto home = weak.lock())
            home->didTapHome(nullptr);
    };
    keyboardFocus = std::make_unique<GalleryKeyboardFocus>(*view(), std::move(screen));
}

bool HomeViewController::keyCommand(const ui::KeyEvent& key)
{
    if (ui::ViewController::keyCommand(key))
        return true;
    return keyboardFocus && keyboardFocus->handleKey(key);
}

void HomeViewController::addNewCategoriesToMenu()
{
    // Categories only ever come during a run (the family's pictures are never taken away while
    // the app runs), so the entries already in the menu stay as they are.
    auto menu = categoryMenuView.lock();
    auto& data = DataManager::shared();
    if (!menu || data.categoriesCount() <= menuCount_)
        return;
    for (std::int64_t i = menuCount_; i < data.categoriesCount(); ++i)
        addMenuItem(data.categoryDisplayTitle(i), i);
    menuCount_ = data.categoriesCount();
    placeMenuEntries();
    updateSwipeHint();
}

void HomeViewController::shareDragsWithTheRow(ui::ScrollView& paging)
{
    // A sideways drag on the thumbnails belongs to the row while the row can still move that
    // way; only at either end of the row does it turn the page. Without this both would follow
    // the same finger.
    auto& pan = paging.panGestureRecognizer();
    auto pagingMayBegin = pan.shouldBegin;
    std::weak_ptr<ManagePageViewController> weakPages = pageVC;
    ui::PanGestureRecognizer* panPointer = &pan;
    pan.shouldBegin = [pagingMayBegin, weakPages, panPointer] {
        if (pagingMayBegin && !pagingMayBegin())
            return false;
        auto pages = weakPages.lock();
        if (!pages || pages->viewControllers().empty())
            return true;
        auto* grid = dynamic_cast<CollectionViewController*>(pages->viewControllers().front().get());
        auto* row = grid && grid->isViewLoaded() ? grid->collectionView() : nullptr;
        if (!row)
            return true;
        double vx = panPointer->velocityInView(nullptr).x;
        double offset = row->contentOffset().x;
        bool rowCanMove
            = vx < 0 ? offset < row->maximumContentOffset().x - 0.5 : offset > row->minimumContentOffset().x + 0.5;
        return !rowCanMove;
    };
}

void HomeViewController::viewDidLayoutSubviews()
{
    ui::ViewController::viewDidLayoutSubviews();
    const bool phone = view()->traitCollection().userInterfaceIdiom == ui::UserInterfaceIdiom::Phone;
    if (auto title = selectedTitleView.lock(); title && title->isHidden() == phone)
        title->setHidden(!phone);
    placeMenuEntries();
    if (auto menu = categoryMenuView.lock())
        followMenuWidth(menu->bounds().width());
    // The count sits in the lower part of each arrow, under its chevron.
    for (const auto& [arrow, count] :
         {std::pair{moreLeftView.lock(), moreLeftCount_}, std::pair{moreRightView.lock(), moreRightCount_}}) {
        if (!arrow || !count)
            continue;
        const foundation::Rect b = arrow->bounds();
        constexpr double height = 20, inset = 3;
        const foundation::Rect place{inset, b.height() - height - inset, b.width() - 2 * inset, height};
        if (count->frame() != place)
            count->setFrame(place);
    }
    fitPagesBetweenPromptAndHint();
    if (keyboardFocus)
        keyboardFocus->updateRing();
}

void HomeViewController::fitPagesBetweenPromptAndHint()
{
    auto pages = pagesView.lock();
    auto prompt = promptView.lock();
    auto hint = swipeHintView.lock();
    if (!pages || !prompt || !hint)
        return;
    std::shared_ptr<LayoutConstraint> height, centre;
    for (const auto& c : LayoutConstraint::constraintsInvolving(*pages)) {
        if (c->firstItem() != pages)
            continue;
        if (c->firstAttribute() == LayoutAttribute::Height)
            height = c;
        else if (c->firstAttribute() == LayoutAttribute::CenterY)
            centre = c;
    }
    if (!height || !centre)
        return;
    // The interface file's constants: the pages' size and place when they fit.
    if (!pagesDefaults_)
        pagesDefaults_ = {height->constant(), centre->constant()};
    // The room the pages may take, a small gap from the prompt and the hint.
    constexpr double gap = 8;
    const double top = prompt->frame().maxY() + gap, bottom = hint->frame().minY() - gap;
    const double width = view()->bounds().width(), middle = view()->bounds().height() / 2;
    const double wanted = width * height->multiplier() + pagesDefaults_->first;
    const double wantedTop = middle + pagesDefaults_->second - wanted / 2;
    double heightConstant = pagesDefaults_->first, centreConstant = pagesDefaults_->second;
    if (wantedTop < top || wantedTop + wanted > bottom) {
        const double room = std::max(0.0, bottom - top);
        heightConstant = std::min(wanted, room) - width * height->multiplier();
        centreConstant = (top + bottom) / 2 - middle;
    }
    // Constants change only when they must: each change lays the screen out again.
    if (std::abs(height->constant() - heightConstant) > 0.01)
        height->setConstant(heightConstant);
    if (std::abs(centre->constant() - centreConstant) > 0.01)
        centre->setConstant(centreConstant);
}

void HomeViewController::makeArrowCounts()
{
    // A small yellow tag under each arrow's chevron. It takes no touches, so a finger on it
    // presses the arrow. Its digits are the same in every language.
    auto make = [](const std::weak_ptr<ui::View>& arrowView, const std::string& identifier) {
        auto arrow = std::dynamic_pointer_cast<ui::Button>(arrowView.lock());
        if (!arrow)
            return std::shared_ptr<ui::Label>();
        auto count = std::make_shared<ui::Label>();
        count->accessibilityIdentifier = identifier;
        count->setFont(ui::Font::named("JUICEBOX", 15));
        count->setTextColor(Color::fromRGB24(0x5A4A00));
        count->setBackgroundColor(Color::fromRGB24(0xFFD66B));
        count->setTextAlignment(ui::TextAlignment::Center);
        count->layer().setCornerRadius(10);
        count->setClipsToBounds(true);
        arrow->contentEdgeInsets.bottom = 22;
        arrow->addSubview(count);
        return count;
    };
    moreLeftCount_ = make(moreLeftView, "menu.more.left.count");
    moreRightCount_ = make(moreRightView, "menu.more.right.count");
}

void HomeViewController::updateMenuArrows()
{
    auto menu = categoryMenuView.lock();
    if (!menu)
        return;
    // Half a point of slack: a menu scrolled to its end by an animation may stop a hair short.
    double offset = menu->contentOffset().x;
    double hiddenRight = menu->contentSize().width - menu->bounds().width() - offset;
    if (auto left = moreLeftView.lock())
        left->setHidden(offset <= 0.5);
    if (auto right = moreRightView.lock())
        right->setHidden(hiddenRight <= 0.5);
    // An entry cut off at an edge counts as lying beyond it: the arrow brings it in whole.
    int before = 0, after = 0;
    const double visibleLeft = offset, visibleRight = offset + menu->bounds().width();
    for (const auto& sub : menu->subviews()) {
        if (!dynamic_cast<CategoryItemView*>(sub.get()))
            continue;
        if (sub->frame().minX() < visibleLeft - 0.5)
            ++before;
        else if (sub->frame().maxX() > visibleRight + 0.5)
            ++after;
    }
    for (const auto& [count, n] : {std::pair{moreLeftCount_, before}, std::pair{moreRightCount_, after}}) {
        const std::string text = "+" + std::to_string(n);
        if (count && count->text() != text)
            count->setText(text);
    }
}

void HomeViewController::placeMenuEntries()
{
    auto menu = categoryMenuView.lock();
    if (!menu)
        return;
    double x = space;
    for (const auto& [weakItem, leading] : menuPlaces_) {
        auto item = weakItem.lock();
        if (!item)
            continue;
        if (std::abs(leading->constant() - x) > 0.01)
            leading->setConstant(x);
        x += item->intrinsicContentSize().width + space;
    }
    offsetX = x;
    if (menu->contentSize().width != offsetX || menu->contentSize().height != menu->bounds().height())
        menu->setContentSize({offsetX, menu->bounds().height()});
    updateMenuArrows();
}

void HomeViewController::updateSwipeHint()
{
    auto hint = swipeHintView.lock();
    if (!hint)
        return;
    bool lastCategory = currentId >= DataManager::shared().categoriesCount() - 1;
    bool rowAtEnd = true;
    if (pageVC && !pageVC->viewControllers().empty()) {
        auto* grid = dynamic_cast<CollectionViewController*>(pageVC->viewControllers().front().get());
        // A row shorter than the screen (the family may have only a picture or two) is at its end.
        if (auto* row = grid && grid->isViewLoaded() ? grid->collectionView() : nullptr)
            rowAtEnd = row->contentOffset().x >= row->maximumContentOffset().x - 0.5
                || row->contentSize().width <= row->bounds().width() + 0.5;
    }
    hint->setHidden(lastCategory && rowAtEnd);
}

// ---- Menu

void HomeViewController::buildCategoryMenu()
{
    auto menu = categoryMenuView.lock();
    if (!menu)
        return;
    offsetX = space;
    auto& data = DataManager::shared();
    for (std::int64_t i = 0; i < data.categoriesCount(); ++i)
        addMenuItem(data.categoryDisplayTitle(i), i);
    menuCount_ = data.categoriesCount();
    // Looking up tag 0 must find the first entry, not the menu itself.
    menu->tag = menuTag;
    menu->showsHorizontalScrollIndicator = false;
    placeMenuEntries();
    menu->layoutIfNeeded();
    auto self = this->self<HomeViewController>();
    menu->setDelegate(std::static_pointer_cast<ui::ScrollViewDelegate>(self));
    // The menu takes its final width after the screen's own layout (on a phone it is far
    // narrower than designed), so the arrows are brought up to date when the menu lays out.
    std::weak_ptr<HomeViewController> weak = self;
    menu->didLayoutSubviewsHook = [weak](ui::View& laidOut) {
        auto home = weak.lock();
        if (!home)
            return;
        home->followMenuWidth(laidOut.bounds().width());
        home->updateMenuArrows();
    };
    updateMenuArrows();
}

void HomeViewController::addMenuItem(const std::string& title, std::int64_t index)
{
    auto menu = categoryMenuView.lock();
    if (!menu)
        return;
    auto item = std::make_shared<CategoryItemView>(foundation::Rect());
    item->index = index;
    item->title = title;
    if (auto label = item->titleLabel.lock())
        label->setText(title);
    item->tag = static_cast<int>(index);
    item->accessibilityIdentifier = "menu." + std::to_string(index);
    if (auto picture = item->pictureView.lock())
        picture->accessibilityIdentifier = item->accessibilityIdentifier + ".picture";
    showCategoryPicture(*item);

    auto tap = std::make_shared<ui::TapGestureRecognizer>();
    std::weak_ptr<HomeViewController> weak = self<HomeViewController>();
    tap->addAction([weak](ui::GestureRecognizer& recognizer) {
        if (auto home = weak.lock())
            home->performAction("selectCategory:", ui::ActionSender{recognizer.view(), &recognizer});
    });
    item->addGestureRecognizer(tap);

    menu->addSubview(item);
    auto leading = LayoutConstraint::equal(item, LayoutAttribute::Leading, menu, offsetX);
    LayoutConstraint::activateConstraints({LayoutConstraint::equal(item, LayoutAttribute::CenterY, menu), leading});
    menuPlaces_.emplace_back(item, leading);
    item->translatesAutoresizingMaskIntoConstraints = false;
    // The entry sizes itself to its title; its width places the next one.
    item->layoutIfNeeded();
    offsetX += item->bounds().width() + space;
}

void HomeViewController::showCategoryPicture(CategoryItemView& item)
{
    auto picture = item.pictureView.lock();
    if (!picture)
        return;
    auto& data = DataManager::shared();
    // Each category of the book has its own drawn picture, found by its English title.
    if (auto icon = graphics::Image::named(CategoryItemView::iconName(data.categoryTitle(item.index)))) {
        picture->setImage(std::move(icon));
        return;
    }
    // Without one (the family's pictures, a category added later) the entry shows the
    // category's first page, its easiest, as bare line art: the child's colouring of that page
    // would make the entry change as the child colours. It is shrunk off the main thread like
    // the pages' own thumbnails and shows once ready.
    auto file = data.thumbnailFile(item.index, 0);
    if (!file || !file->lineArt)
        return;
    file->path = file->lineArt->path;
    file->maxPixels = 0;
    file->modified = foundation::FileSystem::modificationTime(file->path).value_or(0);
    // The menu is built before the screen is in its window, when neither the entry's final size
    // nor the screen's density is known: the line art is shrunk to the largest it shows at.
    constexpr int pixels = 40 * 3;
    std::weak_ptr<ui::ImageView> weak = picture;
    ThumbnailLoader::shared().load(*file, pixels, pixels, [weak](graphics::ImagePtr image) {
        if (auto alive = weak.lock())
            alive->setImage(std::move(image));
    });
}

void HomeViewController::scrollMenuByPage(int way)
{
    auto menu = categoryMenuView.lock();
    if (!menu)
        return;
    // A page forward starts at the first entry that does not show whole; a page back ends at
    // the last one cut off on the left. So no entry is ever skipped, and the entry the child
    // could not read becomes the one at the edge that reads whole.
    const double ox = menu->contentOffset().x, vw = menu->bounds().width();
    const double maxOffset = std::max(0.0, menu->contentSize().width - vw);
    std::vector<foundation::Rect> frames;
    for (const auto& sub : menu->subviews())
        if (dynamic_cast<CategoryItemView*>(sub.get()))
            frames.push_back(sub->frame());
    std::sort(frames.begin(), frames.end(), [](const auto& a, const auto& b) { return a.minX() < b.minX(); });
    double target = 0;
    if (way > 0) {
        target = maxOffset;
        for (const auto& f : frames)
            if (f.maxX() > ox + vw + 0.5) {
                target = f.minX() - space;
                break;
            }
    } else {
        target = 0;
        for (auto it = frames.rbegin(); it != frames.rend(); ++it)
            if (it->minX() < ox - 0.5) {
                target = it->maxX() + space - vw;
                break;
            }
    }
    target = std::clamp(target, 0.0, maxOffset);
    // An entry wider than the menu would leave the offset where it is: move by a whole width.
    if (std::abs(target - ox) < 0.5)
        target = std::clamp(ox + way * vw, 0.0, maxOffset);
    menu->setContentOffset({target, 0}, true);
}

Direction HomeViewController::highlightItem(CategoryItemView& item)
{
    std::int64_t previousIndex = 0;
    if (auto previous = selectedItem.lock()) {
        previous->setSelected(false);
        previousIndex = previous->index;
    }
    selectedItem = std::static_pointer_cast<CategoryItemView>(item.sharedFromThis());
    item.setSelected(true);
    if (auto title = selectedTitleView.lock())
        title->setText(item.title.value_or(""));

    scrollMenuToShow(item, true);
    return item.index < previousIndex ? Direction::Reverse : Direction::Forward;
}

void HomeViewController::followMenuWidth(double width)
{
    // The menu may take its new width in its own layout, after the screen's: both ask.
    if (auto selected = selectedItem.lock(); selected && menuWidth_ > 0 && width > 0 && width != menuWidth_)
        scrollMenuToShow(*selected, false);
    if (width > 0)
        menuWidth_ = width;
}

void HomeViewController::scrollMenuToShow(const CategoryItemView& item, bool animated)
{
    auto menu = categoryMenuView.lock();
    if (!menu)
        return;
    foundation::Rect frame = item.frame();
    double maxX = frame.maxX(), minX = frame.minX();
    double ox = menu->contentOffset().x, vw = menu->bounds().width(), sp = space;
    // An entry wider than the menu (a window at its narrowest) shows its start rather than its end.
    if (maxX + sp > ox + vw)
        menu->setContentOffset({std::min(maxX + sp - vw, minX - sp), 0}, animated);
    else if (minX - sp < ox)
        menu->setContentOffset({minX - sp, 0}, animated);
}

// ---- Pages and swipes

std::shared_ptr<ui::ViewController> HomeViewController::makePage(std::int64_t categoryIndex)
{
    if (!pageVC || !pageVC->storyboard())
        return nullptr;
    auto page = std::dynamic_pointer_cast<CollectionViewController>(
        pageVC->storyboard()->instantiateViewControllerWithIdentifier(pageIdentifier));
    if (!page)
        return nullptr;
    page->categoryIndex = categoryIndex;
    std::weak_ptr<HomeViewController> weak = self<HomeViewController>();
    page->onRowScroll = [weak] {
        if (auto home = weak.lock()) {
            home->updateSwipeHint();
            if (home->keyboardFocus)
                home->keyboardFocus->updateRing();
        }
    };
    return page;
}

void HomeViewController::installPage(std::shared_ptr<ui::ViewController> page, Direction direction)
{
    pageVC->isTransitionCompleted = false;
    std::weak_ptr<ManagePageViewController> weakPages = pageVC;
    std::weak_ptr<HomeViewController> weak = self<HomeViewController>();
    pageVC->setViewControllers({std::move(page)}, direction, true, [weakPages, weak](bool) {
        if (auto pages = weakPages.lock())
            pages->isTransitionCompleted = true;
        // Until now the hint measured the row of the page that was leaving, and the focus
        // ring stood on its pictures.
        if (auto home = weak.lock()) {
            home->updateSwipeHint();
            if (home->keyboardFocus)
                home->keyboardFocus->updateRing();
        }
    });
}

void HomeViewController::showFirstPage()
{
    auto menu = categoryMenuView.lock();
    if (!menu || menu->subviews().empty())
        return;
    auto* first = dynamic_cast<CategoryItemView*>(menu->subviews().front().get());
    if (!first)
        return;
    Direction direction = highlightItem(*first);
    if (auto page = makePage(first->index))
        installPage(std::move(page), direction);
}

void HomeViewController::selectCategory(ui::View* tapped)
{
    auto* item = dynamic_cast<CategoryItemView*>(tapped);
    if (!item)
        return;
    Direction direction = highlightItem(*item);
    if (auto page = makePage(item->index))
        installPage(std::move(page), direction);
    currentId = item->index;
    updateSwipeHint();
}

void HomeViewController::scrollViewDidScroll(ui::ScrollView& scrollView)
{
    // The menu scrolls too: its arrows follow; only the pages' scrolling turns pages.
    if (keyboardFocus)
        keyboardFocus->updateRing();
    if (&scrollView == categoryMenuView.lock().get()) {
        updateMenuArrows();
        return;
    }
    if (!pageVC || !pageVC->isTransitionCompleted)
        return;
    double width = view()->bounds().width();
    if (width <= 0)
        return;
    double p = (scrollView.contentOffset().x - width) / width;
    std::int64_t count = DataManager::shared().categoriesCount();
    if (p >= 0.5) {
        if (pendingId == currentId + 1 || currentId >= count - 1)
            return;
        pendingId = currentId + 1;
    } else if (p <= -0.5) {
        if (currentId < 1 || pendingId == currentId - 1)
            return;
        pendingId = currentId - 1;
    } else {
        if (pendingId == currentId)
            return;
        pendingId = currentId;
    }
    auto menu = categoryMenuView.lock();
    if (!menu)
        return;
    if (auto* item = dynamic_cast<CategoryItemView*>(menu->viewWithTag(static_cast<int>(pendingId))))
        highlightItem(*item);
}

void HomeViewController::pageViewControllerDidFinishAnimating(ui::PageViewController&, bool finished,
                                                              const std::vector<std::shared_ptr<ui::ViewController>>&,
                                                              bool completed)
{
    if (finished && completed)
        currentId = pendingId;
    updateSwipeHint();
}

// ---- Opening a picture

void HomeViewController::didSelectDrawing()
{
    // A picture just left may still be on its way to the disk: whether it is new, and what
    // "Start new" deletes, must take that save into account (it lands long before a finger can
    // come back, so this rarely waits).
    ArtworkSaver::shared().waitForPendingSaves();
    // The gallery is on its way out: its loading animation would be cut off by the leaving.
    if (leaving_) {
        openAfterLeaving_ = true;
        if (gone_)
            openPictureAfterLeaving();
        return;
    }
    if (DataManager::shared().isNewImage())
        showLoadingAnimation();
    else
        showContinueDialog();
}

void HomeViewController::showContinueDialog()
{
    // The shared appearance holds for every dialog shown afterwards as well.
    auto& viewAppearance = media::PopupDialogDefaultView::appearance();
    viewAppearance.titleFont = ui::Font::named("JUICEBOX", 24);
    viewAppearance.messageFont = ui::Font::named("JUICEBOX", 20);
    viewAppearance.messageColor = Color::white(0.5);
    auto& buttonAppearance = media::PopupDialogButton::appearance();
    buttonAppearance.titleFont = ui::Font::named("JUICEBOX", 22);
    buttonAppearance.titleColor = Color(0.25, 0.53, 0.91, 1.0);
    buttonAppearance.buttonColor = Color::clear();
    buttonAppearance.separatorColor = Color::white(0.9, 1.0);

    // Artist palette, crayon (with its emoji presentation selector) and rainbow.
    auto dialog = std::make_shared<media::PopupDialog>("", "\U0001F3A8\U0001F58D\uFE0F\U0001F308");
    dialog->transitionStyle = media::PopupDialogTransitionStyle::ZoomIn;
    dialog->preferredWidth = 340;
    dialog->tapGestureDismissal = true;
    dialog->panGestureDismissal = true;

    std::weak_ptr<HomeViewController> weak = self<HomeViewController>();
    // The buttons are named by their English titles and show them translated.
    auto button = [](const std::string& title, std::function<void()> action) {
        return std::make_shared<media::PopupDialogButton>(title, 45, true, std::move(action));
    };
    dialog->addButtons({button(foundation::translatable("Continue"),
                               [weak] {
                                   if (auto home = weak.lock())
                                       home->showLoadingAnimation();
                               }),
                        button(foundation::translatable("Start new"),
                               [weak] {
                                   if (auto home = weak.lock()) {
                                       DataManager::shared().deleteImage();
                                       home->showLoadingAnimation();
                                   }
                               }),
                        button(foundation::translatable("Cancel"), [] {})});
    presentViewController(dialog, true);
}

void HomeViewController::showLoadingAnimation()
{
    animationView->setAnimation(loadingAnimationName);
    animationView->setFrame(view()->bounds());
    animationView->tag = loadingViewTag;
    animationView->accessibilityIdentifier = "loading";
    animationView->animationSpeed = 1.5;
    animationView->setBackgroundColor(Color::whiteColor());
    animationView->setContentMode(ui::ContentMode::ScaleAspectFit);
    animationView->loopMode = media::LottieLoopMode::PlayOnce;
    std::weak_ptr<HomeViewController> weak = self<HomeViewController>();
    animationView->play(0, 1, [weak](bool finished) {
        if (!finished) {
            foundation::log("Animation cancelled");
            // Cut short because the home button took the gallery away: the picture still opens.
            if (auto home = weak.lock(); home && home->leaving_) {
                home->openAfterLeaving_ = true;
                if (home->gone_)
                    home->openPictureAfterLeaving();
            }
            return;
        }
        foundation::log("Animation Complete");
        auto home = weak.lock();
        if (!home)
            return;
        settings::SettingsManager::shared().waitForTransition = true;
        home->performSegueWithIdentifier(drawingSegue, home);
        // The fade starts once the colouring screen is built: started before, it would already
        // be under way in the first frame of the slide, and that frame, which also carries the
        // building, would have to draw the gallery it uncovers too.
        home->removeLoadingView();
    });
    view()->addSubview(animationView);
}

void HomeViewController::removeLoadingView()
{
    ui::View* loading = nullptr;
    for (const auto& sub : view()->subviews()) {
        if (sub->tag == loadingViewTag) {
            loading = sub.get();
            break;
        }
    }
    if (!loading)
        return;
    std::weak_ptr<ui::View> weak = loading->sharedFromThis();
    ui::animate(
        0.25, [loading] { loading->setAlpha(0); },
        [weak](bool) {
            if (auto v = weak.lock()) {
                v->setAlpha(1);
                v->removeFromSuperview();
            }
        });
}

// ---- Home and settings

void HomeViewController::didTapHome(ui::View* button)
{
    if (button) {
        button->setTransform(foundation::AffineTransform::scale(0.1, 0.1));
        std::weak_ptr<ui::View> weakButton = button->sharedFromThis();
        ui::AnimationOptions options;
        options.allowUserInteraction = true;
        ui::animateWithSpring(2.0, 0, 0.3, 4.0, options, [weakButton] {
            if (auto b = weakButton.lock())
                b->setTransform(foundation::AffineTransform());
        });
    }
    std::weak_ptr<HomeViewController> weak = self<HomeViewController>();
    if (auto* navigation = navigationController()) {
        leaving_ = true;
        leavingFrom_ = navigation->self<ui::NavigationController>();
    }
    dispatch::MainQueue::shared().asyncAfter(0.6, [weak] {
        if (auto home = weak.lock()) {
            auto* navigation = home->navigationController();
            // A pop that cannot happen (another change still sliding) leaves the gallery in
            // place, and a thumbnail tapped meanwhile opens as usual.
            if (navigation && !navigation->popViewControllerAnimated(true) && home->leaving_) {
                home->leaving_ = false;
                if (std::exchange(home->openAfterLeaving_, false))
                    home->didSelectDrawing();
            }
        }
    });
    ui::ImpactFeedbackGenerator(ui::ImpactStyle::Rigid).impactOccurred();
    SoundManager::shared().playOnce(Sound::tap);
    if (settings::claimReviewRequest())
        ui::StoreReviewController::requestReview();
}

void HomeViewController::showSettings()
{
    performSegueWithIdentifier(settingsSegue);
}

void HomeViewController::viewDidDisappear(bool animated)
{
    ui::ViewController::viewDidDisappear(animated);
    auto navigation = leavingFrom_.lock();
    if (!leaving_ || !navigation)
        return;
    // Gone only when popped: a screen pushed above the gallery also makes it disappear.
    const auto& stack = navigation->viewControllers();
    if (std::find(stack.begin(), stack.end(), shared_from_this()) != stack.end())
        return;
    gone_ = true;
    if (openAfterLeaving_)
        openPictureAfterLeaving();
}

void HomeViewController::openPictureAfterLeaving()
{
    openAfterLeaving_ = false;
    auto navigation = leavingFrom_.lock();
    if (!navigation || !storyboard())
        return;
    // As from the continue dialog's "Continue": a saved colouring goes on where it was.
    auto drawing = storyboard()->instantiateViewControllerWithIdentifier("DrawingViewController");
    if (!drawing)
        return;
    settings::SettingsManager::shared().waitForTransition = true;
    navigation->pushViewController(drawing, true);
}

} // namespace gallery
