// The category menu entry (its two looks, its size on each device and its picture) and the
// shadow view.

#include "GalleryTestSupport.hpp"

#include <cmath>
#include <utility>

#include "content/DataManager.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/LayerRenderer.hpp"
#include "screens/gallery/CategoryItemView.hpp"
#include "screens/gallery/ShadowView.hpp"

using foundation::Color;
using gallery::CategoryItemView;
using gallery::ShadowView;

namespace {

// Both helpers lock the entry's weak pointers and use the result at once, so they need an entry
// that still holds its tile and its title label.
class SmallViewTest : public gallery_test::GalleryTest {
protected:
    // The background on screen of the entry's tile.
    Color tileOnScreen(const CategoryItemView& item)
    {
        // The presentation layer carries the values as drawn at this moment, part way through an
        // animation included, so the tests can watch the fade itself and not just its end.
        return *item.view.lock()->layer().presentation().backgroundColor;
    }
    Color textColor(const CategoryItemView& item) { return item.titleLabel.lock()->textColor(); }
};

// One step of an 8-bit channel is 1/255, about 0.004. A tolerance of 1e-6 therefore forgives
// rounding in the fractions but still fails a colour that is a single step off.
bool near(const Color& a, const Color& b)
{
    return std::abs(a.red - b.red) < 1e-6 && std::abs(a.green - b.green) < 1e-6 && std::abs(a.blue - b.blue) < 1e-6
        && std::abs(a.alpha - b.alpha) < 1e-6;
}

} // namespace

TEST_F(SmallViewTest, SelectingShowsGreenAtOnceAndDeselectingFadesToWhiteInAFifthOfASecond)
{
    auto item = std::make_shared<CategoryItemView>();
    window->addSubview(item);
    const Color green(57.0 / 255, 182.0 / 255, 138.0 / 255, 1);

    item->setSelected(true);
    // The clock has not moved since the selection, so a green that faded in would still be near
    // its old colour here and fail.
    EXPECT_TRUE(near(tileOnScreen(*item), green));
    EXPECT_TRUE(near(textColor(*item), Color::whiteColor()));

    item->setSelected(false);
    // Only the tile fades: the text must already be black before any time has passed.
    EXPECT_TRUE(near(textColor(*item), Color::black()));
    advance(0.1);
    Color midway = tileOnScreen(*item);
    // Red runs from 57/255, about 0.22, up to 1. Half way along a straight fade it would be near
    // 0.61, and the wide bounds of about 0.27 and 0.95 leave room for an eased curve.
    EXPECT_GT(midway.red, green.red + 0.05) << "half way through the fade";
    EXPECT_LT(midway.red, 0.95);
    // This brings the time since deselecting to 0.22 s, just past the fifth of a second the fade
    // may take.
    advance(0.12);
    EXPECT_TRUE(near(tileOnScreen(*item), Color::whiteColor()));

    // No value at all looks unselected.
    item->setSelected(true);
    // The entry is selected again first, so that the empty value has a green tile and white text
    // to undo.
    item->setSelected(std::nullopt);
    advance(0.25);
    EXPECT_TRUE(near(tileOnScreen(*item), Color::whiteColor()));
    EXPECT_TRUE(near(textColor(*item), Color::black()));
    // The empty value is kept as it was given and not turned into false.
    EXPECT_FALSE(item->selected().has_value());
}

TEST_F(SmallViewTest, AnEntryIsAsWideAsItsTitleWithPaddingAndRoundsItsTile)
{
    auto shortItem = std::make_shared<CategoryItemView>();
    auto longItem = std::make_shared<CategoryItemView>();
    shortItem->titleLabel.lock()->setText("Toys");
    longItem->titleLabel.lock()->setText("Toys and vehicles");
    double shortTitle = shortItem->titleLabel.lock()->intrinsicContentSize().width;
    // The 44 points are the padding of both sides together, added to the width the label itself
    // asks for.
    EXPECT_DOUBLE_EQ(shortItem->intrinsicContentSize().width, shortTitle + 44);
    // A margin of 50 points shows that the width follows the text, which a small rounding
    // difference could not do.
    EXPECT_GT(longItem->intrinsicContentSize().width, shortItem->intrinsicContentSize().width + 50);
    // Tall enough for a small finger, with the picture above the title; laid out, a pill.
    const auto size = shortItem->intrinsicContentSize();
    EXPECT_GE(size.height, 44);
    // The corner radius and the frames of the parts are read after layout, so the entry first gets
    // the size it asked for and is then laid out.
    shortItem->setFrame(foundation::Rect(0, 0, size.width, size.height));
    shortItem->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(shortItem->view.lock()->layer().cornerRadius(), size.height / 2);
    auto picture = shortItem->pictureView.lock();
    ASSERT_TRUE(picture);
    EXPECT_LE(picture->frame().maxY(), shortItem->titleLabel.lock()->frame().minY());
}

