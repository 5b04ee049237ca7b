/*
 * Checks where a picture lands on a printed page, first by arithmetic and then by looking at a
 * rendered PDF. The second test draws a two-colour picture into a PDF, saves it, and has the
 * poppler command-line tools report its page size and turn it back into a PNG. That PNG is decoded
 * and sampled at points worked out from pageSize and pictureRect, so it relies on the geometry
 * checked by the first test. Without the poppler tools the second test fails.
 */
#include "platform/foundation/FileSystem.hpp"
#include "platform/graphics/Codecs.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/PdfPage.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>

using foundation::FileSystem;
using foundation::Rect;
using foundation::Size;
using graphics::Paper;
using graphics::PdfPage;

namespace {

// Standard output of a shell command (the paths here are our own temporary ones).
std::string capture(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe))
            output.append(buffer, n);
        ::pclose(pipe);
    }
    return output;
}

// Left half red, right half blue, and a see-through band across the top tenth.
graphics::ImagePtr twoColours(int width, int height)
{
    std::vector<std::uint32_t> pixels(std::size_t(width) * height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[std::size_t(y) * width + x] = y < height / 10 ? 0u : x < width / 2 ? 0xFFFF0000u : 0xFF0000FFu;
    return graphics::Image::make(width, height, std::move(pixels));
}

// Compares red, green and blue and ignores alpha. A channel may differ by up to 24, which leaves
// room for resampling and colour rounding.
bool near(std::uint32_t pixel, std::uint32_t rgb)
{
    for (int shift : {0, 8, 16})
        if (std::abs(int((pixel >> shift) & 0xFF) - int((rgb >> shift) & 0xFF)) > 24)
            return false;
    return true;
}

} // namespace

TEST(PdfPage, FitsThePictureInsideTheMarginCentred)
{
    struct Case {
        Size page, picture;
        Rect expected;
    };
    // The margin is 36 points, so a 612 x 792 page leaves 540 x 720. A 100 x 400 picture is
    // limited by height: the factor is 720 / 400 = 1.8, its width becomes 180, and centring puts
    // its left edge at 306 - 90 = 216. A picture without width gives an empty rectangle.
    const Case cases[] = {
        {{612, 792}, {1024, 1024}, {36, 36 + (720 - 540) / 2.0, 540, 540}},
        {{612, 792}, {100, 400}, {306 - 90, 36, 180, 720}},
        {{612, 792}, {10, 10}, {36, 126, 540, 540}}, // a small picture is enlarged
        {{792, 612}, {2000, 1000}, {36, 306 - 180, 720, 360}},
        {{612, 792}, {0, 10}, {}},
    };
    for (const Case& c : cases) {
        const Rect r = PdfPage::pictureRect(c.page, c.picture);
        SCOPED_TRACE(std::to_string(c.picture.width) + "x" + std::to_string(c.picture.height));
        EXPECT_NEAR(r.x(), c.expected.x(), 1e-9);
        EXPECT_NEAR(r.y(), c.expected.y(), 1e-9);
        EXPECT_NEAR(r.width(), c.expected.width(), 1e-9);
        EXPECT_NEAR(r.height(), c.expected.height(), 1e-9);
    }
    // A square picture keeps the sheet upright; one wider than it is high turns the sheet on its
    // side.
    EXPECT_EQ(PdfPage::pageSize(Paper::A4, {1024, 1024}), (Size{595.276, 841.89}));
    EXPECT_EQ(PdfPage::pageSize(Paper::A4, {1024, 768}), (Size{841.89, 595.276}));
}

// Rendered back with poppler: one page of the sheet, the picture where pictureRect puts it, its
// see-through band and the margins white.
TEST(PdfPage, OnePageThatShowsThePicture)
{
    // mkdtemp replaces the X's in place, so this has to be a writable array and not a pointer to a
    // literal.
    char pattern[] = "/tmp/paintpot-pdf-XXXXXX";
    const std::string folder = mkdtemp(pattern);
    struct Case {
        Paper paper;
        int width, height;
        const char* pageSize;
    };
    for (const Case& c :
         {Case{Paper::A4, 300, 150, "841.89 x 595.276 pts"}, Case{Paper::Letter, 60, 120, "612 x 792 pts"}}) {
        SCOPED_TRACE(c.pageSize);
        auto picture = twoColours(c.width, c.height);
        std::string error;
        auto pdf = PdfPage::render(*picture, c.paper, &error);
        ASSERT_TRUE(pdf) << error;
        const std::string file = folder + "/page.pdf";
        ASSERT_TRUE(FileSystem::writeAtomically(file, *pdf));

        // Error output is joined in, so that a missing tool shows up in the failure message below.
        const std::string info = capture("pdfinfo " + file + " 2>&1");
        ASSERT_NE(info.find("Pages:"), std::string::npos) << "pdfinfo (poppler-utils, see scripts/setup): " << info;
        EXPECT_TRUE(std::regex_search(info, std::regex("Pages: +1\n"))) << info;
        EXPECT_TRUE(std::regex_search(info, std::regex(std::string("Page size: +") + c.pageSize))) << info;

        // 72 dpi: one pixel per point.
        ASSERT_EQ(std::system(("pdftoppm -r 72 -png -singlefile " + file + " " + folder + "/page").c_str()), 0);
        // With -singlefile the output is named page.png, with no page number added.
        auto bytes = FileSystem::readFile(folder + "/page.png");
        ASSERT_TRUE(bytes);
        auto page = graphics::decodePNG(*bytes);
        ASSERT_TRUE(page);
        const Size pageSize = PdfPage::pageSize(c.paper, {double(c.width), double(c.height)});
        EXPECT_NEAR(page->pixelWidth(), pageSize.width, 1);
        const Rect r = PdfPage::pictureRect(pageSize, {double(c.width), double(c.height)});
        // Coordinates are cut to whole pixels. The points below lie in the middle of each colour's
        // half, well under the see-through band, and then 3% down, inside that band, which takes
        // up the top 10%.
        auto at = [&](double x, double y) { return page->pixel(int(x), int(y)); };
        EXPECT_TRUE(near(at(r.x() + r.width() / 4, r.y() + r.height() * 0.6), 0xFF0000))
            << std::hex << at(r.x() + r.width() / 4, r.y() + r.height() * 0.6);
        EXPECT_TRUE(near(at(r.x() + r.width() * 3 / 4, r.y() + r.height() * 0.6), 0x0000FF));
        EXPECT_TRUE(near(at(r.x() + r.width() / 2, r.y() + r.height() * 0.03), 0xFFFFFF));
        for (double x = 0; x < page->pixelWidth(); x += 7)
            for (double y : {4.0, r.y() - 3, r.maxY() + 3, page->pixelHeight() - 4.0})
                ASSERT_TRUE(near(at(x, y), 0xFFFFFF)) << x << "," << y;
        for (double y = 0; y < page->pixelHeight(); y += 7)
            for (double x : {4.0, r.x() - 3, r.maxX() + 3, page->pixelWidth() - 4.0})
                ASSERT_TRUE(near(at(x, y), 0xFFFFFF)) << x << "," << y;
    }
    std::filesystem::remove_all(folder);
}
