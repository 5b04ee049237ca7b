// Reading the picture catalogue: the lenient look-ups and the line-art names.

#include "content/DataManager.hpp"

#include "content/ContentFixture.hpp"

using content::DataManager;

namespace {

using CatalogueTest = ContentTest;

// One catalogue text and what the look-ups must answer for it. The lists may run past the last
// category to cover indexes out of range.
struct CatalogueCase {
    const char* document;
    std::int64_t categories;
    std::vector<std::string> titles;       // categoryTitle(0), categoryTitle(1), ...
    std::vector<std::int64_t> imageCounts; // imagesCount(0), imagesCount(1), ...
};

TEST_F(CatalogueTest, LenientCatalogueShapes)
{
    // Numbers and booleans are read as text (7 as "7", true as "true"), while null and arrays read
    // as empty. "images" that is a string counts as none, but "categories" given as an object
    // counts its members, so {"a":1,"b":2} makes two untitled categories.
    const CatalogueCase cases[] = {
        {R"({"categories":[{"title":"Animals","images":[{"big":"1"},{"big":4}]},{"title":"Sea","images":[{}]}]})",
         2,
         {"Animals", "Sea", ""},
         {2, 1, 0}},
        {R"({"categories":[]})", 0, {""}, {0}},
        {R"({"categories":[{"title":"Empty"}]})", 1, {"Empty"}, {0}},
        {R"({"categories":[{"title":7,"images":"many"}]})", 1, {"7"}, {0}},
        {R"({"categories":[{"title":true},{"title":null},{"title":["x"]}]})", 3, {"true", "", ""}, {0, 0, 0}},
        {R"([{"title":"Animals"}])", 0, {""}, {0}},
        {R"("categories")", 0, {""}, {0}},
        {R"({"categories":{"a":1,"b":2}})", 2, {"", ""}, {0, 0}},
        {"{\"categories\": [", 0, {""}, {0}},
        {"", 0, {""}, {0}},
    };
    for (const auto& c : cases) {
        writeCatalogue(c.document);
        DataManager manager;
        // Even a cut-off or empty document leaves jsonData set; only a missing file leaves it
        // unset, as the next test shows.
        ASSERT_TRUE(manager.jsonData) << c.document;
        EXPECT_EQ(manager.categoriesCount(), c.categories) << c.document;
        // In the first row index 2 is one past the last category and must answer "" and not fail.
        for (std::size_t i = 0; i < c.titles.size(); ++i)
            EXPECT_EQ(manager.categoryTitle(static_cast<std::int64_t>(i)), c.titles[i]) << c.document << " #" << i;
        for (std::size_t i = 0; i < c.imageCounts.size(); ++i)
            EXPECT_EQ(manager.imagesCount(static_cast<std::int64_t>(i)), c.imageCounts[i]) << c.document << " #" << i;
        // A negative index answers like one past the end.
        EXPECT_EQ(manager.categoryTitle(-1), "");
        EXPECT_EQ(manager.imagesCount(-1), 0);
    }
}

TEST_F(CatalogueTest, AMissingCatalogueIsEmpty)
{
    // SetUp leaves the bundle folder empty and no catalogue is written here, so there is no
    // Content.json to read.
    DataManager manager;
    EXPECT_FALSE(manager.jsonData);
    EXPECT_EQ(manager.categoriesCount(), 0);
    EXPECT_EQ(manager.categoryTitle(0), "");
    EXPECT_EQ(manager.imagesCount(0), 0);
    EXPECT_EQ(manager.selectedCategoryIndex, 0);
    EXPECT_EQ(manager.selectedImageIndex, 0);
}

struct NameCase {
    std::int64_t category, image;
    const char* name;
};

TEST_F(CatalogueTest, LineArtNamesAreTitleBigAndValueAndEachIsLogged)
{
    // The "big" values come as strings and as a number, one picture has none, and the second
    // category has no title.
    writeCatalogue(R"({"categories":[
        {"title":"Animals","images":[{"big":"1"},{"big":"2"},{"big":"3"},{"big":4},{}]},
        {"images":[{"big":"9"}]}]})");
    DataManager manager;
    // A part that can't be found is left empty and the rest of the name stays. Picture 4 has no
    // "big" and picture 5 does not exist, so both give Animals_big_.png; category 2 does not
    // exist, so title and value are both empty.
    const NameCase cases[] = {
        {0, 3, "Animals_big_4.png"}, {0, 0, "Animals_big_1.png"}, {0, 4, "Animals_big_.png"},
        {0, 5, "Animals_big_.png"},  {1, 0, "_big_9.png"},        {2, 0, "_big_.png"},
    };
    for (const auto& c : cases) {
        ::testing::internal::CaptureStderr();
        // The look-up itself writes the name to stderr, one line for each call, so the capture
        // encloses this call alone.
        std::string name = manager.bigImageName(c.category, c.image);
        std::string output = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(output, std::string(c.name) + "\n");
    }
}

TEST_F(CatalogueTest, TheSelectedLineArtFollowsTheScreenScaleWithoutLogging)
{
    writeCatalogue(R"({"categories":[{"title":"Animals","images":[{"big":"1"},{"big":"2"}]}]})");
    writeLineArt("Animals_big_2.png", 10, 8);
    writeLineArt("Animals_big_2@2x.png", 20, 16);
    DataManager manager;
    // Picks the second picture, the only one with line art, so that the index has to be honoured.
    manager.selectedImageIndex = 1;

    struct ScaleCase {
        double screen;
        double scale;
        int pixelWidth;
    };
    // Scale 3 has no variant of its own and takes the next one down.
    for (ScaleCase c : {ScaleCase{1, 1, 10}, ScaleCase{2, 2, 20}, ScaleCase{3, 2, 20}}) {
        foundation::Screen::setMainScale(c.screen);
        ::testing::internal::CaptureStderr();
        auto image = manager.selectedBigImage();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
        ASSERT_TRUE(image) << c.screen;
        EXPECT_EQ(image->scale(), c.scale);
        EXPECT_EQ(image->pixelWidth(), c.pixelWidth);
        // The width in points is the same at each scale: 10/1 on the first screen and 20/2 on the
        // other two.
        EXPECT_EQ(image->size().width, 10);
    }

    // Picture 0 is in the catalogue but has no file, which gives no image instead of another
    // picture's.
    manager.selectedImageIndex = 0;
    EXPECT_FALSE(manager.selectedBigImage());
}

} // namespace