TEST_F(SmallViewTest, AShadowViewCastsItsShadowBelowItselfAndFollowsItsSize)
{
    // A white square on a white page: only the shadow darkens anything.
    auto page = ui::View::create(foundation::Rect(0, 0, 60, 60));
    page->setBackgroundColor(Color::whiteColor());
    auto shadow = std::make_shared<ShadowView>(foundation::Rect(10, 10, 40, 30));
    shadow->setBackgroundColor(Color::whiteColor());
    page->addSubview(shadow);
    // At scale 1 a pixel of the picture is a point of the page, so the coordinates below can be
    // read straight off the frames.
    auto shot = ui::renderLayerToImage(page->layer(), {60, 60}, 1, true);
    // The shadow is black over white and darkens the colour channels alike, so the lowest byte is
    // enough. The lambda holds `shot` by reference and so reads the second rendering too, once it
    // is assigned.
    auto darkness = [&](int x, int y) { return 255 - int(shot->pixel(x, y) & 0xFF); };
    // The view covers y from 10 to 40. Moved down by 5, its shadow starts at 15, and a blur of
    // radius 3 does not reach up to y = 5.
    EXPECT_EQ(darkness(30, 5), 0) << "nothing above: the shadow falls 5 points down";
    // The moved shadow ends at y = 45, so 42 lies under the view's lower edge and still within the
    // shadow.
    EXPECT_GT(darkness(30, 42), 10) << "below the view";
    // The densest shadow is 0.3 x 0.5 of black, about 38 of 255.
    EXPECT_LE(darkness(30, 42), 40);

    // Opacity alone must hide the shadow: the radius and the offset checked below keep their
    // values.
    shadow->setOpacity(0);
    shot = ui::renderLayerToImage(page->layer(), {60, 60}, 1, true);
    EXPECT_EQ(darkness(30, 42), 0);
    EXPECT_EQ(shadow->radius(), 3);
    EXPECT_EQ(shadow->offsetY(), 5);

    shadow->setOpacity(0.3f);
    shadow->setFrame(foundation::Rect(10, 10, 40, 10));
    // The path is in the view's own coordinates, hence the origin at zero. A path left over from
    // the first frame would still be 30 high.
    EXPECT_EQ(shadow->layer().shadowPath()->boundingBox(), foundation::Rect(0, 0, 40, 10));
}

TEST_F(SmallViewTest, OnAPhoneAnEntryIsItsPictureAloneInARoundTileBigEnoughForAFinger)
{
    useIdiom(ui::UserInterfaceIdiom::Phone);
    auto item = std::make_shared<CategoryItemView>();
    item->titleLabel.lock()->setText("Dinosaurs");
    window->addSubview(item);
    const auto size = item->intrinsicContentSize();
    EXPECT_DOUBLE_EQ(size.width, size.height) << "the same for every title, in every language";
    EXPECT_GE(size.width, 44);
    item->setFrame(foundation::Rect(0, 0, size.width, size.height));
    item->layoutIfNeeded();
    EXPECT_TRUE(item->titleLabel.lock()->isHidden());
    EXPECT_DOUBLE_EQ(item->view.lock()->layer().cornerRadius(), size.width / 2);
    // The picture stays inside the round tile, corners and all, with green around it to show
    // the selected entry.
    const auto picture = item->pictureView.lock()->frame();
    // A centred rectangle fits in a circle when its diagonal is no longer than the diameter. A
    // picture of 30 by 40, for example, has a diagonal of 50 and needs a tile at least 50 wide.
    EXPECT_LE(std::hypot(picture.width(), picture.height()), size.width);

    // The same entry changes its look here, so the choice between the two cannot be made once and
    // for all when it is constructed.
    useIdiom(ui::UserInterfaceIdiom::Pad);
    item->layoutIfNeeded();
    EXPECT_FALSE(item->titleLabel.lock()->isHidden()) << "a tablet shows the title again";
}

TEST_F(SmallViewTest, EveryCategoryOfTheBookHasItsOwnPictureFoundByItsEnglishTitle)
{
    // Today's categories and the ones on their way; a title of two words names its picture
    // with a hyphen.
    const std::pair<const char*, const char*> categories[] = {
        {"Animals", "category-animals"}, {"Vehicles", "category-vehicles"},   {"Food", "category-food"},
        {"Sea", "category-sea"},         {"Dinosaurs", "category-dinosaurs"}, {"Space", "category-space"},
        {"Party", "category-party"},     {"Bugs", "category-bugs"},           {"Seasons", "category-seasons"},
        {"Toys", "category-toys"},       {"Farm", "category-farm"},           {"Fairy tales", "category-fairy-tales"},
        {"Helpers", "category-helpers"}, {"Music", "category-music"},
    };
    for (const auto& [title, name] : categories) {
        // The name is the title in lower case, with a hyphen for the space, behind a fixed prefix:
        // "Fairy tales" gives "category-fairy-tales".
        EXPECT_EQ(CategoryItemView::iconName(title), name);
        auto icon = graphics::Image::named(name);
        // The size check below dereferences the picture, so a missing one has to end the test
        // here.
        ASSERT_TRUE(icon) << name << " is in the bundle";
        EXPECT_EQ(icon->size(), (foundation::Size{40, 40})) << name;
    }
    auto& book = content::DataManager::shared();
    for (std::int64_t i = 0; i < book.categoriesCount(); ++i) {
        // Imported categories are passed over because they have no picture in the bundle, which
        // the last check of this test confirms for their title.
        if (!book.isImportedCategory(i)) {
            EXPECT_TRUE(graphics::Image::named(CategoryItemView::iconName(book.categoryTitle(i))))
                << book.categoryTitle(i) << " has no picture of its own";
        }
    }
    EXPECT_FALSE(graphics::Image::named(CategoryItemView::iconName(content::DataManager::importedCategoryTitle)))
        << "the family's category shows its first page instead";
}
