/*
 * Encodes small generated images to PNG and JPEG, decodes them again and compares sizes, pixels,
 * scales and refusals with what was expected. The generators build 32-bit words with alpha in the
 * top byte, then red, green and blue, the colours already multiplied by alpha. Tests that need
 * files write them to the fixture's own folder and load them through Image, while others hand
 * bytes straight to the codecs. The named-image test also sets the main bundle path and screen
 * scale, which do not belong to the fixture.
 */
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/graphics/Codecs.hpp"
#include "platform/graphics/Image.hpp"

#include <gtest/gtest.h>

#include <png.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

using namespace graphics;

namespace {

// A folder of its own for each test, removed afterwards.
class CodecTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id and the test name together keep test processes that run side by side out
        // of one another's folders.
        folder = std::filesystem::temp_directory_path()
            / ("paintpot-codec-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::string path = (folder / name).string();
        EXPECT_TRUE(foundation::FileSystem::writeAtomically(path, bytes));
        return path;
    }

    std::filesystem::path folder;
};

std::uint32_t channel(std::uint32_t word, int shift)
{
    return (word >> shift) & 0xFF;
}

// Every valid premultiplied colour (each channel at most alpha) for a spread of alphas.
ImagePtr premultipliedSampler()
{
    std::vector<std::uint32_t> words;
    // For each alpha a, red climbs from 0 to a while green falls from a to 0 and blue is half of
    // red, so no channel exceeds alpha. With a = 2 the words are 0x02000200, 0x02010100 and
    // 0x02020001.
    for (std::uint32_t a : {0u, 1u, 2u, 3u, 17u, 64u, 127u, 128u, 200u, 254u, 255u})
        for (std::uint32_t c = 0; c <= a; ++c)
            words.push_back(a << 24 | c << 16 | (a - c) << 8 | c / 2);
    int width = static_cast<int>(words.size());
    return Image::make(width, 1, std::move(words));
}

// Opaque, with red growing to the right, green growing downwards and blue fixed. Dividing by width
// - 1 and height - 1 makes the last column and row reach 255, and means that both sides must be at
// least 2.
ImagePtr gradient(int width, int height)
{
    std::vector<std::uint32_t> words;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            words.push_back(0xFF000000u | std::uint32_t(x * 255 / (width - 1)) << 16
                            | std::uint32_t(y * 255 / (height - 1)) << 8 | 0x80);
    return Image::make(width, height, std::move(words));
}

TEST_F(CodecTest, PngRoundTripIsExactForEveryPremultipliedColour)
{
    // PNG stores colours that are not multiplied by alpha, so encoding has to divide and decoding
    // has to multiply again, and the rounding of the two must cancel out.
    for (const auto& image : {premultipliedSampler(), gradient(17, 9)}) {
        auto bytes = encodePNG(*image);
        ASSERT_TRUE(bytes);
        auto back = decodePNG(*bytes);
        ASSERT_TRUE(back);
        ASSERT_EQ(back->pixelWidth(), image->pixelWidth());
        ASSERT_EQ(back->pixelHeight(), image->pixelHeight());
        EXPECT_EQ(back->bitsPerComponent(), 8);
        EXPECT_EQ(back->pixels(), image->pixels());
    }
}

TEST_F(CodecTest, JpegRoundTripIsCloseAndDropsAlphaToBlack)
{
    auto image = gradient(32, 24);
    auto bytes = encodeJPEG(*image, 1.0);
    ASSERT_TRUE(bytes);
    auto back = decodeJPEG(*bytes);
    ASSERT_TRUE(back);
    ASSERT_EQ(back->pixelWidth(), 32);
    ASSERT_EQ(back->pixelHeight(), 24);
    EXPECT_TRUE(back->isOpaque());
    int worst = 0;
    for (std::size_t i = 0; i < image->pixels().size(); ++i)
        for (int shift : {0, 8, 16})
            worst = std::max(
                worst, std::abs(int(channel(image->pixels()[i], shift)) - int(channel(back->pixels()[i], shift))));
    EXPECT_LE(worst, 3);

    // JPEG has no alpha channel. A fully transparent premultiplied pixel is the word 0, so its
    // black colour survives and its alpha comes back as 255.
    auto clear = Image::make(8, 8, std::vector<std::uint32_t>(64, 0));
    auto stored = decodeJPEG(*encodeJPEG(*clear, 1.0));
    ASSERT_TRUE(stored);
    for (auto word : stored->pixels())
        ASSERT_EQ(word, 0xFF000000u);
}

