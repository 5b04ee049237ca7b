#include "screens/gallery/CollectionViewController.hpp"

#include "content/ArtworkSaver.hpp"
#include "content/DataManager.hpp"
#include "content/PictureImporter.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/graphics/Path.hpp"
#include "screens/gallery/PhotoCell.hpp"
#include "screens/gallery/ThumbnailLoader.hpp"

#include <algorithm>
#include <cmath>

using content::ArtworkSaver;
using content::DataManager;

namespace gallery {

namespace {

constexpr double unavailableAlpha = 0.35;
constexpr double thumbnailCornerRadius = 40;
// A saved picture is black outside the colouring canvas's rounded corners: 120 points on the
// 1024-point side every picture has. Scaled into a big cell that corner is rounder than the
// cell's 40 points, so there the thumbnail is clipped to the picture's own corner (and a hair
// more, for the soft edge and the JPEG's smear), and the black never shows.
constexpr double savedCornerFraction = 120.0 / 1024.0;
constexpr double savedCornerMargin = 1.5;

} // namespace

CollectionViewController::CollectionViewController() = default;

CollectionViewController::CollectionViewController(std::shared_ptr<ui::CollectionViewLayout> layout)
    : ui::CollectionViewController(std::move(layout))
{
}

CollectionViewController::~CollectionViewController()
{
    if (savedObserver_)
        foundation::NotificationCenter::defaultCenter().removeObserver(*savedObserver_);
    if (importObserver_)
        foundation::NotificationCenter::defaultCenter().removeObserver(*importObserver_);
}

void CollectionViewController::viewDidLoad()
{
    ui::CollectionViewController::viewDidLoad();
    std::weak_ptr<CollectionViewController> weak = self<CollectionViewController>();
    savedObserver_
        = foundation::NotificationCenter::defaultCenter().addObserver(ArtworkSaver::didSaveNotification, [weak] {
              if (auto grid = weak.lock())
                  grid->reloadSavedCell();
          });
    importObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
        content::PictureImporter::didChangeNotification, [weak] {
            auto grid = weak.lock();
            if (grid && DataManager::shared().isImportedCategory(grid->categoryIndex))
                if (auto* view = grid->collectionView())
                    view->reloadData();
        });
}

void CollectionViewController::reloadSavedCell()
{
    const ArtworkSaver::Saved saved = ArtworkSaver::shared().lastSaved();
    auto* view = collectionView();
    if (!view || saved.categoryIndex != categoryIndex || saved.imageIndex < 0)
        return;
    // A cell not on screen gets the new thumbnail when it is next asked for.
    if (auto* cell = view->cellForItemAtIndexPath(ui::IndexPath::forItem(static_cast<int>(saved.imageIndex), 0)))
        showThumbnail(*cell, static_cast<int>(saved.imageIndex));
}

void CollectionViewController::showThumbnail(ui::CollectionViewCell& cell, int item)
{
    auto* photo = dynamic_cast<PhotoCell*>(&cell);
    auto imageView = photo ? photo->imageView.lock() : nullptr;
    if (!imageView)
        return;
    // A picture whose line art is missing or unreadable shows as a faded, empty cell.
    auto show = [](PhotoCell& target, int shownItem, graphics::ImagePtr image) {
        target.setAlpha(image ? 1 : unavailableAlpha);
        target.thumbnailItem = image ? shownItem : -1;
        if (auto view = target.imageView.lock())
            view->setImage(std::move(image));
    };
    static std::uint64_t lastRequest = 0;
    const std::uint64_t request = ++lastRequest;
    photo->thumbnailRequest = request;
    auto file = DataManager::shared().thumbnailFile(categoryIndex, item);
    if (!file) {
        show(*photo, item, nullptr);
        return;
    }
    // A cell being set up may not be in the window yet; the grid is.
    const double scale = (collectionView() ? collectionView()->traitCollection() : cell.traitCollection()).displayScale;
    const int pixelWidth = static_cast<int>(std::ceil(cell.bounds().width() * scale));
    const int pixelHeight = static_cast<int>(std::ceil(cell.bounds().height() * scale));
    std::weak_ptr<PhotoCell> weak = std::static_pointer_cast<PhotoCell>(photo->sharedFromThis());
    const bool shown = ThumbnailLoader::shared().load(*file, pixelWidth, pixelHeight,
                                                      [weak, request, item, show](graphics::ImagePtr image) {
                                                          auto alive = weak.lock();
                                                          if (alive && alive->thumbnailRequest == request)
                                                              show(*alive, item, std::move(image));
                                                      });
    // Until its thumbnail is made, a cell that showed another picture shows none; one that shows
    // an older thumbnail of this picture keeps it until the new one replaces it.
    if (!shown && photo->thumbnailItem != item) {
        photo->setAlpha(1);
        photo->thumbnailItem = -1;
        imageView->setImage(nullptr);
    }
}

