// The palette store over real files in a temporary bundle and documents folder.

#include "palettes/PalettesManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

using palettes::PalettesManager;

namespace fs = std::filesystem;
using foundation::Color;

namespace {

// Channels come in as 0 to 255, so 0x7E becomes 126 / 255.0. The results are compared with
// EXPECT_EQ, so this division has to give the same doubles as the store's own decoding. Alpha is
// fixed at 1, so an expected colour is opaque even for text that carries more than six digits.
Color rgb(unsigned r, unsigned g, unsigned b)
{
    return {r / 255.0, g / 255.0, b / 255.0, 1.0};
}

// A test must write its files before it constructs a PalettesManager, because the palettes are
// read back straight after construction with no separate load call.
class PalettesManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name keep apart runs that share the temporary directory,
        // also when tests run in parallel processes.
        root = fs::temp_directory_path()
            / ("paintpot-palettes-" + std::to_string(getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run that died before TearDown may have left files under the same name.
        // Removing a path that does not exist is not an error.
        fs::remove_all(root);
        fs::create_directories(root / "bundle");
        fs::create_directories(root / "documents");
        // These paths are set for the whole process, not for one store, so they must be set again
        // before every test.
        foundation::Bundle::setMainPath((root / "bundle").string());
        foundation::FileSystem::setDocumentsDirectory((root / "documents").string());
    }
    void TearDown() override { fs::remove_all(root); }

    // The temporary stream is closed at the end of the statement, so the text is on disk before a
    // store is built. Opening it truncates an older file, which lets a loop rewrite the same name.
    void write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    void writeBundled(const std::string& text) { write(root / "bundle" / "Palettes.json", text); }
    void writeUser(const std::string& text) { write(root / "documents" / "UserPalettes.json", text); }

    fs::path root;
};

TEST_F(PalettesManagerTest, NeitherFileGivesNoPalettesAndZeroIds)
{
    PalettesManager store;
    EXPECT_TRUE(store.palettes.empty());
    EXPECT_EQ(store.selectedColorId, 0);
    EXPECT_EQ(store.selectedPaletteId, 0);
    EXPECT_EQ(store.changedColorId, 0);
    EXPECT_EQ(store.changedPaletteId, 0);
}

TEST_F(PalettesManagerTest, PredefinedPalettesComeFirstThenTheUsersOwn)
{
    // The empty third colour still takes a slot, and the unknown key "extra" must not stop its
    // palette from loading.
    writeBundled(R"({"palettes":[{"title":"Warm","colors":["FE7E2A","F9D400",""]},
                                 {"title":"Cool","colors":["2D7FC1","23CFF6"],"extra":1}]})");
    writeUser(R"({"palettes":[{"title":"Mine","colors":["000000"]}]})");

    PalettesManager store;
    ASSERT_EQ(store.palettes.size(), 3u);
    EXPECT_EQ(store.palettes[0]->name(), "Warm");
    EXPECT_EQ(store.palettes[1]->name(), "Cool");
    EXPECT_EQ(store.palettes[2]->name(), "Mine");
    EXPECT_FALSE(store.palettes[0]->isUserGenerated());
    EXPECT_FALSE(store.palettes[1]->isUserGenerated());
    EXPECT_TRUE(store.palettes[2]->isUserGenerated());

    // An empty slot is std::nullopt, not a default colour, so "Warm" has three slots of which two
    // are filled.
    std::vector<std::optional<Color>> warm{rgb(0xFE, 0x7E, 0x2A), rgb(0xF9, 0xD4, 0x00), std::nullopt};
    EXPECT_EQ(store.palettes[0]->colors, warm);
    EXPECT_EQ(store.palettes[1]->colors.size(), 2u);
}

TEST_F(PalettesManagerTest, ABrokenBundledFileStillLetsTheUserFileLoad)
{
    // The text stops inside a string, so the whole document fails to parse and not just one
    // palette.
    writeBundled("{\"palettes\": [ {\"title\": \"Cut off");
    writeUser(R"({"palettes":[{"title":"Mine","colors":[]}]})");

    PalettesManager store;
    ASSERT_EQ(store.palettes.size(), 1u);
    EXPECT_EQ(store.palettes[0]->name(), "Mine");
    EXPECT_TRUE(store.palettes[0]->isUserGenerated());
}

TEST_F(PalettesManagerTest, AUserFileThatCannotBeReadIsTreatedAsAbsent)
{
    // A folder where the file should be exists but cannot be read as a file.
    writeBundled(R"({"palettes":[{"title":"Warm","colors":["FE7E2A"]}]})");
    fs::create_directories(root / "documents" / "UserPalettes.json");

    PalettesManager store;
    ASSERT_EQ(store.palettes.size(), 1u);
    EXPECT_EQ(store.palettes[0]->name(), "Warm");
}

