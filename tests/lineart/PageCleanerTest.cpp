// A picture brought by the family becomes a colouring page by the bundle's rules: small pictures
// drawn in code, on white paper, cleaned with small measures so that each case stays tiny.

#include "lineart/PageCleaner.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

using lineart::LineArt;
using lineart::PageCleaner;
using lineart::PageRules;

struct Rgb {
    std::uint8_t r, g, b;
};

// A picture in points, drawn at `scale` pixels per point.
class Drawing {
public:
    Drawing(int points, int scale)
        : scale_(scale), size_(points * scale), rgba_(std::size_t(size_) * std::size_t(size_) * 4, 255)
    {
    }
    // A rectangle of points [x0, x1) x [y0, y1).
    void fill(int x0, int y0, int x1, int y1, Rgb c)
    {
        for (int y = y0 * scale_; y < y1 * scale_; ++y)
            for (int x = x0 * scale_; x < x1 * scale_; ++x) {
                std::uint8_t* p = &rgba_[(std::size_t(y) * std::size_t(size_) + std::size_t(x)) * 4];
                p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = 255;
            }
    }
    // The outline of a box, one point thick.
    void box(int x0, int y0, int x1, int y1, Rgb c = {0, 0, 0})
    {
        fill(x0, y0, x1, y0 + 1, c);
        fill(x0, y1 - 1, x1, y1, c);
        fill(x0, y0, x0 + 1, y1, c);
        fill(x1 - 1, y0, x1, y1, c);
    }
    lineart::CleanedPage clean(const PageRules& rules) const
    {
        return PageCleaner::clean(rgba_.data(), size_, size_, scale_, rules);
    }

private:
    int scale_, size_;
    std::vector<std::uint8_t> rgba_;
};

// Measures for a 60-point page: lines of 4 points, regions of at least 30 square points, dots
// under 6 square points dropped.
PageRules smallRules()
{
    PageRules rules;
    rules.minimumLineWidth = 4;
    rules.floor = 30;
    rules.speck = 6;
    rules.maximumRegions = 10;
    return rules;
}

// Two boxes side by side, a red fill and grey shading in one, dust outside, a pocket too small
// for a finger in the other.
Drawing cleanDrawing(int scale)
{
    Drawing d(60, scale);
    d.fill(12, 12, 28, 28, {230, 40, 40});
    d.fill(14, 14, 20, 20, {200, 200, 200});
    d.box(10, 10, 30, 30);
    d.box(32, 10, 52, 30);
    d.box(40, 18, 44, 22);           // a 2 x 2 point pocket inside, under the floor
    d.fill(5, 50, 6, 51, {0, 0, 0}); // a dot of dust
    return d;
}

TEST(PageCleaner, KeepsTheDrawingsRegionsAndDropsWhatIsNotLine)
{
    for (int scale : {1, 2}) {
        SCOPED_TRACE(scale);
        auto page = cleanDrawing(scale).clean(smallRules());
        ASSERT_TRUE(page.art) << page.refusal;
        // The paper around the boxes and one inside each: the red fill, the shading, the dust and
        // the pocket make none.
        EXPECT_EQ(page.regions, 3);
        EXPECT_GE(page.art->medianLineWidth(), 4 * scale);
        auto at = [&](int x, int y) {
            return page.art->coverage()[std::size_t(y * scale * page.art->width() + x * scale)];
        };
        EXPECT_EQ(at(24, 24), 0) << "the red fill is paper";
        EXPECT_EQ(at(16, 16), 0) << "the grey shading is paper";
        EXPECT_EQ(at(5, 50), 0) << "the dust is gone";
        EXPECT_GT(at(42, 20), LineArt::borderThreshold) << "the pocket is inked over";
    }
}

TEST(PageCleaner, RefusesPicturesThatMakeNoColouringPage)
{
    // Colour without dark lines: only the paper is left.
    Drawing colours(60, 1);
    for (int x = 0; x < 60; x += 6)
        colours.fill(x, 0, x + 6, 60, {std::uint8_t(40 + 20 * (x / 6)), 160, 220});
    auto plain = colours.clean(smallRules());
    EXPECT_FALSE(plain.art);
    EXPECT_EQ(plain.regions, 1);
    EXPECT_FALSE(plain.refusal.empty());

    // A texture of dark cells: far more regions than a page has.
    Drawing texture(60, 1);
    for (int y = 0; y < 60; y += 12)
        for (int x = 0; x < 60; x += 12)
            texture.box(x, y, x + 12, y + 12);
    auto busy = texture.clean(smallRules());
    EXPECT_FALSE(busy.art);
    EXPECT_GT(busy.regions, smallRules().maximumRegions);
}

} // namespace
