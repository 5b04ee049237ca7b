#include "engine/StickerStamp.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace engine;

namespace {

constexpr std::uint32_t white = 0xFFFFFFFF, red = 0xFFFF0000, blue = 0xFF0000FF;

struct Picture {
    int width, height;
    std::vector<std::uint32_t> words;
    Picture(int w, int h, std::uint32_t fill = white) : width(w), height(h), words(std::size_t(w * h), fill) {}
    std::uint32_t at(int x, int y) const { return words[std::size_t(y * width + x)]; }
    PixelBox stamp(const std::vector<std::uint32_t>& sticker, int sw, int sh, const StickerStamp& where)
    {
        return stampSticker(words.data(), width, height, sticker.data(), sw, sh, where);
    }
};

// Each channel of a word within one step of the expected word's.
::testing::AssertionResult near(std::uint32_t actual, std::uint32_t expected)
{
    for (int shift : {24, 16, 8, 0}) {
        const int a = int((actual >> shift) & 0xFF), e = int((expected >> shift) & 0xFF);
        if (std::abs(a - e) > 1)
            return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
    }
    return ::testing::AssertionSuccess();
}

} // namespace

// A 2 x 2 sticker drawn 4 pixels wide: whole sticker pixels are its colour exactly, the pixel
// ring at its edge is a blend, and nothing outside its box is touched.
TEST(StickerStamp, ScalesAboutItsMiddleAndTouchesOnlyItsBox)
{
    Picture picture(8, 8);
    const PixelBox box = picture.stamp({red, red, red, red}, 2, 2, {4, 4, 4, 0});
    EXPECT_EQ(box, (PixelBox{2, 2, 6, 6}));
    for (int y = 0; y < 8; ++y) {
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 3 && x <= 4 && y >= 3 && y <= 4;
            const bool outside = x < 2 || x >= 6 || y < 2 || y >= 6;
            if (inside)
                EXPECT_EQ(picture.at(x, y), red) << x << "," << y;
            else if (outside)
                EXPECT_EQ(picture.at(x, y), white) << x << "," << y;
            else
                EXPECT_NE(picture.at(x, y), white) << x << "," << y;
        }
    }
}

// Turning goes clockwise on screen: the right half of a sticker turned a quarter ends up below
// its middle, its left half above, and its box is as tall as the sticker is wide.
TEST(StickerStamp, TurnsClockwiseAboutItsMiddle)
{
    // Left half red, right half blue, 4 x 2 pixels, drawn 8 wide.
    const std::vector<std::uint32_t> sticker{red, red, blue, blue, red, red, blue, blue};
    Picture picture(16, 16);
    const PixelBox box = picture.stamp(sticker, 4, 2, {8, 8, 8, std::numbers::pi / 2});
    EXPECT_EQ(box, (PixelBox{6, 4, 10, 12}));
    EXPECT_TRUE(near(picture.at(8, 5), red));
    EXPECT_TRUE(near(picture.at(7, 10), blue));
    // Where the unturned sticker's ends would have been, the page is untouched.
    EXPECT_EQ(picture.at(4, 8), white);
    EXPECT_EQ(picture.at(11, 8), white);
}

// Premultiplied source-over: see-through parts of a sticker let the colour beneath show.
TEST(StickerStamp, ComposesOverThePicture)
{
    struct Case {
        std::uint32_t sticker, beneath, expected;
    };
    const Case cases[] = {
        {0xFF00FF00, blue, 0xFF00FF00}, // opaque covers
        {0x80800000, blue, 0xFF80007F}, // half red over blue
        {0x00000000, blue, blue},       // clear leaves it
        {0x80800000, 0x00000000, 0x80800000},
    };
    for (const Case& c : cases) {
        Picture picture(6, 6, c.beneath);
        picture.stamp(std::vector<std::uint32_t>(9, c.sticker), 3, 3, {3, 3, 6, 0});
        EXPECT_TRUE(near(picture.at(3, 3), c.expected)) << std::hex << c.sticker << " over " << c.beneath;
    }
}

// Nothing to draw: the picture stays as it is and the box is empty.
TEST(StickerStamp, DrawsNothingOffThePictureOrWithoutASize)
{
    const StickerStamp stamps[] = {
        {-20, 4, 4, 0},   // wholly left of the picture
        {4, 30, 4, 0},    // wholly below it
        {4, 4, 0, 0},     // no width
        {4, 4, -3, 0},    // a negative width
        {4, 4, NAN, 0},   // not a number
        {1e300, 4, 4, 0}, // far away
        {4, 4, 4, INFINITY},
    };
    for (const StickerStamp& s : stamps) {
        Picture picture(8, 8);
        EXPECT_TRUE(picture.stamp({red, red, red, red}, 2, 2, s).isEmpty()) << s.centreX << " " << s.width;
        EXPECT_EQ(picture.words, Picture(8, 8).words);
    }
}

// A sticker partly off the picture is clipped to it.
TEST(StickerStamp, IsClippedToThePicture)
{
    Picture picture(8, 8);
    const PixelBox box = picture.stamp(std::vector<std::uint32_t>(16, red), 4, 4, {0, 8, 8, 0});
    EXPECT_EQ(box, (PixelBox{0, 4, 4, 8}));
    EXPECT_EQ(picture.at(0, 7), red);
    EXPECT_EQ(picture.at(5, 7), white);
}
