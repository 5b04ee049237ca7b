#pragma once
// A window on the virtual clock for the gallery's tests, with the shipped bundle, a fresh
// documents folder and the gallery's classes registered.

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/ui/Animator.hpp"
#include "platform/ui/ViewController.hpp"
#include "platform/ui/Window.hpp"
#include "screens/gallery/GalleryClasses.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace gallery_test {

class GalleryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dispatch::Clock::useVirtualTime();
        gallery::registerGalleryClasses();
        documents = std::filesystem::temp_directory_path() /
                    ("paintpot-gallery-" + std::to_string(::getpid()) + "-" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        foundation::FileSystem::setDocumentsDirectory(documents.string());
        window = std::make_shared<ui::Window>(foundation::Rect(0, 0, width, height), 1);
    }
    void TearDown() override
    {
        advance(3);
        if (window)
            ui::ViewController::setRootViewController(*window, nullptr);
        advance(1);
        std::filesystem::remove_all(documents);
    }
    void useIdiom(ui::UserInterfaceIdiom idiom)
    {
        ui::TraitCollection traits = window->windowTraits();
        traits.userInterfaceIdiom = idiom;
        window->setTraits(traits);
    }
    // Moves the clock in frames, running main-queue blocks, animations and layout.
    void advance(double seconds)
    {
        double end = dispatch::Clock::now() + seconds;
        do {
            double step = std::min(1.0 / 60, end - dispatch::Clock::now());
            dispatch::Clock::advance(std::max(step, 0.0));
            dispatch::MainQueue::shared().drain();
            ui::Animator::shared().tick(dispatch::Clock::now());
            dispatch::MainQueue::shared().drain();
            if (window)
                window->layoutIfNeeded();
        } while (dispatch::Clock::now() < end - 1e-9);
    }
    void touch(char phase, foundation::Point p)
    {
        std::vector<ui::TouchInput> inputs{{1, p}};
        double now = dispatch::Clock::now();
        if (phase == 'b')
            window->touchesBegan(inputs, now);
        else if (phase == 'm')
            window->touchesMoved(inputs, now);
        else
            window->touchesEnded(inputs, now);
    }
    void tap(foundation::Point p)
    {
        touch('b', p);
        advance(0.05);
        touch('e', p);
        advance(0.05);
    }
    void tapView(ui::View& view) { tap(view.convertPointToView(view.bounds().center(), nullptr)); }

    double width = 1024, height = 768;
    std::filesystem::path documents;
    std::shared_ptr<ui::Window> window;
};

} // namespace gallery_test