// An empty list of names means that the document yields no palette at all.
struct DocumentCase {
    const char* document;
    std::vector<std::string> names;
};

TEST_F(PalettesManagerTest, DocumentShapes)
{
    const DocumentCase cases[] = {
        {R"("just a string")", {}},
        {"42", {}},
        {"{}", {}},
        {"[]", {}},
        {R"({"palettes":"Warm"})", {}},
        {R"({"palettes":[]})", {}},
        {"not json at all", {}},
        // Entries without a title get the empty name; a title that is a number reads as its text.
        {R"({"palettes":[{"colors":["FFFFFF"]},{"title":7}]})", {"", "7"}},
        // An object in place of the array is counted by its keys, and indexing it by position
        // finds nothing, so each key gives an unnamed palette without slots.
        {R"({"palettes":{"a":{"title":"A"},"b":{}}})", {"", ""}},
    };
    for (const auto& c : cases) {
        // There is no user file in this test, so the names come from the bundled document alone.
        writeBundled(c.document);
        PalettesManager store;
        std::vector<std::string> names;
        for (const auto& palette : store.palettes)
            names.push_back(palette->name());
        EXPECT_EQ(names, c.names) << c.document;
    }
}

TEST_F(PalettesManagerTest, ColourEntriesBecomeSlotsInFileOrder)
{
    // Eight entries must give eight slots, because an unusable entry leaves a gap instead of
    // moving the later ones up. The number 123456 is taken as its text and then read in base 16,
    // giving 0x12, 0x34, 0x56.
    writeBundled(R"({"palettes":[{"title":"Mixed","colors":
        ["", null, "FFFFFF", 123456, "#FFFFFF", true, ["00FF00"], "a8d083"]}]})");

    PalettesManager store;
    ASSERT_EQ(store.palettes.size(), 1u);
    std::vector<std::optional<Color>> expected{
        std::nullopt, std::nullopt, rgb(255, 255, 255), rgb(0x12, 0x34, 0x56),
        std::nullopt, std::nullopt, std::nullopt,       rgb(0xA8, 0xD0, 0x83),
    };
    EXPECT_EQ(store.palettes[0]->colors, expected);
}

TEST_F(PalettesManagerTest, APaletteWithoutColoursHasNoSlots)
{
    // A missing colour list and a string in its place both leave the palette itself in the store.
    writeBundled(R"({"palettes":[{"title":"Empty"},{"title":"Odd","colors":"FFFFFF"}]})");

    PalettesManager store;
    ASSERT_EQ(store.palettes.size(), 2u);
    EXPECT_TRUE(store.palettes[0]->colors.empty());
    EXPECT_TRUE(store.palettes[1]->colors.empty());
}

struct ColorTextCase {
    const char* text;
    std::optional<Color> color;
};

// Negative text shows the two's complement reading: "-100" is -256, whose low 24 bits are FFFF00,
// and "-1" has all 24 set, which is white. "FF317326" loses its top byte. "8000000000000000" is
// one above the largest signed 64-bit value and is rejected, while the same digits with a minus
// sign just fit and end in 24 zero bits.
TEST(PalettesManagerColorText, DecodesSigned64BitBase16AndKeepsTheLow24Bits)
{
    const ColorTextCase cases[] = {
        {"317326", rgb(0x31, 0x73, 0x26)},
        {"a8d083", rgb(0xA8, 0xD0, 0x83)},
        {"A8D083", rgb(0xA8, 0xD0, 0x83)},
        {"FF317326", rgb(0x31, 0x73, 0x26)},
        {"123456", rgb(0x12, 0x34, 0x56)},
        {"+FF", rgb(0, 0, 0xFF)},
        {"0", rgb(0, 0, 0)},
        {"-1", rgb(255, 255, 255)},
        {"-100", rgb(0xFF, 0xFF, 0x00)},
        {"7FFFFFFFFFFFFFFF", rgb(255, 255, 255)},
        {"-8000000000000000", rgb(0, 0, 0)},
        {"8000000000000000", std::nullopt},
        {"10000000000000000", std::nullopt},
        {"#FFFFFF", std::nullopt},
        {"0xFFFFFF", std::nullopt},
        {" FFFFFF", std::nullopt},
        {"FFFFFF ", std::nullopt},
        {"FFGGFF", std::nullopt},
        {"true", std::nullopt},
        {"-", std::nullopt},
        {"+", std::nullopt},
        {"--1", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PalettesManager::colorFromText(c.text), c.color) << '"' << c.text << '"';
}

} // namespace
