#pragma once
// The picture grid of one category: a horizontally scrolling row of square thumbnails, one
// PhotoCell per picture, that settles with a thumbnail centred. A thumbnail shows the child's
// saved colouring when there is one, else the line art. Tapping one records the picture in the
// content store and tells the home screen through "didSelectDrawingNotification".
//
// The grid is made from the main storyboard under the identifier "CollectionViewController";
// whoever makes it sets `categoryIndex` before it is shown.

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/controllers/CollectionViewController.hpp"
#include "platform/ui/views/ClassName.hpp"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace gallery {

class CollectionViewController : public ui::CollectionViewController {
public:
    CollectionViewController();
    explicit CollectionViewController(std::shared_ptr<ui::CollectionViewLayout> layout);
    ~CollectionViewController() override;
    UI_OBJECT(gallery::CollectionViewController)

    const std::string reuseIdentifier = "PhotoCell";
    // The side of the square thumbnails, recomputed on every size query.
    foundation::Size thumbnailSize;
    // The inset of the row on all four sides, which also enters the thumbnail size.
    const double itemSpacing = 10;
    std::int64_t categoryIndex = 0;

    // Starts listening for saves that land in the background: the cell of a picture saved after
    // the grid reappeared shows its new thumbnail then.
    void viewDidLoad() override;
    // Reloads every thumbnail, so a picture coloured meanwhile shows its new saved thumbnail.
    void viewWillAppear(bool animated) override;

    int numberOfSectionsInCollectionView(ui::CollectionView&) override { return 1; }
    int collectionViewNumberOfItemsInSection(ui::CollectionView&, int section) override;
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath) override;
    // Two and a half thumbnails across a tablet, three across a phone.
    std::optional<foundation::Size> collectionViewLayoutSizeForItemAtIndexPath(ui::CollectionView& view,
                                                                               ui::CollectionViewLayout&,
                                                                               const ui::IndexPath&) override;
    std::optional<foundation::EdgeInsets>
    collectionViewLayoutInsetForSectionAtIndex(ui::CollectionView&, ui::CollectionViewLayout&, int) override;
    void collectionViewDidSelectItemAtIndexPath(ui::CollectionView&, const ui::IndexPath& indexPath) override;
    // Once a row of a new width is laid out, brings back what it showed: its start or its end
    // when it was there, else the thumbnail that was in the middle, centred again.
    void viewDidLayoutSubviews() override;
    // Tells `onRowScroll` (the home screen) that the row moved.
    void scrollViewDidScroll(ui::ScrollView& scrollView) override;
    std::function<void()> onRowScroll;

    // The storyboard identifier of a grid's scene.
    static constexpr const char* storyboardIdentifier = "CollectionViewController";
    // The name of the notification posted when a thumbnail is tapped.
    static constexpr const char* didSelectDrawingNotification = "didSelectDrawingNotification";

private:
    // Shows the picture's saved thumbnail (else its line art) in the cell.
    void showThumbnail(ui::CollectionViewCell& cell, int item);
    void reloadSavedCell();
    // What the row showed before its width changed, read while the old layout is still in place.
    void rememberPlace(ui::CollectionView& view, double oldWidth);

    // Where the row rested before a change of width, to be restored once it is laid out anew.
    struct Place {
        enum class Kind { Start, End, Item } kind = Kind::Start;
        int item = 0;
    };
    std::optional<Place> placeToRestore_;
    // The row's width at the last size query.
    double rowWidth_ = 0;

    std::optional<foundation::NotificationCenter::Token> savedObserver_;
    // The family's pictures' grid shows each page as it becomes ready.
    std::optional<foundation::NotificationCenter::Token> importObserver_;
};

} // namespace gallery
