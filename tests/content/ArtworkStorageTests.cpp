// Saving, finding, loading and deleting the coloured pictures and their thumbnails, with real
// files in a temporary documents folder.

#include "content/DataManager.hpp"

#include "content/ContentFixture.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <chrono>

using content::DataManager;

namespace {

using ArtworkTest = ContentTest;

// Pixel words hold alpha, red, green and blue from the top byte down, so 0xFFFF0000 is opaque red.
constexpr std::uint32_t red = 0xFFFF0000;
constexpr std::uint32_t white = 0xFFFFFFFF;

// JPEG at the highest quality is close to, not exactly, the colours that went in.
bool near(std::uint32_t word, std::uint32_t expected)
{
    // Each of the four bytes is compared by itself, alpha included, because a small change in a
    // high byte would swamp the difference of whole words. Against red, 0xFFF80000 passes (248 to
    // 255 is 7 off).
    for (int shift = 0; shift < 32; shift += 8) {
        int a = (word >> shift) & 0xFF, b = (expected >> shift) & 0xFF;
        // The bound is inclusive: 8 off still passes, 9 does not.
        if (std::abs(a - b) > 8)
            return false;
    }
    return true;
}

graphics::ImageFormat formatOf(const std::filesystem::path& path)
{
    auto bytes = foundation::FileSystem::readFile(path.string());
    return bytes ? graphics::detectImageFormat(*bytes) : graphics::ImageFormat::Unknown;
}

TEST_F(ArtworkTest, FileNamesCarryTitleIndexAndScale)
{
    struct Case {
        double screen;
        std::vector<std::string> variants; // line-art files in the bundle
        std::vector<std::string> saved;
    };
    // Each row gives the screen scale, the line art on offer and the two names a save must then
    // produce. The last two rows offer the same files, so only the screen scale can account for
    // their different names.
    const Case cases[] = {
        {3, {"Sea_big_1@3x.png"}, {"Sea0@3x.png", "Sea0thumb@3x.png"}},
        {2, {"Sea_big_1.png", "Sea_big_1@2x.png"}, {"Sea0@2x.png", "Sea0thumb@2x.png"}},
        {1, {"Sea_big_1.png", "Sea_big_1@2x.png"}, {"Sea0.png", "Sea0thumb.png"}},
    };
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    for (const auto& c : cases) {
        // The folder starts empty for each row, so the listing after the save holds that row's
        // files alone.
        std::filesystem::remove_all(documents());
        std::filesystem::create_directories(documents());
        // Only the PNGs go: Content.json was written once before the loop and has to stay, while
        // an @3x file left from the first row could be picked in a later one.
        for (const auto& name : std::filesystem::directory_iterator(bundle()))
            if (name.path().extension() == ".png")
                std::filesystem::remove(name.path());
        // All of a row's variants get the pixel size for the screen scale: 18 x 12 at scale 3, 12
        // x 8 at scale 2. Only the variant of that scale then works out at 6 points wide.
        for (const auto& variant : c.variants)
            writeLineArt(variant, 6 * static_cast<int>(c.screen), 4 * static_cast<int>(c.screen));
        foundation::Screen::setMainScale(c.screen);

        DataManager manager;
        auto lineArt = manager.selectedBigImage();
        ASSERT_TRUE(lineArt);
        // Asked before the save, so that the opposite answer further down is known to come from
        // the save.
        EXPECT_TRUE(manager.isNewImage());
        // The coloured picture takes the line art's own pixel size and scale, as in 12 x 8 at
        // scale 2.
        manager.saveImage(*solid(lineArt->pixelWidth(), lineArt->pixelHeight(), red, lineArt->scale()));

        // The names come back sorted, and both '.' and '@' sort before 't', so the picture is
        // entry 0 and the thumbnail entry 1, as the format checks below rely on.
        EXPECT_EQ(documentNames(), c.saved) << c.screen;
        // The picture keeps its exact colours; the thumbnail is only shown.
        EXPECT_EQ(formatOf(documents() / c.saved[0]), graphics::ImageFormat::PNG) << c.saved[0];
        EXPECT_EQ(formatOf(documents() / c.saved[1]), graphics::ImageFormat::JPEG) << c.saved[1];
        EXPECT_FALSE(manager.isNewImage());

        // The scale read back from the name gives the saved picture its size in points.
        auto loaded = manager.loadSavedImage();
        ASSERT_TRUE(loaded);
        EXPECT_EQ(loaded->scale(), lineArt->scale());
        EXPECT_EQ(loaded->size().width, 6);
        // Compared exactly, without near(), because PNG is lossless.
        EXPECT_EQ(loaded->pixel(1, 1), red);
    }
}

TEST_F(ArtworkTest, APictureSavedExactlyComesBackExactlyAndAnOlderJpegStillLoads)
{
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    writeLineArt("Sea_big_1.png", 6, 4);
    DataManager manager;
    // A colour a JPEG round trip does not keep.
    constexpr std::uint32_t purple = 0xFF5D11F7;
    manager.saveImage(*solid(6, 4, purple));
    EXPECT_EQ(manager.loadSavedImage()->pixel(3, 2), purple);

    // JPEG bytes replace the PNG under the same .png name, so this loads only if the decoder is
    // chosen by content. The colour has been through a JPEG, hence near() below.
    writeBytes(documents() / "Sea0.png", *graphics::encodeJPEG(*solid(6, 4, red), 1.0));
    auto older = manager.loadSavedImage();
    ASSERT_TRUE(older);
    EXPECT_TRUE(near(older->pixel(3, 2), red));
}

TEST_F(ArtworkTest, WorkSavedAtAnotherDensityIsFoundAndTheNewestWins)
{
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    writeLineArt("Sea_big_1@2x.png", 12, 8);
    writeLineArt("Sea_big_1@3x.png", 18, 12);
    DataManager manager;
    constexpr std::uint32_t blue = 0xFF0000FF;

    foundation::Screen::setMainScale(2);
    manager.saveImage(*solid(12, 8, red, 2));

    // On a denser screen the scale-2 files are what the child coloured: Continue is offered and
    // the picture and thumbnail come back at their own scale, for the canvas to fit.
    foundation::Screen::setMainScale(3);
    EXPECT_FALSE(manager.isNewImage());
    auto loaded = manager.loadSavedImage();
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->scale(), 2);
    EXPECT_TRUE(near(loaded->pixel(1, 1), red));
    // At this point only the scale-2 thumbnail exists. Red shows it was found, as the line art
    // that stands in for a missing thumbnail is grey.
    auto shown = manager.thumbnailImage(0, 0);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(near(shown->pixel(1, 1), red));

