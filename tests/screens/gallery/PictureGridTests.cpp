// The picture grid made from the main storyboard over the shipped catalogue: thumbnail sizes
// per idiom, saved thumbnails before line art, the thumbnail's corners and shadow, and the
// selection recorded before anyone hears of a tap.

#include "GalleryTestSupport.hpp"

#include "content/DataManager.hpp"
#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/interface/Storyboard.hpp"
#include "screens/gallery/CollectionViewController.hpp"
#include "screens/gallery/PhotoCell.hpp"

using content::DataManager;
using gallery::CollectionViewController;
using gallery::PhotoCell;

namespace {

// Shows a single picture grid as the window's root, without the home screen around it, so that its
// size and category can be chosen freely by each test.
class PictureGridTest : public gallery_test::GalleryTest {
protected:
    // A grid of `category` filling a `w` x `h` root view of the window.
    std::shared_ptr<CollectionViewController> showGrid(std::int64_t category, double w, double h)
    {
        auto grid = std::dynamic_pointer_cast<CollectionViewController>(
            ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("CollectionViewController"));
        EXPECT_TRUE(grid);
        // Category and window size are set before the grid becomes the root, so its first layout
        // already uses both.
        grid->categoryIndex = category;
        window->resize({w, h});
        ui::ViewController::setRootViewController(*window, grid);
        advance(0.1);
        settle(); // thumbnails are made off the main thread
        return grid;
    }
    PhotoCell& cell(CollectionViewController& grid, int row)
    {
        // Only rows on screen have a cell, so this serves the first few pictures. Ask again after
        // a reload rather than keep the reference, as a row may then be shown by another cell.
        auto* c = dynamic_cast<PhotoCell*>(grid.collectionView()->cellForItemAtIndexPath({0, row}));
        EXPECT_TRUE(c) << "row " << row << " is on screen";
        return *c;
    }
    // Saves a plain red colouring of picture `row` of category 0.
    void saveRedColouring(int row)
    {
        // Saving goes by the shared selection, so the picture has to be selected first. The
        // selection stays changed afterwards; a test that depends on it must set it again.
        auto& data = DataManager::shared();
        data.selectedCategoryIndex = 0;
        data.selectedImageIndex = row;
        auto art = data.selectedBigImage();
        ASSERT_TRUE(art);
        // The width is widened to size_t before multiplying, so the product is not computed in
        // int. The pixels are opaque red, alpha in the top byte, at the line art's own size and
        // scale.
        std::vector<std::uint32_t> red(std::size_t(art->pixelWidth()) * art->pixelHeight(), 0xFFFF0000);
        data.saveImage(*graphics::Image::make(art->pixelWidth(), art->pixelHeight(), std::move(red), art->scale()));
    }
    static std::uint32_t middlePixel(const graphics::Image& image)
    {
        // The mask drops the alpha byte and leaves red, green and blue.
        return image.pixel(image.pixelWidth() / 2, image.pixelHeight() / 2) & 0x00FFFFFF;
    }
};

bool reddish(std::uint32_t rgb)
{
    // Limits rather than an exact red leave room for small shifts when the thumbnail is scaled and
    // stored. White fails on its green and blue of 255, black on its red of 0.
    return (rgb >> 16 & 0xFF) > 200 && (rgb >> 8 & 0xFF) < 60 && (rgb & 0xFF) < 60;
}

} // namespace

TEST_F(PictureGridTest, TwoAndAHalfThumbnailsAcrossATabletAndThreeAcrossAPhone)
{
    struct Case {
        ui::UserInterfaceIdiom idiom;
        double width;
        double side;
    };
    // The sides agree with (768 - 10) / 2.5 = 303.2 and (1024 - 10) / 2.5 = 405.6 on a tablet, and
    // (375 - 20) / 3 = 118.3 and (390 - 20) / 3 = 123.3 on a phone, with the fraction dropped.
    const Case cases[] = {{ui::UserInterfaceIdiom::Pad, 768, 303},
                          {ui::UserInterfaceIdiom::Phone, 375, 118},
                          {ui::UserInterfaceIdiom::Pad, 1024, 405},
                          {ui::UserInterfaceIdiom::Phone, 390, 123}};
    for (const auto& c : cases) {
        useIdiom(c.idiom);
        auto grid = showGrid(0, c.width, 600);
        EXPECT_EQ(cell(*grid, 0).bounds().size, (foundation::Size{c.side, c.side})) << c.width;
        EXPECT_EQ(grid->thumbnailSize, (foundation::Size{c.side, c.side}));
        EXPECT_DOUBLE_EQ(cell(*grid, 0).frame().minX(), 10) << "inset by the item spacing";
    }
}