void CollectionViewController::viewWillAppear(bool animated)
{
    ui::CollectionViewController::viewWillAppear(animated);
    if (auto* view = collectionView())
        view->reloadData();
}

int CollectionViewController::collectionViewNumberOfItemsInSection(ui::CollectionView&, int)
{
    return static_cast<int>(DataManager::shared().imagesCount(categoryIndex));
}

std::shared_ptr<ui::CollectionViewCell>
CollectionViewController::collectionViewCellForItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath)
{
    auto cell = view.dequeueReusableCellWithReuseIdentifier(reuseIdentifier, indexPath);
    // The cell takes its item's frame before its layers are set up, so that the shadow path
    // is drawn around the thumbnail and not around the size the cell had before.
    if (auto attributes = view.collectionViewLayout()->layoutAttributesForItemAtIndexPath(indexPath))
        cell->setFrame(attributes->frame);
    cell->accessibilityIdentifier = "thumb." + std::to_string(indexPath.row());

    showThumbnail(*cell, indexPath.row());
    auto photo = std::dynamic_pointer_cast<PhotoCell>(cell);
    const double side = std::min(cell->bounds().width(), cell->bounds().height());
    const double cornerRadius = std::max(thumbnailCornerRadius, side * savedCornerFraction + savedCornerMargin);
    if (auto imageView = photo ? photo->imageView.lock() : nullptr) {
        imageView->layer().setCornerRadius(cornerRadius);
        imageView->setClipsToBounds(true);
    }
    ui::Layer& layer = cell->layer();
    layer.setShadowColor(foundation::Color(0, 0, 0, 0.5));
    layer.setShadowOpacity(0.5);
    layer.setShadowRadius(20);
    layer.setShadowOffset({0, 0});
    // The shadow follows the card's own rounded corners: a squarer outline would show grey
    // corners behind them.
    graphics::Path path;
    path.addRoundedRect(cell->bounds(), cornerRadius);
    layer.setShadowPath(path);
    return cell;
}

std::optional<foundation::Size>
CollectionViewController::collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& view,
                                                                     ui::CollectionViewLayout&, const ui::IndexPath&)
{
    double width = view.frame().width();
    // Asked once per item in each layout: the first question after the row's width changed
    // still sees the cells where the old layout put them.
    if (rowWidth_ > 0 && width != rowWidth_ && !placeToRestore_)
        rememberPlace(view, rowWidth_);
    rowWidth_ = width;
    double side = 0;
    switch (view.traitCollection().userInterfaceIdiom) {
    case ui::UserInterfaceIdiom::Pad:
        side = std::floor((width - itemSpacing) / 2.5);
        break;
    case ui::UserInterfaceIdiom::Phone:
        side = std::floor((width - 2 * itemSpacing) / 3);
        break;
    }
    // A short, wide window makes the row shorter than its width would: the cards fit its height.
    side = std::max(1.0, std::min(side, std::floor(view.frame().height() - 2 * itemSpacing)));
    const foundation::Size previous = thumbnailSize;
    thumbnailSize = {side, side};
    // Cells of a new size (the window was resized) are set up again, once this layout is over:
    // their shadows follow their new outline and their thumbnails are made at the new size.
    if (!previous.isEmpty() && previous != thumbnailSize) {
        std::weak_ptr<CollectionViewController> weak
            = std::static_pointer_cast<CollectionViewController>(shared_from_this());
        dispatch::MainQueue::shared().async([weak] {
            if (auto grid = weak.lock())
                if (auto* gridView = grid->collectionView())
                    gridView->reloadData();
        });
    }
    return thumbnailSize;
}

