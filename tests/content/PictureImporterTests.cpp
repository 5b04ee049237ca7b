// The family's own pictures: the fixture folder (tests/data/my-pictures: a clean drawing as PNG
// and as SVG, a photo-like picture, a broken file and a PNG header claiming 60000 x 60000
// pixels) put in "My pictures", converted in the background, reused on the next launch, and
// shown by the catalogue as its last category with work saved under the source's name.

#include "ContentFixture.hpp"

#include "content/DataManager.hpp"
#include "content/PictureImporter.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <filesystem>
#include <map>
#include <set>

namespace {

using content::DataManager;
using content::PictureImporter;
namespace fs = std::filesystem;

const fs::path fixtures = fs::path(PAINTPOT_TEST_DATA) / "my-pictures";
const std::vector<std::string> fixtureNames = {"broken.png", "drawing.png", "drawing.svg", "huge.png", "photo.png"};

class PictureImporterTest : public ContentTest {
protected:
    void SetUp() override
    {
        ContentTest::SetUp();
        fs::create_directories(folder());
        for (const auto& name : fixtureNames)
            fs::copy_file(fixtures / name, folder() / name);
    }
    fs::path folder() const { return documents() / PictureImporter::folderName; }
    fs::path pages() const { return folder() / PictureImporter::pagesFolderName; }

    // One launch at `scale`: every conversion done, the pages it published.
    static std::set<std::string> launch(PictureImporter& importer, int scale = 1)
    {
        importer.start(scale);
        EXPECT_TRUE(dispatch::Idle::waitUntilIdle(120));
        std::set<std::string> sources;
        for (const auto& picture : importer.pictures())
            sources.insert(picture.source);
        return sources;
    }
    std::map<std::string, fs::file_time_type> pageTimes() const
    {
        std::map<std::string, fs::file_time_type> times;
        for (const auto& entry : fs::directory_iterator(pages()))
            times[entry.path().filename().string()] = entry.last_write_time();
        return times;
    }
};

TEST_F(PictureImporterTest, OnlyTheDrawingsBecomePagesAtTheScreensScale)
{
    PictureImporter importer;
    EXPECT_EQ(launch(importer, 2), (std::set<std::string>{"drawing.png", "drawing.svg"}));
    for (const auto& picture : importer.pictures()) {
        SCOPED_TRACE(picture.source);
        auto page = graphics::Image::fromFile(picture.pagePath);
        ASSERT_TRUE(page);
        EXPECT_EQ(page->pixelWidth(), 2048);
        EXPECT_EQ(page->scale(), 2);
        // Black line on transparent paper: the drawing's colours and white are gone.
        std::set<std::uint32_t> colours;
        for (std::uint32_t p : page->pixels())
            colours.insert(p & 0x00FFFFFF);
        EXPECT_EQ(colours, std::set<std::uint32_t>{0});
        EXPECT_EQ(page->pixel(0, 0), 0u);
    }
    // The family's files are left as they were.
    for (const auto& name : fixtureNames)
        EXPECT_EQ(fs::file_size(folder() / name), fs::file_size(fixtures / name)) << name;
}

TEST_F(PictureImporterTest, ALaunchReusesItsPagesAndFollowsChangedAndRemovedFiles)
{
    {
        PictureImporter first;
        launch(first);
    }
    const auto before = pageTimes();
    {
        PictureImporter second;
        EXPECT_EQ(launch(second), (std::set<std::string>{"drawing.png", "drawing.svg"}));
        EXPECT_EQ(pageTimes(), before) << "nothing converted again";
    }
    // The drawing is replaced by the photo, the SVG is removed, the broken file mended. Work
    // saved on the two drawings no longer fits any page: it is set aside, not lost.
    writeText(documents() / "Mine(drawing.png)@2x.png", "work");
    writeText(documents() / "Mine(drawing.svg)thumb.png", "work");
    fs::copy_file(fixtures / "photo.png", folder() / "drawing.png", fs::copy_options::overwrite_existing);
    fs::remove(folder() / "drawing.svg");
    fs::copy_file(fixtures / "drawing.png", folder() / "broken.png", fs::copy_options::overwrite_existing);
    PictureImporter third;
    EXPECT_EQ(launch(third), (std::set<std::string>{"broken.png"}));
    EXPECT_EQ(pageTimes().size(), 3u) << "one page, the manifest and the work set aside";
    EXPECT_FALSE(documentExists("Mine(drawing.png)@2x.png"));
    EXPECT_TRUE(fs::exists(pages() / "replaced" / "Mine(drawing.png)@2x.png"));
    EXPECT_TRUE(fs::exists(pages() / "replaced" / "Mine(drawing.svg)thumb.png"));
}

TEST_F(PictureImporterTest, ADroppedFileIsCopiedInWithoutTouchingTheOriginal)
{
    fs::remove_all(folder());
    PictureImporter importer;
    launch(importer);
    EXPECT_FALSE(fs::exists(folder())) << "nothing is made before there is a picture";

    const fs::path original = root / "elsewhere" / "drawing.png";
    fs::create_directories(original.parent_path());
    fs::copy_file(fixtures / "drawing.png", original);
    const auto originalTime = fs::last_write_time(original);
    // A different file of the same name is already there: the copy takes a new name.
    fs::create_directories(folder());
    fs::copy_file(fixtures / "photo.png", folder() / "drawing.png");
    importer.importFile(original.string());
    // Dropped twice, the same file is not copied again.
    importer.importFile(original.string());
    // A folder, a hidden name and a missing file are refused.
    importer.importFile(original.parent_path().string() + "/");
    importer.importFile((root / ".hidden.png").string());
    importer.importFile((root / "missing.png").string());
    ASSERT_TRUE(dispatch::Idle::waitUntilIdle(120));

    ASSERT_EQ(importer.pictures().size(), 1u);
    EXPECT_EQ(importer.pictures()[0].source, "drawing (2).png");
    EXPECT_EQ(fs::file_size(folder() / "drawing.png"), fs::file_size(fixtures / "photo.png"));
    EXPECT_EQ(fs::last_write_time(original), originalTime);
    EXPECT_TRUE(fs::exists(original));
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder()))
        names.insert(entry.path().filename().string());
    EXPECT_EQ(names, (std::set<std::string>{".pages", "drawing (2).png", "drawing.png"}));
}