    // Saving there writes the scale-3 names; back on the scale-2 screen that newer work wins.
    std::filesystem::last_write_time(documents() / "Sea0@2x.png",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Picture and thumbnail are both set back an hour, so which one is newest does not depend on
    // how quickly the two saves follow each other or on how finely the file system keeps time.
    std::filesystem::last_write_time(documents() / "Sea0thumb@2x.png",
                                     std::filesystem::file_time_type::clock::now() - std::chrono::hours(1));
    // Blue against the earlier red tells which density's file the next look-ups return.
    manager.saveImage(*solid(18, 12, blue, 3));
    foundation::Screen::setMainScale(2);
    EXPECT_TRUE(near(manager.loadSavedImage()->pixel(1, 1), blue));
    EXPECT_TRUE(near(manager.thumbnailImage(0, 0)->pixel(1, 1), blue));

    // Starting afresh removes every density's files, so nothing is offered again.
    ::testing::internal::CaptureStderr();
    // The screen is at scale 2 and four files exist, two for each density. One call has to remove
    // them all, and with something to delete it logs nothing.
    manager.deleteImage();
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(documentNames().empty());
    EXPECT_TRUE(manager.isNewImage());
    // Asked again at the other scale, where a leftover @3x file would be the natural match.
    foundation::Screen::setMainScale(3);
    EXPECT_TRUE(manager.isNewImage());
}

TEST_F(ArtworkTest, TheThumbnailFitsThePictureOverWhiteAtTheLineArtSize)
{
    struct Case {
        int artWidth, artHeight;      // line art, in pixels at scale 1
        int width, height;            // coloured image
        int x, y, paintedW, paintedH; // where the picture lands in the thumbnail
    };
    // The picture is scaled by the smaller of the two ratios of line art to picture and then
    // centred. Row one has 40/20 and 20/20, giving 1; row two has 20/40 and 40/20, giving 0.5; row
    // three has 40/20 and 20/10, giving 2 and no bars.
    const Case cases[] = {
        // Narrower than the frame: white bars of 10 on the left and right.
        {40, 20, 20, 20, 10, 0, 20, 20},
        // Wider than the frame: halved to 20 x 10, white bars of 15 above and below.
        {20, 40, 40, 20, 0, 15, 20, 10},
        // The same aspect at a different size is scaled to fill the frame.
        {40, 20, 20, 10, 0, 0, 40, 20},
    };
    writeCatalogue(R"({"categories":[{"title":"Fit","images":[{"big":"1"}]}]})");
    for (const auto& c : cases) {
        // The same line-art file is overwritten with the row's size, and a fresh manager is made
        // after it for each row.
        writeLineArt("Fit_big_1.png", c.artWidth, c.artHeight);
        DataManager manager;
        manager.saveImage(*solid(c.width, c.height, red));

        // Read straight from disk, because thumbnailImage() shows the line art when there is no
        // thumbnail and could hide a missing file. The fixture sets scale 1, so the name has no
        // suffix.
        auto thumbnail = graphics::Image::fromFile((documents() / "Fit0thumb.png").string());
        ASSERT_TRUE(thumbnail);
        // The size is asserted before the loops, which read every coordinate up to these bounds.
        ASSERT_EQ(thumbnail->pixelWidth(), c.artWidth);
        ASSERT_EQ(thumbnail->pixelHeight(), c.artHeight);
        // Sample each pixel centre away from the picture's edges, where antialiasing blends.
        for (int y = 0; y < c.artHeight; ++y) {
            for (int x = 0; x < c.artWidth; ++x) {
                // Half-open ranges: in row one the picture covers x from 10 to 29, and x = 30 is
                // already white.
                bool inside = x >= c.x && x < c.x + c.paintedW && y >= c.y && y < c.y + c.paintedH;
                // Skips the pixel on each side of each border. In row one these are x = 9, 10, 29
                // and 30, and of the rows y = 0 and 19, leaving for instance (5, 5) to be white
                // and (15, 5) to be red.
                bool edge = x == c.x - 1 || x == c.x || x == c.x + c.paintedW - 1 || x == c.x + c.paintedW
                    || y == c.y - 1 || y == c.y || y == c.y + c.paintedH - 1 || y == c.y + c.paintedH;
                if (edge)
                    continue;
                EXPECT_TRUE(near(thumbnail->pixel(x, y), inside ? red : white))
                    << c.artWidth << "x" << c.artHeight << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(ArtworkTest, DeletingRemovesBothFilesAndFallsBackToTheLineArt)
{
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    writeLineArt("Sea_big_1.png", 6, 4);
    DataManager manager;
    manager.saveImage(*solid(6, 4, red));
    // Makes sure the saved thumbnail is what is shown before the delete; otherwise the grey
    // expected at the end would prove nothing.
    ASSERT_TRUE(near(manager.thumbnailImage(0, 0)->pixel(2, 2), red));

    ::testing::internal::CaptureStderr();
    manager.deleteImage();
    std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output, "");
    EXPECT_TRUE(documentNames().empty());
    EXPECT_TRUE(manager.isNewImage());
    EXPECT_FALSE(manager.loadSavedImage());
    auto shown = manager.thumbnailImage(0, 0);
    ASSERT_TRUE(shown);
    // The exact grey that writeLineArt paints: the thumbnail is gone, so the line art is shown in
    // its place.
    EXPECT_EQ(shown->pixel(2, 2), 0xFF808080u);
}

TEST_F(ArtworkTest, DeletingANeverSavedPictureLogsTwiceAndChangesNothing)
{
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    writeLineArt("Sea_big_1.png", 6, 4);
    // Picture 1 of the same title differs from the selected picture 0 only in its index, so a
    // delete that matched names too loosely would take it.
    writeText(documents() / "Sea1.png", "another picture's file");
    DataManager manager;

    ::testing::internal::CaptureStderr();
    manager.deleteImage();
    std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(output), 2u) << output;
    std::size_t first = output.find("Could not delete image ");
    // One message must start at position 0 and another right after a newline, so both logged lines
    // begin with these words.
    EXPECT_EQ(first, 0u);
    EXPECT_NE(output.find("\nCould not delete image "), std::string::npos);
    EXPECT_EQ(documentNames(), std::vector<std::string>{"Sea1.png"});
}

TEST_F(ArtworkTest, AThumbnailWithoutItsPictureStillShowsButThePictureIsNew)
{
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    writeLineArt("Sea_big_1.png", 6, 4);
    DataManager manager;
    manager.saveImage(*solid(6, 4, red));
    // Only the picture goes; the thumbnail stays behind by itself.
    std::filesystem::remove(documents() / "Sea0.png");

    // Whether a picture is new depends on the picture's file, while the thumbnail is looked up on
    // its own.
    EXPECT_TRUE(manager.isNewImage());
    auto shown = manager.thumbnailImage(0, 0);
    ASSERT_TRUE(shown);
    EXPECT_TRUE(near(shown->pixel(2, 2), red));
}

TEST_F(ArtworkTest, FilesThatAreNotImagesAreAbsentForLoadingButPresentForIsNewImage)
{
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    writeLineArt("Sea_big_1.png", 6, 4);
    writeText(documents() / "Sea0.png", "not an image");
    // An empty file is the second kind of non-image, beside the text in the picture's place.
    writeText(documents() / "Sea0thumb.png", "");
    DataManager manager;

    // isNewImage() goes by the file being there, whatever it holds. Loading has to decode it, so
    // the same file counts as saved here and gives no picture on the next line.
    EXPECT_FALSE(manager.isNewImage());
    EXPECT_FALSE(manager.loadSavedImage());
    auto shown = manager.thumbnailImage(0, 0);
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixel(0, 0), 0xFF808080u);
}

TEST_F(ArtworkTest, CoincidingNamesShareFilesAndTheLaterSaveWins)
{
    // "A1" picture 23 and "A12" picture 3 are both "A123".
    std::string images23 = "[";
    // Builds 24 entries so that index 23 exists, with a comma before every entry but the first.
    for (int i = 0; i < 24; ++i)
        images23 += std::string(i ? "," : "") + "{\"big\":\"" + std::to_string(i) + "\"}";
    images23 += "]";
    // Three empty entries pad the second category so that its picture sits at index 3; title and
    // index are what make up the file name.
    writeCatalogue(R"({"categories":[{"title":"A1","images":)" + images23
                   + R"(},{"title":"A12","images":[{},{},{},{"big":"3"}]}]})");
    writeLineArt("A1_big_23.png", 6, 4);
    writeLineArt("A12_big_3.png", 6, 4);
    DataManager manager;

    manager.selectedCategoryIndex = 0;
    manager.selectedImageIndex = 23;
    manager.saveImage(*solid(6, 4, red));
    manager.selectedCategoryIndex = 1;
    manager.selectedImageIndex = 3;
    // This picture has not been saved, yet it counts as saved because the other category's file
    // has its name.
    EXPECT_FALSE(manager.isNewImage());
    manager.saveImage(*solid(6, 4, 0xFF0000FF));

    // Two saves leave two files, not four: the second pair replaced the first.
    EXPECT_EQ(documentNames(), (std::vector<std::string>{"A123.png", "A123thumb.png"}));
    manager.selectedCategoryIndex = 0;
    manager.selectedImageIndex = 23;
    auto loaded = manager.loadSavedImage();
    ASSERT_TRUE(loaded);
    // Blue was saved for the other picture and is now loaded for this one.
    EXPECT_TRUE(near(loaded->pixel(2, 2), 0xFF0000FF));
}

TEST_F(ArtworkTest, AnUnwritableDocumentsFolderLogsBothFailuresAndGoesOn)
{
    writeCatalogue(R"({"categories":[{"title":"Sea","images":[{"big":"1"}]}]})");
    writeLineArt("Sea_big_1.png", 6, 4);
    // A file stands where the folder should be, so nothing can be written inside it.
    writeText(root / "blocked", "a file");
    // A path below a plain file can't be created by any user, whereas a read-only folder would not
    // stop root. SetUp sets the documents folder anew for the next test.
    foundation::FileSystem::setDocumentsDirectory((root / "blocked").string());
    DataManager manager;

    ::testing::internal::CaptureStderr();
    manager.saveImage(*solid(6, 4, red));
    std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(lines(output), 2u) << output;
    EXPECT_EQ(output.find("Unable to save image "), 0u) << output;
    // The second message shows that the thumbnail is still attempted after the picture has failed.
    EXPECT_NE(output.find("\nUnable to save thumb image "), std::string::npos) << output;
    EXPECT_TRUE(manager.isNewImage());
}

TEST_F(ArtworkTest, ATitleWithASlashNeverReachesOutsideTheDocumentsFolder)
{
    // Joined plainly to the documents folder, this title would name root/Escape0.png, beside the
    // folder and not in it.
    writeCatalogue(R"({"categories":[{"title":"../Escape","images":[{"big":"1"}]}]})");
    DataManager manager;

    ::testing::internal::CaptureStderr();
    manager.saveImage(*solid(6, 4, red));
    manager.deleteImage();
    std::string output = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(output.find("Unable to save image "), 0u) << output;
    EXPECT_FALSE(std::filesystem::exists(root / "Escape0.png"));
    EXPECT_TRUE(manager.isNewImage());
    EXPECT_FALSE(manager.loadSavedImage());
}

// A save cut short leaves ".<name>.XXXXXX" files. Complete ones newer than their files are put
// in place, a picture only with its thumbnail; everything else of that pattern goes.
TEST_F(ArtworkTest, InterruptedSavesAreCompletedOnlyAsMatchingPairs)
{
    using std::filesystem::last_write_time;
    // The age of the saved pair: leftovers of 0 hours are newer than it, those of 2 hours older.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
    const auto whole = *graphics::encodePNG(*solid(6, 4, red));
    auto truncated = whole;
    // Half of the bytes keep the PNG signature but lose the end of the file, so the leftover looks
    // like a PNG until it is read through.
    truncated.resize(whole.size() / 2);
    struct Leftover {
        const char* name;
        bool complete;
        int agedHours; // how much older than now (the saved pair is 1 hour old)
    };
    // newPicture and newThumbnail say which saved file ends up replaced; kept and removed count
    // leftovers, not saved files.
    struct Case {
        const char* what;
        std::vector<Leftover> leftovers;
        bool newPicture, newThumbnail;
        int kept, removed;
    };
    // In the second row the picture's leftover is complete but goes as well, since its thumbnail
    // is unusable. The last row shows that a thumbnail needs no picture: the newer is kept, the
    // other removed.
    const Case cases[] = {
        {"both written, neither renamed",
         {{".Sea0.png.aaaaaa", true, 0}, {".Sea0thumb.png.bbbbbb", true, 0}},
         true,
         true,
         2,
         0},
        {"the thumbnail cut short",
         {{".Sea0.png.aaaaaa", true, 0}, {".Sea0thumb.png.bbbbbb", false, 0}},
         false,
         false,
         0,
         2},
        {"the picture cut short", {{".Sea0.png.aaaaaa", false, 0}}, false, false, 0, 1},
        {"older than the saved file",
         {{".Sea0.png.aaaaaa", true, 2}, {".Sea0thumb.png.bbbbbb", true, 2}},
         false,
         false,
         0,
         2},
        {"two of one file: the newest",
         {{".Sea0thumb.png.aaaaaa", true, 0}, {".Sea0thumb.png.cccccc", true, 0}},
         false,
         true,
         1,
         1},
    };
    for (const Case& c : cases) {
        std::filesystem::remove_all(documents());
        std::filesystem::create_directories(documents());
        // The saved pair is white and the complete leftovers are red, so one pixel tells whether a
        // file was replaced.
        writeBytes(documents() / "Sea0.png", *graphics::encodePNG(*solid(6, 4, white)));
        writeBytes(documents() / "Sea0thumb.png", *graphics::encodePNG(*solid(6, 4, white)));
        // The times are set after the contents, because writing a file renews its time.
        last_write_time(documents() / "Sea0.png", old);
        last_write_time(documents() / "Sea0thumb.png", old);
        // It has the same dot, name and six-character ending as a leftover but belongs to no
        // picture, so it must survive every row and be in neither count.
        writeText(documents() / ".notes.txt.aaaaaa", "not ours to touch");
        // Counts the leftovers written: the first is dated 10 - 1 = 9 seconds back and the second
        // 8, on top of its hours. The seconds only order leftovers among themselves and are far
        // too few to outweigh the hour of the saved pair.
        int age = 0;
        for (const Leftover& leftover : c.leftovers) {
            writeBytes(documents() / leftover.name, leftover.complete ? whole : truncated);
            // Later leftovers of the list are newer.
            last_write_time(documents() / leftover.name,
                            std::filesystem::file_time_type::clock::now() - std::chrono::hours(leftover.agedHours)
                                - std::chrono::seconds(10 - ++age));
        }
        auto recovery = DataManager::recoverInterruptedSaves(documents().string());
        EXPECT_EQ(recovery.kept, c.kept) << c.what;
        EXPECT_EQ(recovery.removed, c.removed) << c.what;
        // The listing includes dot files, so a temporary file that was neither renamed nor removed
        // would show up here.
        EXPECT_EQ(documentNames(), (std::vector<std::string>{".notes.txt.aaaaaa", "Sea0.png", "Sea0thumb.png"}))
            << c.what;
        auto pixel
            = [&](const char* name) { return graphics::Image::fromFile((documents() / name).string())->pixel(1, 1); };
        EXPECT_EQ(pixel("Sea0.png"), c.newPicture ? red : white) << c.what;
        EXPECT_EQ(pixel("Sea0thumb.png"), c.newThumbnail ? red : white) << c.what;
    }
}

TEST(ScaleSuffix, IntegerPartOfTheScaleOrNothingAtOne)
{
    // The fraction is cut off, not rounded: 2.5 gives @2x. The suffix is left out for a scale of 1
    // itself, not for a whole part of 1, so 1.5 gives @1x.
    const std::pair<double, const char*> cases[] = {{1, ""}, {2, "@2x"}, {3, "@3x"}, {2.5, "@2x"}, {1.5, "@1x"}};
    for (auto [scale, suffix] : cases)
        EXPECT_EQ(DataManager::scaleSuffix(scale), suffix) << scale;
}

} // namespace
