// Where the picture grid's row comes to rest after a release: always on a visible cell's
// centre, chosen by the direction of the flick, and never on an element that is not a cell.

#include "platform/ui/collection/CollectionView.hpp"
#include "platform/ui/collection/CollectionViewCell.hpp"
#include "screens/gallery/CenterCellCollectionViewFlowLayout.hpp"

#include <gtest/gtest.h>

using foundation::Point;
using foundation::Rect;
using gallery::CenterCellCollectionViewFlowLayout;

namespace {

// Ten 100-point squares in one row, 10 points apart: centres at 50, 160, 270, 380, ...
class Squares : public ui::CollectionViewDataSource {
public:
    int collectionViewNumberOfItemsInSection(ui::CollectionView&, int) override { return count; }
    std::shared_ptr<ui::CollectionViewCell>
    collectionViewCellForItemAtIndexPath(ui::CollectionView& view, const ui::IndexPath& indexPath) override
    {
        return view.dequeueReusableCellWithReuseIdentifier("cell", indexPath);
    }
    int count = 10;
};

// A decoration over [0, 120] ahead of the items, as a shelf drawn behind the row would be.
class DecoratedLayout : public CenterCellCollectionViewFlowLayout {
public:
    std::vector<ui::CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override
    {
        auto list = CenterCellCollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
        ui::CollectionViewLayoutAttributes decoration;
        decoration.representedElementCategory = ui::CollectionElementCategory::DecorationView;
        decoration.frame = Rect(0, 0, 120, 100);
        list.insert(list.begin(), decoration);
        return list;
    }
};

struct Row {
    Row(int items, bool decorated = false)
    {
        layout
            = decorated ? std::make_shared<DecoratedLayout>() : std::make_shared<CenterCellCollectionViewFlowLayout>();
        layout->scrollDirection = ui::ScrollDirection::Horizontal;
        layout->itemSize = {100, 100};
        layout->minimumLineSpacing = 10;
        view = std::make_shared<ui::CollectionView>(Rect(0, 0, 300, 100), layout);
        view->registerCell("cell", [] { return std::make_shared<ui::CollectionViewCell>(); });
        source->count = items;
        view->dataSource = source;
        view->layoutIfNeeded();
    }
    std::shared_ptr<Squares> source = std::make_shared<Squares>();
    std::shared_ptr<CenterCellCollectionViewFlowLayout> layout;
    std::shared_ptr<ui::CollectionView> view;
};

} // namespace

TEST(CenterCellLayout, RestsOnTheVisibleCellChosenByTheFlick)
{
    struct Case {
        const char* what;
        Point proposed, velocity;
        Point expected;
    };
    // The visible area is [0, 300]: cells 0, 1 and 2, centres 50, 160 and 270; half width 150.
    const Case cases[] = {
        {"no speed: nearest to the proposed centre 205", {55, 0}, {0, 0}, {10, 0}},
        {"no speed, exactly between cells 1 and 2: the earlier stays", {65, 0}, {0, 0}, {10, 0}},
        {"no speed, proposed near the start", {-120, 0}, {0, 0}, {-100, 0}},
        {"flick towards the end: the last visible cell", {900, 0}, {800, 0}, {120, 0}},
        {"flick back: the first visible cell", {-400, 0}, {-800, 0}, {-100, 0}},
        {"the vertical offset passes through", {55, 7}, {0, 300}, {10, 7}},
    };
    Row row(10);
    for (const auto& c : cases) {
        EXPECT_EQ(row.layout->targetContentOffsetForProposedContentOffset(c.proposed, c.velocity), c.expected)
            << c.what;
    }
}

TEST(CenterCellLayout, LooksOnlyAtTheCellsVisibleNowNotAtTheProposedOffset)
{
    Row row(10);
    row.view->setContentOffset({330, 0});
    // Visible: [330, 630], cells 3 to 5 (centres 380, 490, 600). A proposal far away still
    // picks among them.
    EXPECT_EQ(row.layout->targetContentOffsetForProposedContentOffset({0, 0}, {0, 0}), (Point{230, 0}));
    EXPECT_EQ(row.layout->targetContentOffsetForProposedContentOffset({0, 0}, {-1, 0}), (Point{230, 0}));
    EXPECT_EQ(row.layout->targetContentOffsetForProposedContentOffset({0, 0}, {1, 0}), (Point{450, 0}));
}

TEST(CenterCellLayout, AnElementThatIsNotACellIsNeverTheTarget)
{
    // The decoration comes first and lies nearest the start, where a flick back looks.
    Row row(10, true);
    auto first = row.layout->layoutAttributesForItemAtIndexPath({0, 0});
    ASSERT_TRUE(first);
    EXPECT_EQ(row.layout->targetContentOffsetForProposedContentOffset({-150, 0}, {-500, 0}),
              (Point{first->center().x - 150, 0}));
}

TEST(CenterCellLayout, WithoutCellsOrWithoutAViewTheProposalStands)
{
    Row empty(0);
    EXPECT_EQ(empty.layout->targetContentOffsetForProposedContentOffset({42, 3}, {0, 0}), (Point{42, 3}));
    CenterCellCollectionViewFlowLayout alone;
    EXPECT_EQ(alone.targetContentOffsetForProposedContentOffset({42, 3}, {5, 0}), (Point{42, 3}));
    EXPECT_EQ(alone.targetContentOffsetForProposedContentOffset({42, 3}), (Point{42, 3}));
}

TEST(CenterCellLayout, WithoutAReleaseItIsAReleaseWithoutSpeed)
{
    Row row(10);
    EXPECT_EQ(row.layout->targetContentOffsetForProposedContentOffset({55, 4}), (Point{10, 4}));
}