TEST_F(PictureImporterTest, TheCatalogueShowsThemLastAndSavesWorkUnderTheSourcesName)
{
    writeCatalogue(R"({"categories": [{"title": "Sea", "images": [{"big": 1}]}]})");
    writeLineArt("Sea_big_1.png", 8, 8);
    PictureImporter importer;
    DataManager data(importer);
    ASSERT_EQ(data.categoriesCount(), 1) << "no category before a page is ready";
    launch(importer);
    ASSERT_EQ(data.categoriesCount(), 2);
    EXPECT_EQ(data.categoryTitle(1), "My pictures");
    ASSERT_EQ(data.imagesCount(1), 2);

    data.selectedCategoryIndex = 1;
    data.selectedImageIndex = 0;
    const std::string source = importer.pictures()[0].source;
    auto lineArt = data.selectedBigImageFile();
    ASSERT_TRUE(lineArt);
    EXPECT_EQ(lineArt->pixelWidth, 1024);
    EXPECT_TRUE(data.isNewImage());
    data.saveImage(*solid(1024, 1024, 0xFFFA3D4D));
    EXPECT_TRUE(documentExists("Mine(" + source + ").png"));
    EXPECT_TRUE(documentExists("Mine(" + source + ")thumb.png"));
    EXPECT_FALSE(data.isNewImage());
    auto thumbnail = data.thumbnailImage(1, 0);
    ASSERT_TRUE(thumbnail);
    EXPECT_NEAR(int(thumbnail->pixel(512, 512) >> 16 & 0xFF), 0xFA, 4);
    // The other picture of the category has no saved work.
    data.selectedImageIndex = 1;
    EXPECT_TRUE(data.isNewImage());
}

} // namespace
