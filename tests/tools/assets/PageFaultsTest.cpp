// The faults a parent sees, on small literal pages: '#' is a line pixel, '.' open page. Regions
// are the open areas joined through side neighbours, as the colouring canvas joins them. The
// pages are drawn with lines one pixel wide, so the rules' sizes are given in pixels to match.

#include "PageFaults.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using assets::measures::FaultRules;
using assets::measures::PageFault;

struct Page {
    int width = 0, height = 0;
    std::vector<int> region;
    std::size_t count = 0;
};

Page page(const std::vector<std::string>& rows)
{
    Page p;
    p.width = int(rows[0].size());
    p.height = int(rows.size());
    p.region.assign(std::size_t(p.width) * std::size_t(p.height), -2);
    for (int y0 = 0; y0 < p.height; ++y0)
        for (int x0 = 0; x0 < p.width; ++x0) {
            const std::size_t start = std::size_t(y0) * std::size_t(p.width) + std::size_t(x0);
            if (rows[std::size_t(y0)][std::size_t(x0)] == '#') {
                p.region[start] = -1;
                continue;
            }
            if (p.region[start] != -2)
                continue;
            std::vector<std::pair<int, int>> stack{{x0, y0}};
            p.region[start] = int(p.count);
            while (!stack.empty()) {
                auto [x, y] = stack.back();
                stack.pop_back();
                for (auto [dx, dy] : {std::pair{1, 0}, std::pair{-1, 0}, std::pair{0, 1}, std::pair{0, -1}}) {
                    const int nx = x + dx, ny = y + dy;
                    if (nx < 0 || ny < 0 || nx >= p.width || ny >= p.height)
                        continue;
                    const std::size_t n = std::size_t(ny) * std::size_t(p.width) + std::size_t(nx);
                    if (rows[std::size_t(ny)][std::size_t(nx)] != '#' && p.region[n] == -2) {
                        p.region[n] = int(p.count);
                        stack.push_back({nx, ny});
                    }
                }
            }
            ++p.count;
        }
    return p;
}

// Sizes for pages drawn one pixel to a line.
FaultRules tinyRules()
{
    FaultRules rules;
    rules.lineWidth = 1;
    rules.smallArea = 6;
    rules.thinWidth = 2.5;
    rules.leakArea = 5;
    rules.leakDepth = 4;
    rules.islandArea = 20;
    rules.detailArea = 30;
    return rules;
}

std::vector<PageFault> faultsOf(const std::vector<std::string>& rows, const FaultRules& rules = tinyRules())
{
    const Page p = page(rows);
    return assets::measures::findPageFaults(
        p.width, p.height, p.count,
        [&p](int x, int y) { return p.region[std::size_t(y) * std::size_t(p.width) + std::size_t(x)]; }, rules);
}

int count(const std::vector<PageFault>& faults, PageFault::Kind kind)
{
    int n = 0;
    for (const auto& f : faults)
        n += f.kind == kind ? 1 : 0;
    return n;
}

TEST(PageFaults, AWellDrawnPageHasNone)
{
    // A box with a lid and a dot of an eye inside: two regions and the page, lines one wide.
    const auto faults = faultsOf({
        "................",
        "..############..",
        "..#..........#..",
        "..#..........#..",
        "..#..........#..",
        "..############..",
        "..#..........#..",
        "..#...#......#..",
        "..#..........#..",
        "..#..........#..",
        "..############..",
        "................",
    });
    EXPECT_TRUE(faults.empty()) << assets::measures::faultsJson(faults);
}

TEST(PageFaults, PageReachingDeepIntoTheDrawingIsALeakButANotchIsNot)
{
    // The same solid drawing, once with a narrow channel of page running deep into it, as between
    // a cube's tiles, once with a notch as wide as it is deep, as where a stem meets an apple.
    // clang-format off
    const std::vector<std::string> channel = {
        "..................",
        "..######.#######..",
        "..######.#######..",
        "..######.#######..",
        "..######.#######..",
        "..######.#######..",
        "..######.#######..",
        "..######......##..",
        "..##############..",
        "..##############..",
        "..##############..",
        "..................",
    };
    const std::vector<std::string> notch = {
        "..................",
        "..#####.....####..",
        "..#####.....####..",
        "..#####.....####..",
        "..##############..",
        "..##############..",
        "..##############..",
        "..##############..",
        "..##############..",
        "..##############..",
        "..##############..",
        "..................",
    };
    // clang-format on
    const auto leaks = faultsOf(channel);
    ASSERT_EQ(count(leaks, PageFault::Kind::Leak), 1);
    for (const auto& f : leaks)
        if (f.kind == PageFault::Kind::Leak) {
            EXPECT_EQ(f.size, 12u); // the channel's six pixels down and six along
            EXPECT_GE(f.measure, 11);
        }
    EXPECT_EQ(count(faultsOf(notch), PageFault::Kind::Leak), 0);
}

TEST(PageFaults, InkLooseInThePageIsAnIslandButAnEyeIsADetail)
{
    // A cap broken off the box's corner floats in the page; the dot inside the box is an eye.
    const auto faults = faultsOf({
        "..............",
        ".#............",
        "...#########..",
        "...#.......#..",
        "...#..#....#..",
        "...#.......#..",
        "...#########..",
        "..............",
    });
    ASSERT_EQ(count(faults, PageFault::Kind::Island), 1);
    for (const auto& f : faults)
        if (f.kind == PageFault::Kind::Island) {
            EXPECT_EQ(f.x, 1);
            EXPECT_EQ(f.y, 1);
        }
}

