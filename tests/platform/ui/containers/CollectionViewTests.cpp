// Collection views with flow layouts: geometry of lines, insets and spacings, attributes in a
// rectangle, metrics asked again only when needed, cell reuse, selection, and resting places
// chosen by the layout.

#include "ContainerTestSupport.hpp"

#include "platform/ui/collection/CollectionView.hpp"
#include "platform/ui/collection/CollectionViewCell.hpp"
#include "platform/ui/collection/CollectionViewFlowLayout.hpp"

#include <cmath>

using namespace containers_test;
using namespace ui;
using foundation::EdgeInsets;
using foundation::Point;
using foundation::Rect;
using foundation::Size;

namespace {

// One object answers as data source and delegate: tests set its counts, sizes and inset, and read
// back what it heard. The fixture hands it to a collection view in the window, and a flow layout
// turns the answers into frames. Its fields must be filled in before make() is called, because
// that lays out at once; a later change needs a reload. Expected frames follow from items of 50 x
// 50 and gaps of 10 unless the source gives sizes.
class Source : public CollectionViewDataSource, public CollectionViewDelegate {
public:
    int numberOfSectionsInCollectionView(CollectionView&) override { return static_cast<int>(counts.size()); }
    int collectionViewNumberOfItemsInSection(CollectionView&, int s) override { return counts[s]; }
    std::shared_ptr<CollectionViewCell> collectionViewCellForItemAtIndexPath(CollectionView& cv,
                                                                             const IndexPath& ip) override
    {
        ++cellRequests;
        auto cell = cv.dequeueReusableCellWithReuseIdentifier("cell", ip);
        // The tag ties the cell to its item, so a reused cell that was not set up again would show
        // an old number.
        cell->tag = ip.item;
        return cell;
    }
    std::optional<Size> collectionViewLayoutSizeForItemAtIndexPath(CollectionView&, CollectionViewLayout&,
                                                                   const IndexPath& ip) override
    {
        ++sizeQuestions;
        // No answer leaves the size to the layout, which then uses its own 50 x 50.
        if (sizes.empty())
            return std::nullopt;
        // The sizes repeat when there are more items than sizes: of three, item 4 takes the
        // second.
        return sizes[static_cast<std::size_t>(ip.item) % sizes.size()];
    }
    std::optional<EdgeInsets> collectionViewLayoutInsetForSectionAtIndex(CollectionView&, CollectionViewLayout&,
                                                                         int) override
    {
        return inset;
    }
    void collectionViewDidSelectItemAtIndexPath(CollectionView&, const IndexPath& ip) override
    {
        selections.push_back(ip);
    }
    // Notes the target it is handed without changing it, so the view rests where the layout chose.
    void scrollViewWillEndDragging(ScrollView&, Point, Point& target) override { delegateSaw = target; }

    std::vector<int> counts{7};
    std::vector<Size> sizes;
    std::optional<EdgeInsets> inset;
    int cellRequests = 0;
    int sizeQuestions = 0;
    std::vector<IndexPath> selections;
    std::optional<Point> delegateSaw;
};

class CollectionViewTest : public WindowTest {
protected:
    // Builds the view on the given layout, or on a plain flow layout, and lays out the window so
    // that frames and cells exist when it returns.
    void make(Size size, std::shared_ptr<CollectionViewFlowLayout> flow = nullptr)
    {
        layout = flow ? flow : std::make_shared<CollectionViewFlowLayout>();
        cv = std::make_shared<CollectionView>(Rect({0, 0}, size), layout);
        // The identifier must be the one the source dequeues with.
        cv->registerClass<CollectionViewCell>("cell");
        cv->dataSource = source;
        cv->setCollectionDelegate(source);
        window->addSubview(cv);
        window->layoutIfNeeded();
    }
    std::vector<Rect> cellFrames(const Rect& r)
    {
        std::vector<Rect> frames;
        // Asks the layout itself rather than the view, so frames can be checked for items that
        // have no cell on screen. Other categories, such as decorations, are left out.
        for (auto& a : layout->layoutAttributesForElementsInRect(r)) {
            if (a.representedElementCategory == CollectionElementCategory::Cell)
                frames.push_back(a.frame);
        }
        return frames;
    }
    std::shared_ptr<Source> source = std::make_shared<Source>();
    std::shared_ptr<CollectionViewFlowLayout> layout;
    std::shared_ptr<CollectionView> cv;
};

// Snaps every resting place to a multiple of 100 points.
class SnappingLayout : public CollectionViewFlowLayout {
public:
    Point targetContentOffsetForProposedContentOffset(Point proposed, Point velocity) override
    {
        seenVelocity = velocity;
        // Rounds to the nearest multiple sideways and leaves y alone: 149 rests at 100, 151 at
        // 200.
        return {std::round(proposed.x / 100) * 100, proposed.y};
    }
    std::vector<CollectionViewLayoutAttributes> layoutAttributesForElementsInRect(const Rect& rect) const override
    {
        auto list = CollectionViewFlowLayout::layoutAttributesForElementsInRect(rect);
        CollectionViewLayoutAttributes decoration;
        decoration.representedElementCategory = CollectionElementCategory::DecorationView;
        decoration.representedElementKind = "shelf";
        // The decoration takes on whatever rectangle is asked for, so it is part of the answer to
        // every question.
        decoration.frame = rect;
        list.insert(list.begin(), decoration);
        return list;
    }
    Point seenVelocity;
};

} // namespace

