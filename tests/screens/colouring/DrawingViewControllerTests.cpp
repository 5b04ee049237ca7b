// The colouring screen on the headless window: what it opens with, fills and clearing through
// taps, brush strokes, black, the zoom limits, and what is saved when the child leaves.

#include "ColouringTestSupport.hpp"

#include "engine/DrawingManager.hpp"
#include "engine/PixelKernels.hpp"
#include "platform/ui/controllers/StoreReviewController.hpp"
#include "screens/colouring/PaletteList.hpp"
#include "screens/colouring/ToolButton.hpp"
#include "settings/SettingsManager.hpp"

#include <gmock/gmock.h>

using namespace colouring_test;

namespace {

// Drives the colouring screen through taps, touches, keys and direct calls, then reads the result
// from the picture's pixels, the undo history, the scroll view's scales and the saved files. A
// test opens a picture, chooses a tool or colour, touches the canvas and settles before it looks
// at pixels. The drawing manager and the undo history are shared objects, reached both by the
// screen and by the tests. Most fills use a small picture whose black line parts a left region
// from a right one, so paint that crosses the line shows up at once.
constexpr std::uint32_t white = 0xFFFFFFFF, black = 0xFF000000;
// Colour 11 as the fill packs it. Its blue, 0.968627 x 255 = 246.99..., truncates to F6.
const std::uint32_t colourEleven = colouring::palette_list::initialColor().packedARGB();

// Adds to the base fixture what the saving tests need. The review request and its counter live
// outside the fixture, so without the resets in SetUp a save in one test would change the count
// seen by the next.
class DrawingScreenTest : public ColouringTest {
protected:
    void SetUp() override
    {
        ColouringTest::SetUp();
        settings::resetReviewRequest();
        ui::StoreReviewController::resetCount();
    }
    bool saved(const std::string& name) const { return foundation::FileSystem::exists(documents + "/" + name); }
    // Goes back as the button would, then gives the screen a second to leave. The tests look at
    // the navigation stack and the files only after that wait.
    void pressBack()
    {
        screen->backToGallery(nullptr);
        settle(1.0);
    }
};

TEST_F(DrawingScreenTest, OpensWithTheBrushColourElevenAndTheFirstPictureAsTheOnlySnapshot)
{
    open();
    ASSERT_TRUE(screen->drawingView->isPrepared());
    EXPECT_FALSE(screen->contentView->isHidden());
    EXPECT_EQ(engine::DrawingManager::shared().selectedTool(), engine::DrawingTools::Pen);
    EXPECT_EQ(screen->drawingView->tool(), engine::DrawingTools::Pen);
    EXPECT_EQ(engine::DrawingManager::shared().selectedColor(), colouring::palette_list::initialColor());
    EXPECT_EQ(screen->pickerButton.lock()->currentColor(), colouring::palette_list::initialColor());
    auto& history = engine::DrawingUndoManager::shared();
    EXPECT_EQ(history.snapshots().size(), 1u);
    EXPECT_EQ(history.undoIndex(), 0);
    // With a single snapshot there is nothing before or after it, so both calls must leave the
    // index at 0 and the picture white.
    screen->undo();
    screen->redo();
    EXPECT_EQ(history.undoIndex(), 0);
    EXPECT_EQ(pixel(5, 5), white);
}

TEST_F(DrawingScreenTest, FillTapsPaintThenClearAndTheBrushIgnoresThem)
{
    open();
    tapPixel(5, 5); // the brush is chosen: a tap is a dot of paint, not a fill
    // The far corner of the left region, read before the right region is filled. Comparing it
    // afterwards shows that the fill did not pass the line, whatever the dot left there.
    const std::uint32_t afterDot = pixel(0, 29);
    screen->didTapFill();
    tapPixel(30, 5);
    EXPECT_EQ(pixel(30, 5), colourEleven);
    EXPECT_EQ(pixel(39, 29), colourEleven);
    EXPECT_EQ(pixel(20, 5), black);
    EXPECT_EQ(pixel(0, 29), afterDot); // the other region is untouched
    // Tapping a region that already has the chosen colour turns it white again. The clearing is a
    // change of its own in the history, which is why four snapshots are counted and not three.
    tapPixel(30, 5);
    EXPECT_EQ(pixel(39, 29), white);
    EXPECT_EQ(engine::DrawingUndoManager::shared().snapshots().size(), 4u); // first, dot, fill, clear
}

// The stroke runs along row 15 from column 5 to column 35, over the black line at columns 20 and
// 21. Only the region under the first touch may take paint: column 5 is coloured, column 35 stays
// white and the line stays black. The whole stroke is one step, so the history grows from one
// snapshot to two.
TEST_F(DrawingScreenTest, ABrushStrokeAcrossTheLineStaysInTheRegionWhereItBegan)
{
    open();
    auto& canvas = *screen->drawingView;
    // Turns picture pixels into a window point by scaling them to the canvas bounds first. The
    // touches therefore land on the same pixels whatever size the canvas is shown at.
    auto at = [&](double px, double py) {
        return canvas.convertPointToView(
            {px * canvas.bounds().width() / artWidth, py * canvas.bounds().height() / artHeight}, nullptr);
    };
    window->touchesBegan({{90, at(5, 15)}}, dispatch::Clock::now());
    // The same touch number, 90, joins these moves to the first touch as one stroke. One move for
    // each column means the finger really passes over the line and does not jump it.
    for (int x = 6; x <= 35; ++x)
        window->touchesMoved({{90, at(x, 15)}}, dispatch::Clock::now());
    window->touchesEnded({{90, at(35, 15)}}, dispatch::Clock::now());
    settle();
    EXPECT_EQ(colourEleven, 0xFF5D11F6u);
    EXPECT_EQ(pixel(5, 15), colourEleven);
    EXPECT_EQ(pixel(35, 15), white);
    EXPECT_EQ(pixel(21, 15), black);
    EXPECT_EQ(engine::DrawingUndoManager::shared().snapshots().size(), 2u);
}

TEST_F(DrawingScreenTest, TheCurrentToolLooksChosenFromTheStartAndWearsTheColourItPaintsWith)
{
    open();
    auto brush = screen->paintBrus.lock(), fill = screen->paintBucket.lock();
    const auto enlarged = foundation::AffineTransform::scale(1.2, 1.2);
    EXPECT_TRUE(brush->isSelected());
    EXPECT_EQ(brush->transform(), enlarged);
    EXPECT_FALSE(fill->isSelected());
    EXPECT_TRUE(fill->transform().isIdentity());
    EXPECT_EQ(brush->tintColor(), colouring::palette_list::initialColor());
    EXPECT_EQ(fill->tintColor(), colouring::palette_list::initialColor());

    screen->didTapFill();
    // The enlarged look is checked half a second after the tap, while the opening checks above
    // need no such wait.
    settle(0.5);
    EXPECT_FALSE(brush->isSelected());
    EXPECT_TRUE(brush->transform().isIdentity());
    EXPECT_TRUE(fill->isSelected());
    EXPECT_EQ(fill->transform(), enlarged);
}

// The chosen tool tapped again opens its row of kinds (another tool's tap closes it); a kind
// chosen there becomes the tool's, closes the row, chooses the tool and shows as its badge in
// the chosen colour, and the plain kind takes the badge away again.
TEST_F(DrawingScreenTest, TheChosenToolTappedAgainOpensItsKindsAndTheChosenKindIsItsBadge)
{
    open();
    auto& drawing = engine::DrawingManager::shared();
    const auto fills = screen->fillKindRow(), brushes = screen->brushKindRow();
    auto bucket = std::dynamic_pointer_cast<colouring::ToolButton>(screen->paintBucket.lock());
    auto brush = std::dynamic_pointer_cast<colouring::ToolButton>(screen->paintBrus.lock());
    ASSERT_TRUE(fills && brushes && bucket && brush);
    EXPECT_TRUE(fills->isHidden() && brushes->isHidden());
    EXPECT_EQ(fills->buttons().size(), engine::allFillKinds.size());

    screen->didTappen(); // the brush is already the tool
    EXPECT_FALSE(brushes->isHidden());
    screen->didTapFill(); // another tool: chosen, and the row closes
    EXPECT_TRUE(brushes->isHidden() && fills->isHidden());
    screen->didTapFill();
    EXPECT_FALSE(fills->isHidden());
    EXPECT_EQ(fills->superview(), screen->view());

    // The row's buttons stand in the order of the enum's values, so a kind's number is also its
    // button's index and the row's selected index.
    fills->buttons()[std::size_t(engine::FillKind::Hearts)]->sendActions(ui::ControlEvent::TouchUpInside);
    EXPECT_TRUE(fills->isHidden());
    EXPECT_EQ(drawing.selectedFillKind(), engine::FillKind::Hearts);
    EXPECT_EQ(screen->drawingView->fillKind, engine::FillKind::Hearts);
    EXPECT_EQ(fills->selectedIndex(), std::size_t(engine::FillKind::Hearts));
    ASSERT_TRUE(bucket->badge());
    EXPECT_EQ(bucket->badge()->image(), fills->buttons()[std::size_t(engine::FillKind::Hearts)]->image());

    const foundation::Color green(0.2, 0.7, 0.3, 1);
    screen->didSelectColor(green);
    EXPECT_EQ(bucket->badge()->tintColor(), green);
    // The row is hidden at this point, yet its buttons must follow the new colour too, or it would
    // open next time in the old one.
    EXPECT_EQ(fills->buttons()[1]->tintColor(), green);

    screen->chooseBrushKind(engine::BrushKind::Rainbow); // from the fill: the brush becomes the tool
    EXPECT_EQ(screen->drawingView->tool(), engine::DrawingTools::Pen);
    EXPECT_EQ(screen->drawingView->brushKind, engine::BrushKind::Rainbow);
    EXPECT_TRUE(brush->badge());
    // The brush is the tool here, so this call has two effects to check: the fill becomes the
    // tool, and the hearts badge goes because the kind is now plain.
    screen->chooseFillKind(engine::FillKind::Plain);
    EXPECT_EQ(screen->drawingView->tool(), engine::DrawingTools::Fill);
    EXPECT_FALSE(bucket->badge());
}

// The buttons show the pure black that was chosen, but the paint is 0xFF111111. The picture's
// lines are 0xFF000000, so a region filled with black still differs from the line around it.
TEST_F(DrawingScreenTest, PureBlackTintsTheToolsButPaintsDarkGrey)
{
    open();
    screen->didSelectColor(foundation::Color::black());
    EXPECT_EQ(screen->paintBrus.lock()->tintColor(), foundation::Color::black());
    EXPECT_EQ(screen->paintBucket.lock()->tintColor(), foundation::Color::black());
    screen->didTapFill();
    tapPixel(5, 5);
    EXPECT_EQ(pixel(5, 5), 0xFF111111u);
}

TEST_F(DrawingScreenTest, BackSavesAColouredPictureAsksForReviewOnceAndReturns)
{
    open();
    screen->didTapFill();
    tapPixel(5, 5);
    pressBack();
    EXPECT_TRUE(saved("T0.png"));
    EXPECT_TRUE(saved("T0thumb.png"));
    // The claim can be made once until it is reset. False here means that leaving the screen has
    // already used it.
    EXPECT_FALSE(settings::claimReviewRequest()) << "the review was asked for";
    EXPECT_EQ(ui::StoreReviewController::requestCount(), 1);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    auto picture = graphics::Image::fromFile(documents + "/T0.png");
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->pixelWidth(), artWidth);
    // The shift and mask take out the red byte. Colour 11 has 0x5D, or 93, and anything from 85 to
    // 101 passes, while the 255 of an unpainted white pixel would fail.
    EXPECT_NEAR(double((picture->pixel(5, 5) >> 16) & 0xFF), 0x5D, 8);

