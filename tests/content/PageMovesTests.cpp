// Saved work follows its page when a new version of the book moves pages: swaps and chains,
// pages that left the book, launches killed half-way, versions already applied.

#include "ContentFixture.hpp"

#include "content/PageMoves.hpp"

#include <map>

using content::BookVersion;
using content::PageMoves;

namespace {

// Every file below `folder`, by its path relative to it, with its content.
std::map<std::string, std::string> filesIn(const std::filesystem::path& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file())
            continue;
        std::ifstream in(entry.path(), std::ios::binary);
        files[std::filesystem::relative(entry.path(), folder).string()]
            = std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    return files;
}

// Version 2 of a small book: Animals 1 and 2 swap, Sea's pages move up a chain (3 -> 2 -> 1,
// and 1 to a new last place), Animals 3 leaves the book.
BookVersion secondBook()
{
    return {2,
            {{{"Animals", 0}, content::PagePlace{"Animals", 1}, "Monkey"},
             {{"Animals", 1}, content::PagePlace{"Animals", 0}, "Dog"},
             {{"Sea", 2}, content::PagePlace{"Sea", 1}, "Crab"},
             {{"Sea", 1}, content::PagePlace{"Sea", 0}, "Whale"},
             {{"Sea", 0}, content::PagePlace{"Sea", 3}, "Fish"},
             {{"Animals", 2}, std::nullopt, "Rooster"}}};
}

} // namespace

class PageMovesTest : public ContentTest {
protected:
    // Saved work as the first book left it: each file holds its own name, so where it ends up
    // shows where it went.
    void writeFirstBookWork()
    {
        for (const char* name :
             {"Animals0.png", "Animals0thumb.png", "Animals0@2x.png", "Animals0thumb@2x.png", "Animals1@3x.png",
              "Animals1thumb@3x.png", "Animals2.png", "Animals2thumb@2x.png", "Animals12.png", "Sea0.png",
              "Sea1@2x.png", "Sea2.png", "Sea2thumb.png", "Animals0.json", "Palettes.json"})
            writeText(documents() / name, name);
    }

    std::map<std::string, std::string> expectedSecondBookWork() const
    {
        return {
            {"Animals1.png", "Animals0.png"},
            {"Animals1thumb.png", "Animals0thumb.png"},
            {"Animals1@2x.png", "Animals0@2x.png"},
            {"Animals1thumb@2x.png", "Animals0thumb@2x.png"},
            {"Animals0@3x.png", "Animals1@3x.png"},
            {"Animals0thumb@3x.png", "Animals1thumb@3x.png"},
            // Not a file of Animals 1 (index 1): picture 13's, which stays.
            {"Animals12.png", "Animals12.png"},
            {"Sea3.png", "Sea0.png"},
            {"Sea0@2x.png", "Sea1@2x.png"},
            {"Sea1.png", "Sea2.png"},
            {"Sea1thumb.png", "Sea2thumb.png"},
            {"Pages no longer in the book/Rooster.png", "Animals2.png"},
            {"Pages no longer in the book/Rooster thumb@2x.png", "Animals2thumb@2x.png"},
            // Not saved work of a page at all.
            {"Animals0.json", "Animals0.json"},
            {"Palettes.json", "Palettes.json"},
            {".book-version", "2\n"},
        };
    }
};

TEST_F(PageMovesTest, SavedWorkFollowsSwapsChainsAndDropsAtEveryDensity)
{
    writeFirstBookWork();
    auto outcome = PageMoves::apply(documents().string(), {secondBook()});
    EXPECT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.version, 2);
    EXPECT_EQ(outcome.moved, 10);
    EXPECT_EQ(outcome.setAside, 2);
    EXPECT_EQ(filesIn(documents()), expectedSecondBookWork());
}