TEST_F(CollectionViewTest, VerticalLinesSpreadFullRowsAndKeepTheLastRowAtMinimumSpacing)
{
    // The insets leave 260 points across. Four items with gaps of 10 need 230 and a fifth would
    // need 290, so the 60 points over make three gaps of 20. The last row keeps 10. The height is
    // 10 + 50 + 10 + 50 + 10 = 130.
    source->inset = EdgeInsets{10, 20, 10, 20};
    make({300, 400});
    std::vector<Rect> expected = {{20, 10, 50, 50}, {90, 10, 50, 50}, {160, 10, 50, 50}, {230, 10, 50, 50},
                                  {20, 70, 50, 50}, {80, 70, 50, 50}, {140, 70, 50, 50}};
    EXPECT_EQ(cellFrames(Rect(0, 0, 300, 400)), expected);
    EXPECT_EQ(cv->contentSize(), (Size{300, 130}));
    EXPECT_EQ(cv->visibleCells().size(), 7u);
    EXPECT_EQ(cv->cellForItemAtIndexPath({0, 5})->frame(), (Rect{80, 70, 50, 50}));
}

TEST_F(CollectionViewTest, HorizontalRowOfSquaresFromTheDelegateWithSectionInsets)
{
    auto flow = std::make_shared<CollectionViewFlowLayout>();
    flow->scrollDirection = ScrollDirection::Horizontal;
    source->counts = {4};
    source->sizes = {{80, 80}};
    // The insets leave 100 points of height, room for one item of 80, which is centred at 10 + 10
    // = 20. The width is 10 + 4 x 80 + 3 x 10 + 10 = 370.
    source->inset = EdgeInsets{10, 10, 10, 10};
    make({200, 120}, flow);
    std::vector<Rect> expected = {{10, 20, 80, 80}, {100, 20, 80, 80}, {190, 20, 80, 80}, {280, 20, 80, 80}};
    EXPECT_EQ(cellFrames(Rect(0, 0, 1000, 120)), expected) << "one item per column, centred across";
    EXPECT_EQ(cv->contentSize(), (Size{370, 120}));
    // The rectangle spans x 150 to 250 and so cuts the items at 100 to 180 and 190 to 270.
    EXPECT_EQ(cellFrames(Rect(150, 0, 100, 120)).size(), 2u) << "only the items meeting the rectangle";
}

TEST_F(CollectionViewTest, MixedSizesShareALineCentredAcrossItsHeight)
{
    source->counts = {3};
    // The tallest item gives the line its 80 points. The others are centred in it: (80 - 40) / 2 =
    // 20 and (80 - 20) / 2 = 30.
    source->sizes = {{40, 40}, {40, 80}, {40, 20}};
    make({200, 300});
    std::vector<Rect> expected = {{0, 20, 40, 40}, {50, 0, 40, 80}, {100, 30, 40, 20}};
    EXPECT_EQ(cellFrames(Rect(0, 0, 200, 300)), expected);
}

TEST_F(CollectionViewTest, AttributesInARectangleNameTheirCategoryInSectionOrder)
{
    // The snapping layout puts a decoration before the flow layout's items.
    source->counts = {2, 1};
    make({300, 400}, std::make_shared<SnappingLayout>());
    std::vector<std::pair<CollectionElementCategory, IndexPath>> seen;
    for (auto& a : layout->layoutAttributesForElementsInRect(Rect(0, 0, 300, 400)))
        seen.push_back({a.representedElementCategory, a.indexPath});
    using C = CollectionElementCategory;
    std::vector<std::pair<C, IndexPath>> expected
        = {{C::DecorationView, {0, 0}}, {C::Cell, {0, 0}}, {C::Cell, {0, 1}}, {C::Cell, {1, 0}}};
    EXPECT_EQ(seen, expected);
    // Its x is (300 - 50) / 2 = 125. Its y is 50 because the first section is one row high and has
    // no insets.
    EXPECT_EQ(layout->layoutAttributesForItemAtIndexPath({1, 0})->frame, (Rect{125, 50, 50, 50}))
        << "a section of one item centres it";
    EXPECT_EQ(cv->visibleCells().size(), 3u) << "decorations make no cells";
}

