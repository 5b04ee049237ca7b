// The palette picker on a headless window: the ring of the current colour, choosing a swatch,
// dismissal without a choice, the popover kept on phones, item metrics on bounds changes and the
// button's ring.

#include "palettes/VellPalettePickerButton.hpp"
#include "palettes/VellPalettePickerController.hpp"
#include "palettes/VellPalettePickerLayoutFlow.hpp"
#include "palettes/VellPalettePickerSwachCell.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "support/WindowDriver.hpp"

#include <gtest/gtest.h>

using palettes::VellPalettePickerButton;
using palettes::VellPalettePickerController;
using palettes::VellPalettePickerDataSource;
using palettes::VellPalettePickerDelegate;
using palettes::VellPalettePickerLayoutFlow;
using palettes::VellPalettePickerSwachCell;

namespace {

using foundation::Color;

// The index of a colour is also the row of its swatch. The six colours differ, so a match on
// colour identifies one row.
const std::vector<Color> palette = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 0, 1}, {0, 1, 1, 1}, {1, 0, 1, 1}};

// Hosts the button as the colouring screen does, and records what it hears.
class Host : public ui::ViewController, public VellPalettePickerDataSource, public VellPalettePickerDelegate {
public:
    std::vector<Color> paletteColors(VellPalettePickerController&) override { return palette; }
    void presentPicker(const std::shared_ptr<VellPalettePickerController>& picker) override
    {
        presentViewController(picker, false);
    }
    void didSelectColor(const Color& color) override
    {
        chosen.push_back(color);
        // Copying the button's colour during the call records the order of events: a button that
        // was coloured only after the delegate would still show the old colour here.
        buttonColourWhenTold = button->currentColor();
    }
    std::shared_ptr<VellPalettePickerButton> button;
    std::vector<Color> chosen;
    Color buttonColourWhenTold;
};

class PalettePickerTest : public ::testing::Test, protected test_support::WindowDriver {
protected:
    // The data source and the delegate are connected before any test opens the picker, since the
    // colours are asked from the host. The starting colour palette[2] is the one the tests expect
    // to find ringed in row 2.
    void SetUp() override
    {
        dispatch::MainQueue::markMainThread();
        openWindow(390, 844);
        host = std::make_shared<Host>();
        ui::ViewController::setRootViewController(*window, host);
        host->button = std::make_shared<VellPalettePickerButton>(foundation::Rect(300, 400, 64, 64));
        host->view()->addSubview(host->button);
        host->button->controller->dataSource = host;
        host->button->controller->delegate = host;
        host->button->setCurrentColor(palette[2]);
        advance(0.5);
    }
    void TearDown() override
    {
        // Time runs on before the root controller is taken away, so that work still under way can
        // end while the host is in place.
        advance(1);
        ui::ViewController::setRootViewController(*window, nullptr);
    }
    void tapAt(foundation::Point p) { tap(p, 0.6); }
    // A null target view means window coordinates. The centre of the 64 point button is (32, 32)
    // in its own space, which is (332, 432) in a window whose root view starts at the origin.
    void openPicker() { tapAt(host->button->convertPointToView(host->button->bounds().center(), nullptr)); }
    // The picker has to be open, as the cell is looked up in its collection view. A null result
    // stays null through the cast, and the cast does not check the type. The pointer is borrowed,
    // so fetch it again after the picker has been reopened.
    VellPalettePickerSwachCell* swatch(int row)
    {
        auto* cell = host->button->controller->collectionView->cellForItemAtIndexPath(ui::IndexPath::forItem(row, 0));
        return static_cast<VellPalettePickerSwachCell*>(cell);
    }

    std::shared_ptr<Host> host;
};

TEST_F(PalettePickerTest, OpensAsAPopoverEvenOnAPhoneWithTheCurrentColourRinged)
{
    openPicker();
    auto& picker = *host->button->controller;
    ASSERT_EQ(host->presentedViewController(), &picker);
    ASSERT_NE(picker.presentationController(), nullptr);
    // The style in effect is checked, not the requested one, because a popover on a narrow window
    // may be adapted to another style.
    EXPECT_EQ(picker.presentationController()->styleInEffect(), ui::ModalPresentationStyle::Popover);
    EXPECT_EQ(picker.preferredContentSize, (foundation::Size{295, 295}));
    for (int row = 0; row < int(palette.size()); ++row) {
        ASSERT_NE(swatch(row), nullptr) << row;
        EXPECT_EQ(swatch(row)->color, palette[row]);
        // Only row 2 may show its ring, so the hidden flag has to be true in the other five rows.
        EXPECT_EQ(swatch(row)->circleLayer->isHidden(), row != 2) << row;
    }
}