TEST(PageFaults, AStringLeftOpenAHairShortOfItsBalloonIsNotLoose)
{
    // A string that stops a hair short of its balloon, so that the page flows round its end,
    // still reads as joined to it; one that stops well short of it floats loose.
    struct Case {
        int gapRows;
        int islands;
    } cases[] = {{1, 0}, {3, 1}};
    for (const auto& c : cases) {
        std::vector<std::string> rows{"..............", "...#######....", "...#.....#....", "...#######...."};
        for (int i = 0; i < c.gapRows; ++i)
            rows.push_back("..............");
        for (int i = 0; i < 4; ++i)
            rows.push_back("......#.......");
        rows.push_back("..............");
        FaultRules rules = tinyRules();
        rules.joinedGap = 2;
        EXPECT_EQ(count(faultsOf(rows, rules), PageFault::Kind::Island), c.islands) << c.gapRows << " rows short";
    }
}

TEST(PageFaults, SolidBlackAreasThatAreThePictureNotADetail)
{
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int solid;
    };
    const std::vector<Case> cases = {
        {"a thick black block on the outline, bordering the page",
         {
             "..............",
             "..#######.....",
             "..#######.....",
             "..#######.....",
             "..#######.....",
             "..#######.....",
             "..##########..",
             "..#........#..",
             "..#........#..",
             "..##########..",
             "..............",
         },
         1},
        {"a small thick dot inside one region, a pupil",
         {
             "..............",
             "..##########..",
             "..#........#..",
             "..#..###...#..",
             "..#..###...#..",
             "..#..###...#..",
             "..#........#..",
             "..##########..",
             "..............",
         },
         0},
        {"a big mass inside one region, a hat left black inside its brim",
         {
             "..................",
             "..##############..",
             "..#............#..",
             "..#..########..#..",
             "..#..########..#..",
             "..#..########..#..",
             "..#..########..#..",
             "..#............#..",
             "..##############..",
             "..................",
         },
         1},
        {"lines three wide are thicker than 2.5 lines one wide",
         {
             "..............",
             "..##########..",
             "..##########..",
             "..##########..",
             "..###....###..",
             "..##########..",
             "..##########..",
             "..##########..",
             "..............",
         },
         1},
        {"lines two wide are not",
         {
             "..............",
             "..##########..",
             "..##########..",
             "..##......##..",
             "..##......##..",
             "..##########..",
             "..##########..",
             "..............",
         },
         0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(count(faultsOf(c.rows), PageFault::Kind::Solid), c.solid) << c.what;
}

TEST(PageFaults, RegionsTooSmallOrTooThinForAFinger)
{
    // From the top: a region of four pixels (small), a strip one pixel high and twelve long (thin),
    // and a region of 4 x 10 that is neither.
    const auto faults = faultsOf({
        "................",
        ".##############.",
        ".#..###########.",
        ".#..###########.",
        ".##############.",
        ".#............#.",
        ".##############.",
        ".#..........###.",
        ".#..........###.",
        ".#..........###.",
        ".#..........###.",
        ".##############.",
        "................",
    });
    EXPECT_EQ(count(faults, PageFault::Kind::Small), 1);
    EXPECT_EQ(count(faults, PageFault::Kind::Thin), 1);
    for (const auto& f : faults) {
        if (f.kind == PageFault::Kind::Small) {
            EXPECT_EQ(f.y, 2);
        }
        if (f.kind == PageFault::Kind::Thin) {
            EXPECT_EQ(f.y, 5);
        }
    }
}

TEST(PageFaults, PartsWithThePageBetweenThemArePocketsOfPage)
{
    // Nine tiles with the page in narrow gaps between them, as on a cube: the middle tile and the
    // four at the sides face the shut-in gaps along most of their outline, and are pockets; the
    // corner tiles face the open page as much. A shape standing alone on the page, the moon on
    // the right, has the open page behind its whole outline and is no pocket.
    // clang-format off
    const auto faults = faultsOf({
        "..........................................",
        "..........................................",
        "..########..########..########............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#...#######..",
        "..#......#..#......#..#......#...#.....#..",
        "..#......#..#......#..#......#...#.....#..",
        "..#......#..#......#..#......#...#.....#..",
        "..#......#..#......#..#......#...#.....#..",
        "..########..########..########...#.....#..",
        ".................................#######..",
        "..........................................",
        "..########..########..########............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..########..########..########............",
        "..........................................",
        "..........................................",
        "..########..########..########............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..#......#..#......#..#......#............",
        "..########..########..########............",
        "..........................................",
        "..........................................",
    });
    // clang-format on
    std::vector<std::pair<int, int>> pockets;
    for (const auto& f : faults)
        if (f.kind == PageFault::Kind::Pocket)
            pockets.push_back({f.x, f.y});
    const std::vector<std::pair<int, int>> expected = {{13, 3}, {3, 13}, {13, 13}, {23, 13}, {13, 23}};
    EXPECT_EQ(pockets, expected);
}

} // namespace