std::optional<foundation::EdgeInsets>
CollectionViewController::collectionViewLayoutInsetForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&,
                                                                     int)
{
    return foundation::EdgeInsets{itemSpacing, itemSpacing, itemSpacing, itemSpacing};
}

void CollectionViewController::collectionViewDidSelectItemAtIndexPath(ui::CollectionView&,
                                                                      const ui::IndexPath& indexPath)
{
    // The selection travels through the store, written before anyone hears of the tap.
    auto& data = DataManager::shared();
    const auto previousCategory = data.selectedCategoryIndex, previousImage = data.selectedImageIndex;
    data.selectedCategoryIndex = categoryIndex;
    data.selectedImageIndex = indexPath.row();
    // A picture without readable line art cannot be coloured: its tap does nothing (the cell
    // already said why in the log when it was shown faded).
    if (!data.selectedBigImageFile()) {
        data.selectedCategoryIndex = previousCategory;
        data.selectedImageIndex = previousImage;
        return;
    }
    foundation::NotificationCenter::defaultCenter().post(didSelectDrawingNotification);
}

void CollectionViewController::rememberPlace(ui::CollectionView& view, double oldWidth)
{
    const double offset = view.contentOffset().x;
    const double end = view.contentSize().width - oldWidth;
    constexpr double slack = 0.5;
    if (offset <= view.minimumContentOffset().x + slack) {
        placeToRestore_ = Place{Place::Kind::Start, 0};
        return;
    }
    if (offset >= end - slack) {
        placeToRestore_ = Place{Place::Kind::End, 0};
        return;
    }
    const double middle = offset + oldWidth / 2;
    std::optional<Place> nearest;
    double nearestDistance = 0;
    for (const ui::IndexPath& indexPath : view.indexPathsForVisibleItems()) {
        const ui::CollectionViewCell* cell = view.cellForItemAtIndexPath(indexPath);
        if (!cell)
            continue;
        const double distance = std::abs(cell->frame().midX() - middle);
        if (!nearest || distance < nearestDistance) {
            nearest = Place{Place::Kind::Item, indexPath.row()};
            nearestDistance = distance;
        }
    }
    placeToRestore_ = nearest;
}

void CollectionViewController::viewDidLayoutSubviews()
{
    ui::CollectionViewController::viewDidLayoutSubviews();
    ui::CollectionView* view = collectionView();
    if (!placeToRestore_ || !view)
        return;
    const Place place = *placeToRestore_;
    placeToRestore_.reset();
    switch (place.kind) {
    case Place::Kind::Start:
        view->setContentOffset(view->minimumContentOffset());
        break;
    case Place::Kind::End:
        view->setContentOffset(view->maximumContentOffset());
        break;
    case Place::Kind::Item:
        if (place.item < view->numberOfItemsInSection(0))
            view->scrollToItemAtIndexPath(ui::IndexPath::forItem(place.item, 0),
                                          ui::CollectionViewScrollPosition::CenteredHorizontally, false);
        break;
    }
    // The cells take their places for the restored offset before the frame is drawn.
    view->layoutIfNeeded();
    // The home screen's focus ring and hint measured the row before it was laid out anew.
    if (onRowScroll)
        onRowScroll();
}

void CollectionViewController::scrollViewDidScroll(ui::ScrollView&)
{
    if (onRowScroll)
        onRowScroll();
}

} // namespace gallery