    open(); // a second save in the same run asks nobody
    screen->didTapFill();
    tapPixel(30, 5);
    pressBack();
    EXPECT_EQ(ui::StoreReviewController::requestCount(), 1);
}

// The fill and its clearing are both in the history, yet no colour is left. Whether to save must
// therefore depend on what the picture holds, not on whether something was done to it.
TEST_F(DrawingScreenTest, APictureWithoutColourIsNotSavedWhicheverWayItIsLeft)
{
    open();
    screen->didTapFill();
    tapPixel(5, 5);
    tapPixel(5, 5); // cleared again
    foundation::NotificationCenter::defaultCenter().post("applicationWillTerminateNotification");
    pressBack();
    EXPECT_FALSE(saved("T0.png"));
    EXPECT_FALSE(saved("T0thumb.png"));
    EXPECT_EQ(ui::StoreReviewController::requestCount(), 0);
}

TEST_F(DrawingScreenTest, TerminatingWithAColouredPictureOpenSavesIt)
{
    open();
    screen->didTapFill();
    tapPixel(30, 5);
    // There is no settle after the notification: the files must exist by the time the post
    // returns, since a closing application gives no later turn.
    foundation::NotificationCenter::defaultCenter().post("applicationWillTerminateNotification");
    EXPECT_TRUE(saved("T0.png"));
    EXPECT_TRUE(saved("T0thumb.png"));
}