TEST_F(PalettePickerTest, AChosenSwatchColoursTheButtonBeforeTheDelegateHearsAndIsRingedNextTime)
{
    openPicker();
    // The rectangle is taken in window coordinates while the picker is still up, because the tap
    // that follows dismisses it.
    foundation::Rect cell = swatch(4)->convertRectToView(swatch(4)->bounds(), nullptr);
    tapAt(cell.center());
    ASSERT_EQ(host->chosen, std::vector<Color>{palette[4]});
    EXPECT_EQ(host->buttonColourWhenTold, palette[4]);
    EXPECT_EQ(host->button->backgroundColor(), palette[4]);
    EXPECT_EQ(host->presentedViewController(), nullptr);

    // Opening the picker again must move the ring from row 2 to row 4, which shows that the choice
    // is read anew and not kept from the first opening.
    openPicker();
    EXPECT_FALSE(swatch(4)->circleLayer->isHidden());
    EXPECT_TRUE(swatch(2)->circleLayer->isHidden());
}

TEST_F(PalettePickerTest, ATapOutsideClosesThePickerAndChangesNothing)
{
    openPicker();
    // This point is far from the button at (300, 400) and outside the popover, so the tap
    // dismisses the picker without reaching a swatch.
    tapAt({20, 20});
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_TRUE(host->chosen.empty());
    EXPECT_EQ(host->button->currentColor(), palette[2]);
}

TEST_F(PalettePickerTest, OnlyAChangeOfSizeAsksForNewItemMetrics)
{
    openPicker();
    // The cast is unchecked and relies on the picker having installed this layout class.
    auto& layout
        = static_cast<VellPalettePickerLayoutFlow&>(*host->button->controller->collectionView->collectionViewLayout());
    foundation::Rect bounds = host->button->controller->collectionView->bounds();
    struct Case {
        foundation::Rect to;
        bool asks;
    };
    // Moving the bounds by 40 points is what scrolling does: the size stays, so the item metrics
    // stay valid. The other two cases change one dimension each, to show that either is enough.
    for (const Case& c : {Case{bounds.offsetBy(0, 40), false}, Case{{0, 0, bounds.width() + 10, bounds.height()}, true},
                          Case{{0, 0, bounds.width(), bounds.height() - 10}, true}}) {
        // This asks for the context without applying the new bounds, so the cases do not affect
        // one another.
        auto context = layout.invalidationContextForBoundsChange(c.to);
        auto* flow = dynamic_cast<ui::CollectionViewFlowLayoutInvalidationContext*>(context.get());
        ASSERT_NE(flow, nullptr);
        EXPECT_EQ(flow->invalidateFlowLayoutDelegateMetrics, c.asks);
    }
}

TEST_F(PalettePickerTest, AShortLastRowKeepsTheColumnsOfTheRowsAbove)
{
    openPicker();
    // Counts the swatches whose top edge equals that of swatch 0. Reaching the palette's size
    // would mean a single row, leaving nothing to compare, and the assertion below stops the test
    // then.
    int perRow = 1;
    while (perRow < int(palette.size()) && swatch(perRow)->frame().minY() == swatch(0)->frame().minY())
        ++perRow;
    ASSERT_LT(perRow, int(palette.size())) << "the six colours need a second, shorter row";
    for (int row = perRow; row < int(palette.size()); ++row) {
        // If four swatches fitted in a row, rows 4 and 5 would be compared with columns 0 and 1. A
        // last row that was centred or spread out would fail here.
        EXPECT_DOUBLE_EQ(swatch(row)->frame().minX(), swatch(row % perRow)->frame().minX()) << row;
        EXPECT_GT(swatch(row)->frame().minY(), swatch(0)->frame().minY()) << row;
    }
}

// The button is 64 points wide, so the disc has radius 32, and a ring two points outside it is 64
// + 2 + 2 = 68 wide around the same centre.
TEST_F(PalettePickerTest, TheButtonIsADiscWithARingTwoPointsOutside)
{
    host->button->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(host->button->layer().cornerRadius(), 32);
    foundation::Rect ring = host->button->circleLayer->path().boundingBox();
    EXPECT_NEAR(ring.width(), 68, 1e-6);
    EXPECT_NEAR(ring.midX(), 32, 1e-6);
    EXPECT_EQ(host->button->circleLayer->strokeColor(), Color::black());
    ui::TraitCollection dark;
    dark.userInterfaceStyle = ui::UserInterfaceStyle::Dark;
    // The ring colour has to follow the new traits at once, as no layout or time step is run
    // before the check.
    window->setTraits(dark);
    EXPECT_EQ(host->button->circleLayer->strokeColor(), Color::whiteColor());
}

} // namespace
