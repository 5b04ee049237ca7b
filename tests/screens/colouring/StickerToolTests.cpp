// The sticker tool on the headless window: its button and page, a sticker shown under the
// finger and placed when it lifts as one change of the picture, and two fingers that scale and
// turn it without zooming, scrolling or swiping an undo.

#include "ColouringTestSupport.hpp"

#include "platform/ui/collection/IndexPath.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/GestureRecognizer.hpp"
#include "screens/colouring/StickerBook.hpp"
#include "screens/colouring/StickerPickerController.hpp"
#include "settings/SettingsManager.hpp"

#include <algorithm>
#include <cmath>

using namespace colouring_test;

namespace {

constexpr std::uint32_t white = 0xFFFFFFFF;

class StickerToolTest : public ColouringTest {
protected:
    // A window point over picture pixel (px, py) of the 40 x 30 picture.
    foundation::Point at(double px, double py) const
    {
        auto& canvas = *screen->drawingView;
        return canvas.convertPointToView(
            {px * canvas.bounds().width() / artWidth, py * canvas.bounds().height() / artHeight}, nullptr);
    }
    std::size_t snapshots() const { return engine::DrawingUndoManager::shared().snapshots().size(); }
    // The sticker page the sticker button opened, or nullptr.
    colouring::StickerPickerController* page() const
    {
        // A screen inside a navigation stack presents through the stack.
        for (ui::ViewController* presenter :
             {static_cast<ui::ViewController*>(screen.get()), static_cast<ui::ViewController*>(nav.get())}) {
            if (auto* shown = dynamic_cast<colouring::StickerPickerController*>(presenter->presentedViewController()))
                return shown;
        }
        return nullptr;
    }
};

} // namespace

TEST_F(StickerToolTest, TheButtonOpensThePageAndShowsTheStickerChosenThere)
{
    open();
    auto button = screen->stickerButton.lock();
    ASSERT_TRUE(button);
    EXPECT_EQ(button->image(), colouring::StickerBook::image(0));
    EXPECT_FALSE(button->isSelected());

    screen->didTapSticker();
    settle(0.5);
    EXPECT_EQ(screen->drawingView->tool(), engine::DrawingTools::Sticker);
    EXPECT_TRUE(button->isSelected());
    EXPECT_FALSE(screen->paintBrus.lock()->isSelected());
    ASSERT_TRUE(page());
    EXPECT_EQ(page()->collectionViewNumberOfItemsInSection(*page()->collectionView, 0),
              int(colouring::StickerBook::names().size()));

    page()->collectionViewDidSelectItemAtIndexPath(*page()->collectionView, ui::IndexPath::forItem(3, 0));
    settle(0.5);
    EXPECT_FALSE(page());
    EXPECT_EQ(screen->chosenSticker(), 3u);
    EXPECT_EQ(button->image(), colouring::StickerBook::image(3));
    EXPECT_EQ(screen->drawingView->sticker, colouring::StickerBook::image(3));
}

// While the finger is down the sticker is only shown, where the finger has taken it; lifting
// stamps it into the picture as one undo step, which undo and redo take out and put back.
TEST_F(StickerToolTest, AStickerFollowsTheFingerAndIsPlacedWhenItLifts)
{
    open();
    screen->didTapSticker();
    settle(0.5);
    page()->collectionViewDidSelectItemAtIndexPath(*page()->collectionView, ui::IndexPath::forItem(2, 0));
    settle(0.5);
    const std::uint32_t colour = stickerColour(2);
    auto& view = *screen->drawingView;

    window->touchesBegan({{1, at(8, 15)}}, dispatch::Clock::now());
    window->touchesMoved({{1, at(10, 12)}}, dispatch::Clock::now());
    settle(0.05);
    EXPECT_TRUE(view.isPlacingSticker());
    EXPECT_FALSE(view.stickerLayer().isHidden());
    // A fifth of the picture's shorter side (30 points), centred under the finger.
    EXPECT_NEAR(view.stickerLayer().bounds().width(), 6, 1e-9);
    EXPECT_NEAR(view.stickerLayer().position().x, 10, 1e-9);
    EXPECT_NEAR(view.stickerLayer().position().y, 12, 1e-9);
    EXPECT_EQ(pixel(10, 12), white) << "nothing is painted before the finger lifts";
    EXPECT_EQ(snapshots(), 1u);

    window->touchesEnded({{1, at(10, 12)}}, dispatch::Clock::now());
    settle();
    EXPECT_FALSE(view.isPlacingSticker());
    EXPECT_TRUE(view.stickerLayer().isHidden());
    // The 6-pixel square covers 7 to 12 whole, and no more than a pixel of blend beyond.
    for (auto [x, y] : {std::pair{8, 10}, {11, 13}, {10, 12}})
        EXPECT_EQ(pixel(x, y), colour) << x << "," << y;
    for (auto [x, y] : {std::pair{5, 12}, {14, 12}, {10, 8}, {10, 16}})
        EXPECT_EQ(pixel(x, y), white) << x << "," << y;
    EXPECT_EQ(view.layer().contents()->pixel(10, 12), colour) << "the screen shows it too";
    EXPECT_EQ(snapshots(), 2u);

    screen->undo();
    settle();
    EXPECT_EQ(pixel(10, 12), white);
    screen->redo();
    settle();
    EXPECT_EQ(pixel(10, 12), colour);
}