TEST_F(DrawingScreenTest, AChangeLeftAloneForTwoSecondsIsSavedAndEachNewChangeRestartsTheWait)
{
    open();
    screen->didTapFill();
    tapPixel(5, 5);
    settle(1.0);
    // The second tap comes about one second in. At about two seconds the first tap's wait would
    // have ended, so a file then would mean it was not restarted; at about three seconds the
    // second tap's own wait is over and the file must be there.
    tapPixel(30, 5); // before the first change's two seconds are up
    settle(1.0);
    EXPECT_FALSE(saved("T0.png")) << "the first change's timer was overtaken by the second";
    settle(1.0);
    ASSERT_TRUE(saved("T0.png"));
    EXPECT_TRUE(saved("T0thumb.png"));
    EXPECT_NEAR(double((graphics::Image::fromFile(documents + "/T0.png")->pixel(30, 5) >> 16) & 0xFF), 0x5D, 8);
    EXPECT_EQ(ui::StoreReviewController::requestCount(), 0) << "only going back asks for a review";

    screen->undo(); // an undo is a change too
    settle(2.5);
    // The undo took away the fill on the right, so the file must have been written again with
    // white there: red is back at 0xFF, where 0x5D was read before.
    EXPECT_NEAR(double((graphics::Image::fromFile(documents + "/T0.png")->pixel(30, 5) >> 16) & 0xFF), 0xFF, 8);
}