TEST_F(PictureGridTest, ASavedThumbnailShowsInsteadOfTheLineArtWithRoundedCornersAndASoftShadow)
{
    // Saved before the grid exists, so the first load already has to prefer it to the line art.
    // Picture 0 is left alone for comparison.
    saveRedColouring(1);
    auto grid = showGrid(0, 1024, 600);
    auto image0 = cell(*grid, 0).imageView.lock()->image();
    auto image1 = cell(*grid, 1).imageView.lock()->image();
    ASSERT_TRUE(image0 && image1);
    EXPECT_FALSE(reddish(middlePixel(*image0))) << "never coloured: line art";
    EXPECT_TRUE(reddish(middlePixel(*image1))) << "coloured: the saved thumbnail";

    PhotoCell& c = cell(*grid, 1);
    // At least 40 points, and at least the saved picture's own corner (120 of its 1024 points),
    // outside which it is black.
    EXPECT_GE(c.imageView.lock()->layer().cornerRadius(), 40);
    // The proportional corner passes 40 only for cells wider than 341.3 points: 405 gives 405 *
    // 120 / 1024 = 47.5, while 303 gives 35.5 and the lower limit of 40 decides.
    EXPECT_GE(c.imageView.lock()->layer().cornerRadius(), c.bounds().width() * 120 / 1024);
    EXPECT_TRUE(c.imageView.lock()->clipsToBounds());
    EXPECT_EQ(c.imageView.lock()->frame(), c.bounds()) << "the picture fills the cell";
    // The shadow is on the cell's layer and the clipping on the image view inside it. Clipping the
    // layer that casts the shadow would cut the shadow off.
    EXPECT_EQ(c.layer().shadowOpacity(), 0.5);
    EXPECT_EQ(c.layer().shadowRadius(), 20);
    EXPECT_EQ(c.layer().shadowOffset(), (foundation::Size{0, 0}));
    EXPECT_EQ(c.layer().shadowPath()->boundingBox(), c.bounds()) << "the shadow follows the cell, not an older size";
    EXPECT_EQ(c.accessibilityIdentifier, "thumb.1");
}

TEST_F(PictureGridTest, AppearingAgainShowsAThumbnailSavedMeanwhile)
{
    auto grid = showGrid(0, 1024, 600);
    EXPECT_FALSE(reddish(middlePixel(*cell(*grid, 0).imageView.lock()->image())));
    saveRedColouring(0);
    // Disappearing and appearing again stands for a visit to another screen. The picture was saved
    // after the grid had loaded its line art, so only a fresh load on appearing can show the red.
    grid->beginAppearanceTransition(false, false);
    grid->endAppearanceTransition();
    grid->beginAppearanceTransition(true, false);
    grid->endAppearanceTransition();
    advance(0.1);
    settle();
    EXPECT_TRUE(reddish(middlePixel(*cell(*grid, 0).imageView.lock()->image())));
}

TEST_F(PictureGridTest, TappingAThumbnailRecordsThePictureBeforeTellingAnyone)
{
    auto grid = showGrid(2, 1024, 600);
    auto& data = DataManager::shared();
    // Set to a picture other than the one tapped, so that the 2 and 1 heard below can only come
    // from the tap.
    data.selectedCategoryIndex = 0;
    data.selectedImageIndex = 0;
    std::vector<std::pair<std::int64_t, std::int64_t>> heard;
    auto token = foundation::NotificationCenter::defaultCenter().addObserver("didSelectDrawingNotification", [&] {
        // Reads the selection at the moment of the notification, not after the tap has returned,
        // which is what proves the order. The single entry expected also shows that one tap sends
        // one notification.
        heard.push_back({data.selectedCategoryIndex, data.selectedImageIndex});
    });
    tapView(cell(*grid, 1));
    // The observer refers to this test's local variables, so it must be gone before they are.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    EXPECT_EQ(heard, (std::vector<std::pair<std::int64_t, std::int64_t>>{{2, 1}}));
}

TEST_F(PictureGridTest, ACategoryWithoutPicturesShowsAnEmptyRow)
{
    // An index past the last category has no pictures. The grid must then report zero items and
    // build no cells.
    auto grid = showGrid(DataManager::shared().categoriesCount() + 3, 1024, 600);
    EXPECT_EQ(grid->collectionView()->numberOfItemsInSection(0), 0);
    EXPECT_TRUE(grid->collectionView()->visibleCells().empty());
}
