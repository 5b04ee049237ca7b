// The background save queue: saves of one picture land in the order they were handed in, a
// save overtaken while it waited writes nothing, and other pictures' saves are not disturbed.

#include "content/ArtworkSaver.hpp"

#include "content/ContentFixture.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/dispatch/MainQueue.hpp"

#include <future>

using content::ArtworkSaver;
using content::DataManager;

namespace {

using ArtworkSaverTest = ContentTest;

std::uint32_t red(const graphics::Image& image)
{
    return (image.pixel(1, 1) >> 16) & 0xFF;
}

TEST_F(ArtworkSaverTest, TheNewestPictureOfEachFileWinsAndOnlyItsSaveLands)
{
    dispatch::MainQueue::markMainThread();
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"},{"big":"2"}]}]})");
    writeLineArt("Sea_big_1.png", 6, 4);
    writeLineArt("Sea_big_2.png", 6, 4);
    DataManager manager;
    ArtworkSaver saver;

    // The queue is held busy while three saves wait: picture 0 twice, then picture 1.
    std::promise<void> release;
    saver.async([gate = release.get_future().share()] { gate.wait(); });
    std::vector<std::string> landed;
    auto save = [&](std::int64_t picture, std::uint32_t word, const char* name) {
        manager.selectedImageIndex = picture;
        saver.save(manager.saveJob(1), solid(6, 4, word), [&landed, name] { landed.push_back(name); });
    };
    save(0, 0xFF400000, "older of 0");
    save(0, 0xFFC00000, "newer of 0");
    save(1, 0xFF800000, "only one of 1");
    release.set_value();
    saver.waitForPendingSaves();
    // Written by now; the announcements on the main queue may follow a moment later.
    const std::pair<const char*, std::uint32_t> files[]
        = {{"Sea0.png", 0xC0}, {"Sea0thumb.png", 0xC0}, {"Sea1.png", 0x80}};
    for (auto [file, expected] : files) {
        auto image = graphics::Image::fromFile((documents() / file).string());
        ASSERT_TRUE(image) << file;
        EXPECT_NEAR(double(red(*image)), double(expected), 8) << file;
    }
    ASSERT_TRUE(dispatch::Idle::waitUntilIdle());
    EXPECT_EQ(landed, (std::vector<std::string>{"newer of 0", "only one of 1"}));
    EXPECT_EQ(saver.lastSaved().imageIndex, 1);
}

TEST_F(ArtworkSaverTest, ABlankPictureRemovesTheSavedWorkOfEveryDensityInItsTurn)
{
    dispatch::MainQueue::markMainThread();
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    writeLineArt("Sea_big_1.png", 6, 4);
    DataManager manager;
    ArtworkSaver saver;
    // Work saved earlier, at this density and at another one.
    saver.save(manager.saveJob(1), solid(6, 4, 0xFF400000));
    saver.waitForPendingSaves();
    writeText(documents() / "Sea0@2x.png", "older work");
    writeText(documents() / "Sea0thumb@2x.png", "older work");

    struct Case {
        const char* steps; // s: a coloured save, r: the picture left blank
        bool kept;
    };
    for (const Case& c : {Case{"r", false}, Case{"sr", false}, Case{"rs", true}, Case{"srsr", false}}) {
        std::promise<void> release;
        saver.async([gate = release.get_future().share()] { gate.wait(); });
        for (const char* step = c.steps; *step; ++step) {
            if (*step == 's')
                saver.save(manager.saveJob(1), solid(6, 4, 0xFFC00000));
            else
                saver.remove(manager.saveJob(1));
        }
        release.set_value();
        saver.waitForPendingSaves();
        EXPECT_EQ(!documentNames().empty(), c.kept) << c.steps;
        EXPECT_EQ(manager.isNewImage(), !c.kept) << c.steps;
        if (c.kept) {
            EXPECT_EQ(documentNames(), (std::vector<std::string>{"Sea0.png", "Sea0thumb.png"})) << c.steps;
        }
    }
    ASSERT_TRUE(dispatch::Idle::waitUntilIdle());
}

} // namespace