TEST_F(PageMovesTest, ALaunchKilledAtAnyPointFinishesTheJobNextTime)
{
    // Every point at which a kill could stop the work: before each rename and each durable write.
    for (int steps = 0;; ++steps) {
        SCOPED_TRACE("stopped after " + std::to_string(steps) + " steps");
        std::filesystem::remove_all(documents());
        std::filesystem::create_directories(documents());
        writeFirstBookWork();
        auto stopped = PageMoves::apply(documents().string(), {secondBook()}, steps);
        auto resumed = PageMoves::apply(documents().string(), {secondBook()});
        EXPECT_TRUE(resumed.ok);
        EXPECT_EQ(resumed.version, 2);
        EXPECT_EQ(filesIn(documents()), expectedSecondBookWork());
        if (stopped.ok)
            break;
    }
}

TEST_F(PageMovesTest, AVersionAlreadyAppliedIsNotAppliedAgain)
{
    writeFirstBookWork();
    PageMoves::apply(documents().string(), {secondBook()});
    // Applied again, the swap would swap back and the chain move on.
    auto again = PageMoves::apply(documents().string(), {secondBook()});
    EXPECT_TRUE(again.ok);
    EXPECT_EQ(again.moved + again.setAside, 0);
    EXPECT_EQ(filesIn(documents()), expectedSecondBookWork());

    // A later version moves on from there: Animals 1 leaves too, and its name is taken.
    BookVersion third{3, {{{"Animals", 1}, std::nullopt, "Rooster"}}};
    auto later = PageMoves::apply(documents().string(), {secondBook(), third});
    EXPECT_EQ(later.version, 3);
    auto files = filesIn(documents());
    EXPECT_EQ(files["Pages no longer in the book/Rooster 2.png"], "Animals0.png");
    EXPECT_EQ(files["Pages no longer in the book/Rooster.png"], "Animals2.png");
    EXPECT_EQ(files["Pages no longer in the book/Rooster@2x.png"], "Animals0@2x.png");
    EXPECT_EQ(files[".book-version"], "3\n");
    EXPECT_FALSE(files.contains("Animals1.png"));
}

TEST_F(PageMovesTest, NothingMovesByAGuess)
{
    // A record it cannot read: the work stays where it is.
    writeFirstBookWork();
    writeText(documents() / ".book-version", "two\n");
    auto before = filesIn(documents());
    auto outcome = PageMoves::apply(documents().string(), {secondBook()});
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(filesIn(documents()), before);

    // Work already where a moved page arrives (here by a save the record does not know of) is
    // set aside, not overwritten.
    std::filesystem::remove(documents() / ".book-version");
    writeText(documents() / "Sea3.png", "unknown");
    PageMoves::apply(documents().string(), {secondBook()});
    auto files = filesIn(documents());
    EXPECT_EQ(files["Sea3.png"], "Sea0.png");
    EXPECT_EQ(files["Pages no longer in the book/Sea3.png"], "unknown");
}

TEST_F(PageMovesTest, TheBundlesMovesAreRead)
{
    writeText(bundle() / "PageMoves.json", R"({"version": 3, "versions": [
        {"version": 3, "moves": [{"from": {"category": "Sea", "index": 4}, "to": null, "name": "Fish"}]},
        {"version": 2, "moves": [
            {"from": {"category": "Food", "index": 4}, "to": {"category": "Food", "index": 1}, "name": "Lolly"},
            {"from": {"category": "Food"}, "to": null, "name": "no index"}]},
        {"version": 1, "moves": [{"from": {"category": "Food", "index": 0}, "to": null}]}]})");
    auto versions = PageMoves::fromBundle();
    ASSERT_EQ(versions.size(), 2u);
    EXPECT_EQ(versions[0].version, 2);
    ASSERT_EQ(versions[0].moves.size(), 1u);
    EXPECT_EQ(versions[0].moves[0].from, (content::PagePlace{"Food", 4}));
    EXPECT_EQ(versions[0].moves[0].to, (content::PagePlace{"Food", 1}));
    EXPECT_EQ(versions[1].version, 3);
    EXPECT_FALSE(versions[1].moves[0].to);
    EXPECT_EQ(versions[1].moves[0].name, "Fish");
}