TEST_F(DrawingScreenTest, AWidePictureFitsTheZoomViewAndIsCentred)
{
    // The tablet's controls stand in a column of 112 points at each side: the picture fits the
    // 500 x 500 points between them.
    windowWidth = 724;
    windowHeight = 500;
    window = std::make_shared<ui::Window>(foundation::Rect(0, 0, windowWidth, windowHeight), 1);
    // At the fit of 0.5 the picture is 500 points wide and 400 high. The 100 points left over in
    // height are shared as 50 above and 50 below, and across, (724 - 500) / 2 gives the 112 of the
    // leading side.
    open(1);
    auto scroll = screen->scrollView.lock();
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 0.5);
    EXPECT_DOUBLE_EQ(scroll->minimumZoomScale(), 0.25);
    EXPECT_DOUBLE_EQ(scroll->maximumZoomScale(), 6.0);
    EXPECT_DOUBLE_EQ(screen->contentViewTop->constant(), 50);
    EXPECT_DOUBLE_EQ(screen->contentViewBottom->constant(), 50);
    EXPECT_DOUBLE_EQ(screen->contentViewLeading->constant(), 112);

    scroll->setZoomScale(3.0);
    screen->view()->setNeedsLayout();
    settle();
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 3.0); // a later layout keeps the child's zoom
    EXPECT_DOUBLE_EQ(scroll->minimumZoomScale(), 0.5);
}

