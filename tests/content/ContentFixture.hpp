/*
 * Gives each content test its own folder tree and points the process-wide bundle path, documents
 * folder and screen scale at known values. SetUp does this before the test body runs, so a
 * DataManager made in the body finds the temporary folders. Tests put catalogue and line art into
 * the bundle, act through the manager, and check the documents folder by its sorted names.
 * TearDown resets the scale and deletes the tree.
 */
#pragma once
// A temporary bundle and documents folder for the content tests, with helpers that write a
// catalogue and line-art PNGs of a given pixel size.

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/graphics/Codecs.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

class ContentTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Process id and test name keep tests that run at the same time out of each other's
        // folders.
        root = std::filesystem::temp_directory_path()
            / ("paintpot-content-" + std::to_string(getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what a run that ended early may have left under the same name.
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(bundle());
        std::filesystem::create_directories(documents());
        foundation::Bundle::setMainPath(bundle().string());
        foundation::FileSystem::setDocumentsDirectory(documents().string());
        foundation::Screen::setMainScale(1);
    }
    void TearDown() override
    {
        foundation::Screen::setMainScale(1);
        std::filesystem::remove_all(root);
    }

    std::filesystem::path bundle() const { return root / "bundle"; }
    std::filesystem::path documents() const { return root / "documents"; }

    static void writeBytes(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
    {
        // The stream is a temporary, closed at the end of this statement, so the file is complete
        // on return.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    static void writeText(const std::filesystem::path& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    void writeCatalogue(const std::string& json) { writeText(bundle() / "Content.json", json); }

    // A line-art PNG of one grey, named e.g. "Sea_big_1@3x.png".
    void writeLineArt(const std::string& fileName, int width, int height)
    {
        auto image = graphics::Image::make(
            width, height, std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, 0xFF808080));
        writeBytes(bundle() / fileName, *graphics::encodePNG(*image));
    }

    // Width and height are pixels and are not multiplied by the scale: 12 x 8 at scale 2 is 6 x 4
    // points.
    static graphics::ImagePtr solid(int width, int height, std::uint32_t word, double scale = 1)
    {
        return graphics::Image::make(width, height,
                                     std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height, word), scale);
    }

    bool documentExists(const std::string& name) const { return std::filesystem::exists(documents() / name); }

    std::vector<std::string> documentNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(documents()))
            names.push_back(entry.path().filename().string());
        // Directory order is unspecified, so tests can compare whole lists only after sorting.
        std::sort(names.begin(), names.end());
        return names;
    }

    static std::size_t lines(const std::string& text)
    {
        // Counts newlines, so a last line without one is not counted.
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }

    std::filesystem::path root;
};