TEST_F(CodecTest, LowerJpegQualityGivesSmallerFiles)
{
    auto image = gradient(64, 64);
    EXPECT_LT(encodeJPEG(*image, 0.3)->size(), encodeJPEG(*image, 1.0)->size());
}

TEST_F(CodecTest, AJpegToFitDecodesAtTheSmallestSizeThatCoversTheFit)
{
    // 800 x 400 at scale 2 (400 x 200 points). Each case: the box to fit in, the decoded size.
    const auto bytes = *encodeJPEG(*gradient(800, 400), 0.9);
    // The fit keeps the proportions, so the tighter side decides. A 390 x 1000 box allows 390 x
    // 195: a quarter, 200 wide, is too small, so a half is decoded, 400 x 200.
    struct Case {
        int fitWidth, fitHeight, width, height;
    } cases[] = {
        {0, 0, 800, 400},       // nothing to fit: whole
        {100, 100, 100, 50},    // an eighth covers a 100-wide fit exactly
        {101, 400, 200, 100},   // just above an eighth needs a quarter
        {390, 1000, 400, 200},  // the width decides
        {2000, 2000, 800, 400}, // never larger than the file
    };
    for (const Case& c : cases) {
        auto image = decodeJPEG(bytes, 2, c.fitWidth, c.fitHeight);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->pixelWidth(), c.width) << c.fitWidth << "x" << c.fitHeight;
        EXPECT_EQ(image->pixelHeight(), c.height) << c.fitWidth << "x" << c.fitHeight;
        // The same size in points, so the thumbnail lays out as before.
        EXPECT_DOUBLE_EQ(image->pixelWidth() / image->scale(), 400);
    }
}

TEST_F(CodecTest, ScaleComesFromTheFileName)
{
    struct Case {
        const char* name;
        double scale;
    };
    // The scale is the digits between an @ and an x, placed right before the extension or the end
    // of the name. Folder names do not count, and a zero, a minus sign, or a missing number or x
    // gives 1.
    for (auto c : {Case{"Animals3.png", 1}, Case{"Animals3@2x.png", 2}, Case{"Sea0thumb@3x.png", 3},
                   Case{"/tmp/a@2x/b.png", 1}, Case{"a@x.png", 1}, Case{"a@2.png", 1}, Case{"a@0x.png", 1},
                   Case{"a@2x", 2}, Case{"a@12x.jpg", 12}, Case{"a@-2x.png", 1}})
        EXPECT_EQ(Image::scaleForFileName(c.name), c.scale) << c.name;

    auto image = gradient(8, 6);
    auto loaded = Image::fromFile(write("picture@2x.png", *encodePNG(*image)));
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->scale(), 2);
    EXPECT_EQ(loaded->size(), (foundation::Size{4, 3}));
    EXPECT_EQ(loaded->pixelWidth(), 8);
}

TEST_F(CodecTest, FormatIsTakenFromTheContentNotTheName)
{
    auto image = gradient(8, 8);
    auto pngNamedJpg = Image::fromFile(write("lines.jpg", *encodePNG(*image)));
    ASSERT_TRUE(pngNamedJpg);
    EXPECT_EQ(pngNamedJpg->pixels(), image->pixels());

    auto jpegNamedPng = Image::fromFile(write("saved@2x.png", *encodeJPEG(*image, 1.0)));
    ASSERT_TRUE(jpegNamedPng);
    EXPECT_EQ(jpegNamedPng->pixelWidth(), 8);
    EXPECT_EQ(jpegNamedPng->scale(), 2);

    EXPECT_FALSE(Image::fromFile(write("text.png", {'h', 'e', 'l', 'l', 'o'})));
}

