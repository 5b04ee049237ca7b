/*
 * Checks that a picker bitmap starts transparent, that painting puts a new snapshot in image, and
 * that changed sizes wait for makeContext. Expected pixels come from calling the painter directly
 * on a plain buffer. imageData must point into the current context, so it is compared again after
 * the context is replaced.
 */
#include "picker/PickerImage.hpp"
#include "picker/PickerPaint.hpp"

#include <gtest/gtest.h>

#include <vector>

using picker::PickerImage;

namespace {

TEST(PickerImage, StartsTransparentAndPaintsTheSquareIntoANewSnapshot)
{
    PickerImage picture(3, 2);
    ASSERT_TRUE(picture.image);
    const auto fresh = picture.image;
    EXPECT_EQ(fresh->pixels(), std::vector<std::uint32_t>(6, 0u));
    EXPECT_EQ(picture.imageData, picture.imageContext->data());

    picture.paintSaturationBrightness(0.5, 0.25);
    std::vector<std::uint32_t> expected(6);
    picker::paintSaturationBrightnessPixels(expected.data(), 3, 2, 0.5);
    EXPECT_EQ(picture.image->pixels(), expected);
    EXPECT_TRUE(picture.image->isOpaque()) << "alpha is ignored; every pixel is opaque";
    // The earlier snapshot is a copy and does not follow later paints.
    EXPECT_EQ(fresh->pixels(), std::vector<std::uint32_t>(6, 0u));
}

TEST(PickerImage, ResizeTakesEffectAtMakeContextOnly)
{
    PickerImage picture(2, 2);
    // Writing the fields alone allocates nothing, so the image painted next is still 2 x 2.
    picture.width = 5;
    picture.height = 4;
    // Painting before the new context exists stays inside the old memory.
    picture.paintSaturationBrightness(0.2, 1);
    EXPECT_EQ(picture.image->pixelWidth(), 2);
    EXPECT_EQ(picture.image->pixelHeight(), 2);

    picture.makeContext();
    EXPECT_EQ(picture.image->pixelWidth(), 5);
    EXPECT_EQ(picture.image->pixelHeight(), 4);
    EXPECT_EQ(picture.imageData, picture.imageContext->data());
    picture.paintSaturationBrightness(0.2, 1);
    // Column 4 exists only in the new 5 wide bitmap, and row 0 has brightness 0 for every hue.
    EXPECT_EQ(picture.image->pixel(4, 0), 0xFF000000u) << "top row stays black";
}

TEST(PickerImageDeathTest, SizeBelowOneStops)
{
    EXPECT_DEATH(PickerImage(0, 3), "picker bitmap");
    EXPECT_DEATH(PickerImage(3, -1), "picker bitmap");
}

} // namespace
