// SVG documents drawn at the largest size that fits a box, keeping their proportions.

#include "platform/graphics/Codecs.hpp"
#include "platform/graphics/SvgRenderer.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>

using graphics::SvgRenderer;

namespace {

// A view of the string's own memory, not a copy, so the string must outlive it. A literal passed
// inline becomes a temporary string that lasts until the full expression ends.
std::span<const std::uint8_t> bytes(const std::string& text)
{
    return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// A black square on the left half of a 2:1 document, the right half left empty.
const std::string halfBlack = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 200 100">
  <rect x="0" y="0" width="100" height="100" fill="#000"/></svg>)";

TEST(SvgRenderer, DrawsAtTheLargestSizeThatFitsTheBox)
{
    // The tighter side of the box decides. At 2:1, the 100 x 300 box is limited by its width to
    // 100 x 50, and the 60 x 20 box by its height to 40 x 20.
    struct Case {
        int boxWidth, boxHeight, width, height;
    } cases[] = {{400, 400, 400, 200}, {100, 300, 100, 50}, {60, 20, 40, 20}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.boxWidth) + "x" + std::to_string(c.boxHeight));
        auto image = SvgRenderer::render(bytes(halfBlack), c.boxWidth, c.boxHeight);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width);
        EXPECT_EQ(image->pixelHeight(), c.height);
        // This point and the next are the centres of the black half and the empty half.
        EXPECT_EQ(image->pixel(c.width / 4, c.height / 2), 0xFF000000u);
        EXPECT_EQ(image->pixel(c.width * 3 / 4, c.height / 2), 0u) << "transparent where nothing is drawn";
    }
}

TEST(SvgRenderer, RefusesWhatItCannotDraw)
{
    EXPECT_TRUE(SvgRenderer::looksLikeSvg(bytes(halfBlack)));
    EXPECT_FALSE(SvgRenderer::looksLikeSvg(bytes("\x89PNG\r\n\x1a\n")));
    EXPECT_FALSE(SvgRenderer::render(bytes("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect"), 100, 100))
        << "cut short";
    EXPECT_FALSE(SvgRenderer::render(bytes("<svg xmlns=\"http://www.w3.org/2000/svg\"/>"), 100, 100)) << "no size";
    EXPECT_FALSE(SvgRenderer::render(bytes(halfBlack), 0, 100));
    // Kept at 2:1, this box would need 9000 x 4500, or 40.5 million pixels.
    EXPECT_FALSE(SvgRenderer::render(bytes(halfBlack), 9000, 9000)) << "more pixels than the decoders accept";
}

} // namespace