// The picture is 1000 x 800 points at scale 1, and the fit is the smaller of (width - 224) / 1000
// and height / 800. For 800 x 1000 that is 576 / 1000 = 0.576 against 1.25, so the width decides;
// for 1900 x 500 it is 1.676 against 0.625, so the height does. A picture at twice the fit must
// stay at twice the new fit after a resize.
TEST_F(DrawingScreenTest, AResizedWindowRefitsThePictureClearOfTheControlsAndKeepsTheZoomRelativeToTheFit)
{
    windowWidth = 724;
    windowHeight = 500;
    window = std::make_shared<ui::Window>(foundation::Rect(0, 0, windowWidth, windowHeight), 1);
    open(1);
    auto scroll = screen->scrollView.lock();
    ASSERT_DOUBLE_EQ(scroll->zoomScale(), 0.5);
    auto onScreen = [](const ui::View& v) { return v.convertRectToView(v.bounds(), nullptr); };
    const struct {
        foundation::Size size;
        double fit;
    } sizes[] = {
        {{1474, 1000}, 1.25}, // larger both ways
        {{800, 1000}, 0.576}, // tall and narrow: the columns, not the height, bound the picture
        {{1900, 500}, 0.625}, // short and wide: the height does
        {{724, 500}, 0.5},
    };
    for (double relative : {1.0, 2.0}) {
        // The list of sizes ends with 724 x 500, so the second round starts from a fit of 0.5
        // again. Another last size would make this scale wrong.
        scroll->setZoomScale(0.5 * relative);
        settle();
        for (const auto& c : sizes) {
            window->resize(c.size);
            settle();
            SCOPED_TRACE(std::to_string(c.size.width) + "x" + std::to_string(c.size.height) + " at "
                         + std::to_string(relative) + " x the fit");
            EXPECT_NEAR(scroll->zoomScale(), c.fit * relative, 1e-9);
            // At twice the fit the picture is larger than the space between the controls, so the
            // checks that it stays inside the window and clear of them hold only at the fit
            // itself.
            if (relative != 1)
                continue;
            const foundation::Rect picture = onScreen(*screen->drawingView);
            EXPECT_TRUE(window->bounds().contains(picture.origin));
            EXPECT_LE(picture.maxX(), window->bounds().maxX());
            EXPECT_LE(picture.maxY(), window->bounds().maxY());
            for (const auto& control : {screen->undoBtn.lock(), screen->redoBtn.lock(), screen->backButton.lock()})
                EXPECT_TRUE(onScreen(*control).intersection(picture).isEmpty());
            EXPECT_TRUE(onScreen(*screen->drawingToolBarView.lock()).intersection(picture).isEmpty());
            EXPECT_TRUE(onScreen(*screen->pickerButton.lock()).intersection(picture).isEmpty());
        }
    }
}

TEST_F(DrawingScreenTest, AResizedWindowKeepsThePartOfAZoomedPictureInTheMiddleOfTheView)
{
    windowWidth = 724;
    windowHeight = 500;
    window = std::make_shared<ui::Window>(foundation::Rect(0, 0, windowWidth, windowHeight), 1);
    open(1);
    auto scroll = screen->scrollView.lock();
    // Zoomed in well past the fit and panned off the picture's centre.
    scroll->setZoomScale(1.5);
    settle();
    scroll->setContentOffset(scroll->contentOffset() + foundation::Point{60, -40});
    settle();
    // The middle of the visible part, in the content view's own coordinates. Those do not change
    // with the zoom, so the same point can be compared at every window size, and always with the
    // first reading, so that small shifts cannot add up unnoticed.
    auto middle = [&] {
        const foundation::Rect b = scroll->bounds();
        return screen->contentView->convertPointFromView(b.origin + foundation::Point{b.width() / 2, b.height() / 2},
                                                         scroll.get());
    };
    const foundation::Point before = middle();
    for (const foundation::Size size : {foundation::Size{1474, 1000}, foundation::Size{800, 1000},
                                        foundation::Size{1000, 600}, foundation::Size{724, 500}}) {
        SCOPED_TRACE(std::to_string(size.width) + "x" + std::to_string(size.height));
        window->resize(size);
        settle();
        const foundation::Point after = middle();
        EXPECT_NEAR(after.x, before.x, 1);
        EXPECT_NEAR(after.y, before.y, 1);
    }
}

} // namespace