// Two fingers on a sticker before lifting scale and turn it. Neither a pinch nor a two-finger
// swipe zooms, scrolls, paints or undoes meanwhile (undo swipes on), and the zoom view's
// gestures work again afterwards.
TEST_F(StickerToolTest, TwoFingersOnAStickerScaleItAndNeverZoomScrollOrUndo)
{
    settings::SettingsManager::shared().undoSwipe = true;
    struct Case {
        const char* name;
        // The second finger's start and end, and the first finger's end, in picture pixels.
        foundation::Point secondFrom, secondTo, firstTo;
        // Where the sticker's middle ends up, and how wide, in picture pixels.
        foundation::Point middle;
        double width;
    };
    const Case cases[] = {
        {"a pinch spreading to twice as far", {14, 15}, {18, 15}, {10, 15}, {10, 15}, 12},
        {"both fingers swiping left", {14, 15}, {4, 15}, {0, 15}, {0, 15}, 6},
        {"both fingers swiping right", {14, 15}, {24, 15}, {20, 15}, {20, 15}, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open();
        // A fill first, so an undo would show.
        screen->didTapFill();
        settle(0.5);
        tapPixel(30, 5);
        const std::uint32_t filled = pixel(30, 5);
        ASSERT_NE(filled, white);
        screen->didTapSticker();
        settle(0.5);
        page()->collectionViewDidSelectItemAtIndexPath(*page()->collectionView, ui::IndexPath::forItem(0, 0));
        settle(0.5);
        auto scroll = screen->scrollView.lock();
        const double zoom = scroll->zoomScale();
        const foundation::Point offset = scroll->contentOffset();
        const auto recognizers = scroll->gestureRecognizers();
        std::vector<bool> enabled;
        enabled.reserve(recognizers.size());
        for (const auto& recognizer : recognizers)
            enabled.push_back(recognizer->isEnabled());

        window->touchesBegan({{1, at(10, 15)}}, dispatch::Clock::now());
        settle(0.02);
        window->touchesBegan({{2, at(c.secondFrom.x, c.secondFrom.y)}}, dispatch::Clock::now());
        settle(0.02);
        constexpr int steps = 10;
        for (int i = 1; i <= steps; ++i) {
            const double f = double(i) / steps;
            const foundation::Point first = foundation::Point{10, 15} + (c.firstTo - foundation::Point{10, 15}) * f;
            const foundation::Point second = c.secondFrom + (c.secondTo - c.secondFrom) * f;
            window->touchesMoved({{1, at(first.x, first.y)}, {2, at(second.x, second.y)}}, dispatch::Clock::now());
            settle(0.02);
        }
        window->touchesEnded({{1, at(c.firstTo.x, c.firstTo.y)}, {2, at(c.secondTo.x, c.secondTo.y)}},
                             dispatch::Clock::now());
        settle(1.0);

        EXPECT_DOUBLE_EQ(scroll->zoomScale(), zoom);
        EXPECT_EQ(scroll->contentOffset(), offset);
        EXPECT_EQ(pixel(30, 5), filled) << "no undo";
        EXPECT_EQ(snapshots(), 3u) << "the first picture, the fill and the sticker";
        const std::uint32_t colour = stickerColour(0);
        const int mx = int(c.middle.x), my = int(c.middle.y);
        const int reach = int(c.width / 2) - 1;
        for (int dx : {-reach, 0, reach - 1}) {
            if (mx + dx >= 0) {
                EXPECT_EQ(pixel(mx + dx, my), colour) << mx + dx;
            }
        }
        // Just beyond its edge on the unfilled side of the line.
        const int beyond = mx - reach - 2 >= 0 ? mx - reach - 2 : mx + reach + 2;
        EXPECT_EQ(pixel(beyond, my), white) << "no wider than " << c.width;
        for (std::size_t i = 0; i < recognizers.size(); ++i)
            EXPECT_EQ(scroll->gestureRecognizers()[i]->isEnabled(), enabled[i]) << "recogniser " << i;
    }
    settings::SettingsManager::shared().undoSwipe = false;
}

// Every sticker of the book ships in the real bundle at each density, 200 points square, so it
// is drawn from about its own pixels on every screen; and every sticker drawn is in the book.
TEST(StickerBook, EveryStickerShipsAtEachDensityAndEveryDrawingIsOffered)
{
    const auto& names = colouring::StickerBook::names();
    EXPECT_GE(names.size(), 24u);
    for (const std::string& name : names) {
        for (int density : {1, 2, 3}) {
            const std::string suffix = density == 1 ? "" : "@" + std::to_string(density) + "x";
            const std::string path
                = std::string(PAINTPOT_TEST_BUNDLE) + "/" + colouring::StickerBook::imageName(name) + suffix + ".png";
            graphics::ImagePtr image = graphics::Image::fromFile(path);
            ASSERT_TRUE(image) << path;
            EXPECT_EQ(image->pixelWidth(), 200 * density) << path;
            EXPECT_EQ(image->pixelHeight(), 200 * density) << path;
            EXPECT_EQ(image->size(), (foundation::Size{200, 200})) << path;
        }
    }
    std::vector<std::string> drawn;
    const auto files = foundation::FileSystem::listDirectory(std::string(PAINTPOT_SOURCE_DIR) + "/resources/stickers");
    ASSERT_TRUE(files);
    for (const std::string& file : *files) {
        if (file.starts_with("sticker_") && file.ends_with(".svg"))
            drawn.push_back(file.substr(8, file.size() - 12));
    }
    std::vector<std::string> offered = names;
    std::sort(offered.begin(), offered.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, offered);
}
