#pragma once
// A colouring screen on the virtual clock over a small bundle of our own: one category "T"
// whose picture 0 is a 40 x 30 line art split by a vertical line at columns 20 and 21, the
// real main storyboard, and every sticker as a 10 x 10 square of its own colour (stickerColour). Documents and the
// temporary folder are fresh for every test.

#include "content/ArtworkSaver.hpp"
#include "content/DataManager.hpp"
#include "engine/DrawingUndoManager.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/graphics/Codecs.hpp"
#include "platform/ui/controllers/NavigationController.hpp"
#include "platform/ui/interface/Storyboard.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/views/Window.hpp"
#include "screens/colouring/ColouringClasses.hpp"
#include "screens/colouring/DrawingViewController.hpp"
#include "screens/colouring/StickerBook.hpp"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace colouring_test {

using colouring::DrawingViewController;
using colouring::registerColouringClasses;
using content::ArtworkSaver;
using content::DataManager;

constexpr int artWidth = 40, artHeight = 30;

// Opaque black at columns 20 and 21, transparent elsewhere.
inline graphics::ImagePtr splitArt(int width = artWidth, int height = artHeight, bool withLine = true)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * height, 0);
    for (int y = 0; withLine && y < height; ++y)
        pixels[std::size_t(y) * width + 20] = pixels[std::size_t(y) * width + 21] = 0xFF000000;
    return graphics::Image::make(width, height, std::move(pixels), 1);
}

// The opaque colour of the test bundle's sticker `index`.
inline std::uint32_t stickerColour(std::size_t index)
{
    return 0xFF000000u | std::uint32_t(0x203040 + 0x050301 * index);
}

// The bundle is made once per process: the content store reads its catalogue once.
inline const std::string& bundleFolder()
{
    static const std::string folder = [] {
        char pattern[] = "/tmp/colouring-test-XXXXXX";
        std::string dir = mkdtemp(pattern);
        foundation::FileSystem::writeAtomically(
            dir + "/Content.json",
            std::string(R"({"categories": [{"title": "T", "images": [{"big": "1"}, {"big": "2"}]}]})"));
        auto png = graphics::encodePNG(*splitArt());
        foundation::FileSystem::writeAtomically(dir + "/T_big_1.png", *png);
        // A wide picture for the zoom limits: 1000 x 800 points, no lines.
        auto wide = graphics::encodePNG(*splitArt(1000, 800, false));
        foundation::FileSystem::writeAtomically(dir + "/T_big_2.png", *wide);
        const auto& stickers = colouring::StickerBook::names();
        for (std::size_t i = 0; i < stickers.size(); ++i) {
            auto square = graphics::Image::make(10, 10, std::vector<std::uint32_t>(100, stickerColour(i)), 1);
            foundation::FileSystem::writeAtomically(dir + "/" + colouring::StickerBook::imageName(stickers[i]) + ".png",
                                                    *graphics::encodePNG(*square));
        }
        foundation::FileSystem::createDirectories(dir + "/ui");
        // The real storyboard, from the source tree these tests were built from.
        auto main = foundation::FileSystem::readFile(std::string(PAINTPOT_SOURCE_DIR) + "/resources/ui/Main.json");
        foundation::FileSystem::writeAtomically(dir + "/ui/Main.json", *main);
        foundation::Bundle::setMainPath(dir);
        foundation::Screen::setMainScale(1);
        return dir;
    }();
    return folder;
}

class ColouringTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatch::MainQueue::markMainThread();
        dispatch::Clock::useVirtualTime();
        bundleFolder();
        char pattern[] = "/tmp/colouring-docs-XXXXXX";
        documents = mkdtemp(pattern);
        char tempPattern[] = "/tmp/colouring-temp-XXXXXX";
        temp = mkdtemp(tempPattern);
        foundation::FileSystem::setDocumentsDirectory(documents);
        foundation::FileSystem::setTemporaryDirectory(temp);
        registerColouringClasses();
        window = std::make_shared<ui::Window>(foundation::Rect(0, 0, windowWidth, windowHeight), 1);
    }
    void TearDown() override
    {
        settle();
        ui::ViewController::setRootViewController(*window, nullptr);
        settle();
    }

    // Opens picture `picture` of category 0 on a navigation stack and waits for the picture.
    void open(int picture = 0)
    {
        DataManager::shared().selectedCategoryIndex = 0;
        DataManager::shared().selectedImageIndex = picture;
        auto first = std::make_shared<ui::ViewController>();
        nav = ui::NavigationController::create(first);
        ui::ViewController::setRootViewController(*window, nav);
        screen = std::static_pointer_cast<DrawingViewController>(
            ui::Storyboard::named("Main")->instantiateViewControllerWithIdentifier("DrawingViewController"));
        nav->pushViewController(screen, false);
        settle();
    }
    // Lets the picture's background work finish (preparation, fills, snapshots, saves), then runs
    // main-queue blocks, animations and layout frame by frame on the virtual clock.
    void settle(double seconds = 0.1)
    {
        for (int i = 0; i < 1000 && screen && screen->drawingView && !screen->drawingView->isPrepared(); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            dispatch::MainQueue::shared().drain();
        }
        double end = dispatch::Clock::now() + seconds;
        do {
            if (screen && screen->drawingView && screen->drawingView->canvas())
                screen->drawingView->canvas()->waitForFills();
            engine::DrawingUndoManager::shared().waitForSnapshots();
            ArtworkSaver::shared().waitForPendingSaves();
            dispatch::Clock::advance(1.0 / 60);
            dispatch::MainQueue::shared().drain();
            ui::Animator::shared().tick(dispatch::Clock::now());
            dispatch::MainQueue::shared().drain();
            window->layoutIfNeeded();
        } while (dispatch::Clock::now() < end);
    }
    // A one-finger tap at a picture pixel, through the window.
    void tapPixel(int x, int y)
    {
        auto& canvas = *screen->drawingView;
        foundation::Point local{(x + 0.5) * canvas.bounds().width() / artWidth,
                                (y + 0.5) * canvas.bounds().height() / artHeight};
        foundation::Point p = canvas.convertPointToView(local, nullptr);
        window->touchesBegan({{touchId, p}}, dispatch::Clock::now());
        settle(0.02);
        window->touchesEnded({{touchId++, p}}, dispatch::Clock::now());
        settle(0.4);
    }
    std::uint32_t pixel(int x, int y) const { return screen->drawingView->canvas()->imageData()[y * artWidth + x]; }

    double windowWidth = 1024, windowHeight = 768;
    std::string documents, temp;
    std::shared_ptr<ui::Window> window;
    std::shared_ptr<ui::NavigationController> nav;
    std::shared_ptr<DrawingViewController> screen;
    long long touchId = 1;
};

} // namespace colouring_test