TEST_F(DrawingScreenTest, ShortcutsUndoRedoAndGoBackButWaitForTheFingers)
{
    open();
    screen->didTapFill();
    tapPixel(5, 5);
    auto key = [&](const char* name, bool ctrl, bool shift = false) { return window->handleKey({name, ctrl, shift}); };
    struct Step {
        const char* name;
        bool ctrl, shift;
        std::uint32_t after;
    };
    // The steps build on each other from a filled region: undo, redo with Y, undo, then redo with
    // Shift and Z. Changing their order would change the expected colours.
    for (const Step& s : {Step{"z", true, false, white}, Step{"y", true, false, colourEleven},
                          Step{"z", true, false, white}, Step{"z", true, true, colourEleven}}) {
        SCOPED_TRACE(std::string(s.ctrl ? "ctrl+" : "") + (s.shift ? "shift+" : "") + s.name);
        EXPECT_TRUE(key(s.name, s.ctrl, s.shift));
        settle();
        EXPECT_EQ(pixel(5, 5), s.after);
    }
    EXPECT_FALSE(key("z", false)) << "a plain Z does nothing";

    // A shortcut in the middle of a touch is dropped.
    foundation::Point p = screen->drawingView->convertPointToView({10, 10}, nullptr);
    window->touchesBegan({{500, p}}, dispatch::Clock::now());
    EXPECT_FALSE(key("z", true));
    // The touch is cancelled, not ended, so it is no tap and fills or clears nothing. The pixel
    // below then tells only whether the shortcut got through.
    window->touchesCancelled({{500, p}}, dispatch::Clock::now());
    settle();
    EXPECT_EQ(pixel(5, 5), colourEleven);

    EXPECT_TRUE(key("escape", false));
    EXPECT_TRUE(key("escape", false)) << "a second Escape while leaving is taken and does nothing";
    settle(1.0);
    EXPECT_EQ(nav->viewControllers().size(), 1u);
    EXPECT_TRUE(saved("T0.png"));
}

// The first finger may already have painted when the second comes down, and all of it must go:
// from the picture, from the layer on screen and from the history. The first finger lifts last and
// must not leave a dot either.
TEST_F(DrawingScreenTest, AStrokeThatTurnsIntoATwoFingerGestureLeavesNothing)
{
    struct Case {
        const char* name;
        int movesFirst; // moves of the first finger before the second comes down
    };
    for (const Case& c : {Case{"a second finger while the first rests (a two-finger tap)", 0},
                          Case{"a second finger after a stroke long enough to be merged twice", 250}}) {
        SCOPED_TRACE(c.name);
        open();
        auto& canvas = *screen->drawingView;
        auto at = [&](double px, double py) {
            return canvas.convertPointToView(
                {px * canvas.bounds().width() / artWidth, py * canvas.bounds().height() / artHeight}, nullptr);
        };
        window->touchesBegan({{1, at(5, 15)}}, dispatch::Clock::now());
        // The remainders keep the finger within columns 2 to 16 and rows 5 to 24, so the long
        // stroke stays left of the line and really paints there.
        for (int i = 1; i <= c.movesFirst; ++i)
            window->touchesMoved({{1, at(2 + i % 15, 5 + i % 20)}}, dispatch::Clock::now());
        window->touchesBegan({{2, at(30, 15)}}, dispatch::Clock::now());
        window->touchesEnded({{2, at(30, 15)}}, dispatch::Clock::now());
        window->touchesEnded({{1, at(6, 16)}}, dispatch::Clock::now());
        settle();
        EXPECT_FALSE(screen->drawingView->hasColouring());
        EXPECT_EQ(pixel(5, 15), white);
        EXPECT_EQ(canvas.layer().contents()->pixel(5, 15), white) << "the screen shows it too";
        EXPECT_EQ(engine::DrawingUndoManager::shared().snapshots().size(), 1u);
        pressBack();
        EXPECT_FALSE(saved("T0.png"));
    }
}