TEST_F(CollectionViewTest, ScrollingDoesNotAskForMetricsButAResizeDoes)
{
    source->counts = {40};
    make({300, 200});
    // Taken after the first layout, so the checks below count the readings made since then.
    int readings = layout->metricsReadings();
    cv->setContentOffset({0, 100});
    window->layoutIfNeeded();
    EXPECT_EQ(layout->metricsReadings(), readings);
    // Bounds of the same size at another origin are a scroll, and the frames of the items do not
    // depend on it.
    EXPECT_FALSE(layout->shouldInvalidateLayoutForBoundsChange(Rect(0, 300, 300, 200)));
    // The new width changes how many items fit a row, so the metrics are read once more; the
    // reload below costs one further reading though the size stays.
    cv->setFrame(Rect(0, 0, 200, 200));
    window->layoutIfNeeded();
    EXPECT_EQ(layout->metricsReadings(), readings + 1);
    cv->reloadData();
    window->layoutIfNeeded();
    EXPECT_EQ(layout->metricsReadings(), readings + 2);
}

TEST_F(CollectionViewTest, CellsLeavingTheViewAreReusedForNewItems)
{
    source->counts = {200};
    make({300, 200});
    std::size_t onScreen = cv->visibleCells().size();
    // Each step is half the view's height and is laid out by itself, so rows leave and enter again
    // and again on the way down.
    for (int y = 0; y <= 2000; y += 100) {
        cv->setContentOffset({0, static_cast<double>(y)});
        window->layoutIfNeeded();
    }
    std::size_t everMade = 0;
    // Counts the cells among all the subviews, since the view may hold others such as scroll
    // indicators.
    for (auto& sub : cv->subviews())
        everMade += dynamic_cast<CollectionViewCell*>(sub.get()) ? 1 : 0;
    // One row more than fits on screen is allowed, against the 200 cells a view without reuse
    // would make.
    EXPECT_LE(everMade, onScreen + 5);
    // Five items a row, 60 points a row: item 175 starts row 35 at y 2100.
    auto* cell = cv->cellForItemAtIndexPath({0, 175});
    ASSERT_NE(cell, nullptr);
    // A cell that served an earlier item must carry the number of its new one.
    EXPECT_EQ(cell->tag, 175);
}

TEST_F(CollectionViewTest, SelectingInCodeScrollsToTheItemAndATapTellsTheDelegate)
{
    source->counts = {60};
    make({300, 200});
    // The item's middle is at 480 + 25 = 505, and half the view's height less gives the offset
    // 405.
    cv->selectItemAtIndexPath({0, 41}, false, CollectionViewScrollPosition::CenteredVertically);
    window->layoutIfNeeded();
    // Item 41 is in row 8 (y = 480); centred in 200 points of height.
    EXPECT_EQ(cv->contentOffset(), (Point{0, 405}));
    // Stops the test here if the item has no cell, since the next line uses the pointer.
    ASSERT_NE(cv->cellForItemAtIndexPath({0, 41}), nullptr);
    EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 41})->isSelected());
    EXPECT_TRUE(source->selections.empty()) << "selection in code tells no one";

    // Five items share 300 points 12.5 apart: item 42 spans x 125 to 175 in the row at y 480,
    // which shows at 75 in the window.
    tap({150, 90});
    EXPECT_EQ(source->selections, (std::vector<IndexPath>{{0, 42}}));
    // The tap replaces the selection made in code: one item is selected at a time.
    EXPECT_EQ(cv->indexPathsForSelectedItems(), (std::vector<IndexPath>{{0, 42}}));
    EXPECT_FALSE(cv->cellForItemAtIndexPath({0, 41})->isSelected());
}

TEST_F(CollectionViewTest, TheLayoutChoosesWhereAFlickComesToRestAndDecorationsMakeNoCells)
{
    auto snapping = std::make_shared<SnappingLayout>();
    snapping->scrollDirection = ScrollDirection::Horizontal;
    source->counts = {50};
    make({300, 60}, snapping);
    // The view is one item high, so the items stand 60 points apart in a single row. Five end by
    // 290 and the sixth starts at 300, just outside.
    EXPECT_EQ(cv->visibleCells().size(), 5u);
    // The finger goes 120 points left, which moves the offset right and makes the velocity
    // positive.
    drag({250, 30}, {130, 30}, 4);
    EXPECT_GT(snapping->seenVelocity.x, 0);
    ASSERT_TRUE(source->delegateSaw.has_value());
    EXPECT_EQ(std::fmod(source->delegateSaw->x, 100.0), 0) << "the delegate hears the layout's answer";
    // Time for the flick to run out before the final offset is read.
    advance(3);
    EXPECT_EQ(std::fmod(cv->contentOffset().x, 100.0), 0);
    // With the check above this means 200 or more. The drag's own 120 points would round to 100,
    // so the flick's speed has to have carried the target further.
    EXPECT_GT(cv->contentOffset().x, 100);
    EXPECT_TRUE(source->selections.empty()) << "a drag selects nothing";
}
