/*
 * Gives a gallery test its own window and an empty documents folder, and clears both away
 * afterwards. SetUp registers the classes and points the file system at the folder before the
 * window opens; TearDown runs the clock on, drops the screens and only then deletes the folder.
 * The helpers change the device idiom or tap a view at its centre.
 */
#pragma once
// A window on the virtual clock for the gallery's tests, with the shipped bundle, a fresh
// documents folder and the gallery's classes registered.

#include "platform/foundation/FileSystem.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "screens/gallery/GalleryClasses.hpp"
#include "support/WindowDriver.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>

namespace gallery_test {

class GalleryTest : public ::testing::Test, protected test_support::WindowDriver {
protected:
    void SetUp() override
    {
        gallery::registerGalleryClasses();
        // The process id and the test's name keep test runs working side by side out of each
        // other's folder.
        documents = std::filesystem::temp_directory_path()
            / ("paintpot-gallery-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(documents);
        std::filesystem::create_directories(documents);
        foundation::FileSystem::setDocumentsDirectory(documents.string());
        openWindow(width, height);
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
    // The null target asks for window coordinates, which the tap needs.
    void tapView(ui::View& view) { tap(view.convertPointToView(view.bounds().center(), nullptr)); }

    double width = 1024, height = 768;
    std::filesystem::path documents;
};

} // namespace gallery_test