TEST_F(CodecTest, TruncatedEmptyAndMissingFilesGiveNothing)
{
    auto image = gradient(40, 30);
    for (auto full : {*encodePNG(*image), *encodeJPEG(*image, 1.0)}) {
        // The cuts leave nothing, part of the PNG signature, the whole signature, a little more,
        // half the file, and all but one byte. That last byte belongs to the closing PNG chunk or
        // the JPEG end marker, so a decoder that stops once it has its pixels would fail here.
        for (std::size_t keep :
             {std::size_t(0), std::size_t(2), std::size_t(8), std::size_t(40), full.size() / 2, full.size() - 1}) {
            std::vector<std::uint8_t> cut(full.begin(), full.begin() + keep);
            EXPECT_FALSE(Image::fromData(cut)) << "kept " << keep << " of " << full.size();
            EXPECT_FALSE(Image::fromFile(write("cut.png", cut))) << "kept " << keep;
        }
    }
    EXPECT_FALSE(Image::fromFile((folder / "missing.png").string()));
    EXPECT_FALSE(Image::fromFile(folder.string()));
}

// Writes a PNG of the given libpng format through libpng's own simple writer.
std::vector<std::uint8_t> pngOf(png_uint_32 format, int width, int height, const void* pixels,
                                const void* colormap = nullptr, int colormapEntries = 0)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = width;
    image.height = height;
    image.format = format;
    image.colormap_entries = colormapEntries;
    png_alloc_size_t size = 0;
    // Without a buffer the call just reports the length needed through size; the second call then
    // writes into a buffer of that length. The first 0 turns off conversion to 8 bits, which keeps
    // 16-bit input at 16 bits, and the second lets libpng work out the row stride from the width.
    EXPECT_TRUE(png_image_write_to_memory(&image, nullptr, &size, 0, pixels, 0, colormap));
    std::vector<std::uint8_t> bytes(size);
    EXPECT_TRUE(png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels, 0, colormap));
    bytes.resize(size);
    return bytes;
}

// A file is decoded only when its header declares no more pixels than the caller allows (a
// thumbnail no more than its line art), and only when it is a regular file.
TEST_F(CodecTest, FilesLargerThanAllowedOrNotRegularAreNotDecoded)
{
    auto image = gradient(8, 4);
    const std::string png = write("big.png", *encodePNG(*image)), jpeg = write("big.jpg", *encodeJPEG(*image, 1.0));
    for (const std::string& path : {png, jpeg}) {
        EXPECT_TRUE(Image::fromFile(path));
        // 8 x 4 is 32 pixels: a limit equal to that passes, and one less refuses.
        EXPECT_TRUE(Image::fromFile(path, 32));
        EXPECT_FALSE(Image::fromFile(path, 31)) << path;
        EXPECT_EQ(imagePixelSize(*foundation::FileSystem::readFile(path)), std::make_pair(8, 4));
    }
    // Opening a pipe for reading normally waits until something opens it for writing, which
    // nothing does here, so a loader that opened it like a plain file would hang the test.
    const std::string fifo = (folder / "fifo.png").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(Image::fromFile(fifo));
}

TEST_F(CodecTest, PngColourTypesAreExpandedToPremultipliedWords)
{
    const std::uint8_t grey[] = {0, 255, 128};
    // Pairs of grey and alpha. In the middle one 200 * 128 / 255 is 100.4, rounded to 100 or 0x64,
    // hence the expected 0x80646464.
    const std::uint8_t greyAlpha[] = {255, 255, 200, 128, 0, 0};
    const std::uint8_t paletteIndices[] = {1, 0, 1};
    // Entry 0 is opaque red and entry 1 fully transparent blue. Multiplying by alpha 0 wipes out
    // the blue, so index 1 becomes the word 0.
    const std::uint8_t paletteRGBA[] = {255, 0, 0, 255, 0, 0, 255, 0};
    // These samples are linear light. Gamma conversion leaves 0 and 65535 where they are, so the
    // expected words hold with or without it.
    const std::uint16_t deep[] = {65535, 0, 0, 0, 65535, 0, 0, 0, 65535};
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::vector<std::uint32_t> words;
        int bitsPerComponent;
    };
    Case cases[] = {
        {"grey", pngOf(PNG_FORMAT_GRAY, 3, 1, grey), {0xFF000000, 0xFFFFFFFF, 0xFF808080}, 8},
        {"grey and alpha", pngOf(PNG_FORMAT_GA, 3, 1, greyAlpha), {0xFFFFFFFF, 0x80646464, 0x00000000}, 8},
        {"palette with transparency",
         pngOf(PNG_FORMAT_RGBA_COLORMAP, 3, 1, paletteIndices, paletteRGBA, 2),
         {0x00000000, 0xFFFF0000, 0x00000000},
         8},
        {"16 bits", pngOf(PNG_FORMAT_LINEAR_RGB, 3, 1, deep), {0xFFFF0000, 0xFF00FF00, 0xFF0000FF}, 16},
    };
    for (const auto& c : cases) {
        auto image = decodePNG(c.bytes);
        ASSERT_TRUE(image) << c.what;
        EXPECT_EQ(image->pixels(), c.words) << c.what;
        EXPECT_EQ(image->bitsPerComponent(), c.bitsPerComponent) << c.what;
    }
}

TEST_F(CodecTest, NamedImagesFollowTheScreenScale)
{
    // Both files measure 4 x 4 points, so it is the pixel width that shows which one was picked.
    auto one = gradient(4, 4), two = gradient(8, 8);
    write("star.png", *encodePNG(*one));
    write("star@2x.png", *encodePNG(*two));
    foundation::Bundle::setMainPath(folder.string());
    foundation::Screen::setMainScale(2);
    auto image = Image::named("star");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixelWidth(), 8);
    EXPECT_EQ(image->scale(), 2);
    EXPECT_EQ(image->size(), (foundation::Size{4, 4}));
    EXPECT_FALSE(Image::named("nothing"));

    // Located without decoding: the same file, size and scale, and the same pixels once decoded.
    auto file = Image::locateNamed("star");
    ASSERT_TRUE(file);
    EXPECT_EQ(file->pixelWidth, 8);
    EXPECT_EQ(file->pixelHeight, 8);
    EXPECT_EQ(file->scale, 2);
    EXPECT_EQ(file->size(), (foundation::Size{4, 4}));
    ASSERT_TRUE(file->decode());
    EXPECT_EQ(file->decode()->pixels(), image->pixels());
    EXPECT_FALSE(Image::locateNamed("nothing"));
    write("fake@2x.png", *encodeJPEG(*two, 0.9));
    EXPECT_FALSE(Image::locateNamed("fake")) << "a JPEG under a PNG name has no PNG header";
    // The screen scale outlives this test, so it is set to 1 for those that run later in the same
    // process.
    foundation::Screen::setMainScale(1);
}

TEST_F(CodecTest, PngSizeIsReadFromTheHeaderOnly)
{
    const auto png = *encodePNG(*gradient(5, 3));
    // The first 24 bytes of a PNG are the 8-byte signature, the length and type of the first
    // chunk, then the width and the height, 4 bytes each.
    auto header = [&](std::size_t length) { return std::vector<std::uint8_t>(png.begin(), png.begin() + length); };
    auto withSize = [&](std::uint32_t w, std::uint32_t h) {
        auto bytes = header(24);
        for (int i = 0; i < 4; ++i) {
            // Big-endian order: 100000 is 0x000186A0 and is stored as 00 01 86 A0. The chunk's
            // checksum comes after these 24 bytes, so a patched size needs no new one.
            bytes[16 + i] = std::uint8_t(w >> (24 - 8 * i));
            bytes[20 + i] = std::uint8_t(h >> (24 - 8 * i));
        }
        return bytes;
    };
    EXPECT_EQ(pngPixelSize(header(24)), (std::pair<int, int>(5, 3)));
    const std::pair<const char*, std::vector<std::uint8_t>> refused[] = {
        {"too short", header(23)},
        {"not a PNG", *encodeJPEG(*gradient(5, 3), 0.9)},
        {"no width", withSize(0, 3)},
        {"too many pixels", withSize(100000, 100000)},
        {"width past 2^31", withSize(0x80000000u, 1)},
    };
    for (const auto& [name, bytes] : refused)
        EXPECT_FALSE(pngPixelSize(bytes)) << name;
}

} // namespace
