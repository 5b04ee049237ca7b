/*
 * Draws into small bitmaps and compares the resulting words, then checks the geometry of paths
 * without drawing. A pixel is one 32-bit word with alpha in the top byte, then red, green and
 * blue, the colours already multiplied by alpha. Rows follow each other from the top with no
 * padding, so pixel (x, y) is at y * width + x. A context either owns its buffer or draws into
 * memory the caller passes in, and the tests use both.
 */
#include "platform/graphics/BitmapContext.hpp"

#include <gtest/gtest.h>

#include <numbers>

using namespace graphics;
using foundation::Color;
using foundation::Point;
using foundation::Rect;

namespace {

// The words are given row by row from the top, width * height of them.
ImagePtr grid(int width, int height, std::vector<std::uint32_t> words)
{
    return Image::make(width, height, std::move(words));
}

// Copies the whole buffer through a pair of pointers, which works because the rows have no gaps
// between them.
std::vector<std::uint32_t> pixels(const BitmapContext& context)
{
    return {context.data(), context.data() + context.width() * context.height()};
}

TEST(BitmapContextTest, OwnedBufferStartsZeroed)
{
    BitmapContext context(3, 2);
    EXPECT_EQ(pixels(context), std::vector<std::uint32_t>(6, 0));
}

TEST(BitmapContextTest, DrawImageBlendsByMode)
{
    // Destination and source of two pixels: an opaque pair and a half-transparent red over blue.
    const std::vector<std::uint32_t> destination = {0xFF808080, 0xFF0000FF, 0xFFFFFFFF, 0x00000000};
    // Colours are premultiplied: 0x80800000 is full red at half alpha, not dark red.
    const std::vector<std::uint32_t> source = {0xFF40C020, 0x80800000, 0x00000000, 0x80800000};
    struct Case {
        BlendMode mode;
        double alpha;
        std::vector<std::uint32_t> expected;
    };
    // Worked for the second pixel in Normal mode: half-transparent red leaves 0x7F of the blue
    // below, giving 0xFF80007F. Darken keeps the smaller of each channel where both cover, so the
    // red goes and the blue share stays. Copy ignores the destination, so even a transparent
    // source pixel replaces white, and alpha 0.5 halves all four channels.
    const Case cases[] = {
        {BlendMode::Normal, 1, {0xFF40C020, 0xFF80007F, 0xFFFFFFFF, 0x80800000}},
        {BlendMode::Darken, 1, {0xFF408020, 0xFF00007F, 0xFFFFFFFF, 0x80800000}},
        {BlendMode::Copy, 1, {0xFF40C020, 0x80800000, 0x00000000, 0x80800000}},
        {BlendMode::Copy, 0.5, {0x80206010, 0x40400000, 0x00000000, 0x40400000}},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh copy, because the context draws straight into this memory.
        std::vector<std::uint32_t> memory = destination;
        BitmapContext context(memory.data(), 4, 1);
        context.drawImage(*grid(4, 1, source), Rect(0, 0, 4, 1), c.mode, c.alpha);
        for (int i = 0; i < 4; ++i) {
            // Compared channel by channel with a tolerance of one, as halving odd values may round
            // either way. In a whole-word comparison, one step in red would look like a huge
            // difference.
            for (int shift : {0, 8, 16, 24}) {
                int got = (memory[i] >> shift) & 0xFF, want = (c.expected[i] >> shift) & 0xFF;
                EXPECT_NEAR(got, want, 1) << "mode " << int(c.mode) << " alpha " << c.alpha << " pixel " << i;
            }
        }
    }
}

TEST(BitmapContextTest, DrawImageScalesWithoutFadingTheEdges)
{
    BitmapContext context(4, 4);
    // Two rows become four. The centre of the second row falls at 0.75 in the source, a quarter of
    // the way from the red row's centre at 0.5 to the blue one's at 1.5, so it is mixed. The outer
    // rows fall beyond those centres and have to repeat the edge pixels; blending with nothing
    // there would make them fade.
    context.drawImage(*grid(2, 2, {0xFFFF0000, 0xFFFF0000, 0xFF0000FF, 0xFF0000FF}), Rect(0, 0, 4, 4));
    for (int x = 0; x < 4; ++x) {
        EXPECT_EQ(context.data()[x], 0xFFFF0000u) << x;      // top row stays pure red
        EXPECT_EQ(context.data()[12 + x], 0xFF0000FFu) << x; // bottom row stays pure blue
        EXPECT_EQ(context.data()[4 + x] >> 24, 0xFFu) << x;  // nothing turns transparent
    }
    // The rows in between are mixed by bilinear interpolation.
    EXPECT_NE(context.data()[4], 0xFFFF0000u);
}

TEST(BitmapContextTest, DrawImageOnlyTouchesItsRectangle)
{
    BitmapContext context(4, 4);
    // One pixel is stretched over columns 1 and 2 of rows 1 and 2, which are words 5, 6, 9 and 10.
    context.drawImage(*grid(1, 1, {0xFF00FF00}), Rect(1, 1, 2, 2), BlendMode::Copy);
    const std::vector<std::uint32_t> expected = {
        0, 0, 0, 0, 0, 0xFF00FF00, 0xFF00FF00, 0, 0, 0xFF00FF00, 0xFF00FF00, 0, 0, 0, 0, 0,
    };
    EXPECT_EQ(pixels(context), expected);
}

TEST(BitmapContextTest, StrokeHasRoundCapsAndADotForASinglePoint)
{
    BitmapContext context(24, 24);
    Path line;
    line.moveTo({6, 6});
    line.lineTo({16, 6});
    context.strokePath(line, Color(1, 0, 0, 1), 6);
    Path dot;
    dot.moveTo({12, 18});
    // A segment of no length still has to leave a mark: with round caps, a disc as wide as the
    // stroke.
    dot.lineTo({12, 18});
    context.strokePath(dot, Color(0, 0, 1, 1), 4);

    auto at = [&](int x, int y) { return context.data()[y * 24 + x]; };
    struct Probe {
        int x, y;
        std::uint32_t word;
    };
    // With width 6 the line reaches 3 to each side, so it covers y from 3 to 9 and, caps included,
    // x from 3 to 19. The dot has radius 2 around (12, 18) and ends at y 20.
    const Probe probes[] = {
        {11, 6, 0xFFFF0000},  // on the line
        {4, 6, 0xFFFF0000},   // inside the round cap at the start, beyond the end point
        {17, 6, 0xFFFF0000},  // inside the round cap at the end
        {11, 3, 0xFFFF0000},  // at half the width from the centre line
        {0, 6, 0},            // beyond the cap
        {11, 10, 0},          // beyond half the width
        {12, 18, 0xFF0000FF}, // the dot
        {12, 22, 0},
    };
    for (const auto& p : probes)
        EXPECT_EQ(at(p.x, p.y), p.word) << p.x << "," << p.y;
    // A square cap would cover the pixel at the corner fully; the round one only grazes it.
    EXPECT_LT(at(3, 3) >> 24, 0x20u);
}

TEST(BitmapContextTest, FillClipStateAndTransform)
{
    BitmapContext context(4, 4);
    context.saveState();
    // The clip is set before the translation, so it stays in the original coordinates and does not
    // move with the later drawing.
    context.clipToRect(Rect(0, 0, 2, 4));
    context.translate(1, 1);
    // Moved by (1, 1) the rectangle covers x from 1 to 4 in row 1; the clip leaves only pixel (1,
    // 1), word 5.
    context.fillRect(Rect(0, 0, 3, 1), Color(0, 1, 0, 1)); // clipped to x < 2
    context.restoreState();
    context.restoreState(); // unbalanced: ignored
    // Neither clip nor translation applies any more, so this lands in the last pixel. Blue at half
    // alpha is stored premultiplied, as 0x80000080.
    context.fillRect(Rect(3, 3, 1, 1), Color(0, 0, 1, 0.5));
    const std::vector<std::uint32_t> expected = {
        0, 0, 0, 0, 0, 0xFF00FF00, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80000080,
    };
    EXPECT_EQ(pixels(context), expected);

    context.clear();
    EXPECT_EQ(pixels(context), std::vector<std::uint32_t>(16, 0));
}

TEST(BitmapContextTest, MakeImageCopiesThePixels)
{
    std::vector<std::uint32_t> memory(4, 0xFF102030);
    BitmapContext context(memory.data(), 2, 2);
    auto image = context.makeImage(2);
    // The memory is changed directly and then by drawing; the image must show neither change.
    memory[0] = 0;
    context.fillRect(Rect(0, 0, 2, 2), Color(1, 1, 1, 1));
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixels(), std::vector<std::uint32_t>(4, 0xFF102030));
    EXPECT_EQ(image->scale(), 2);
    // The size is in points: two pixels at scale 2 make one.
    EXPECT_EQ(image->size(), (foundation::Size{1, 1}));
}

TEST(BitmapContextTest, WordsWrittenDirectlyAreSeenByLaterDrawing)
{
    BitmapContext context(2, 1);
    // Written behind the context's back, so drawing has to read its destination from the buffer
    // itself. A stale transparent pixel would also end up green here, just as white darkened by
    // green does, so the exact words matter less than the route.
    context.data()[0] = 0xFFFFFFFF;
    context.drawImage(*grid(2, 1, {0xFF00FF00, 0xFF00FF00}), Rect(0, 0, 2, 1), BlendMode::Darken);
    EXPECT_EQ(context.data()[0], 0xFF00FF00u);
    EXPECT_EQ(context.data()[1], 0xFF00FF00u); // darken over transparent keeps the source
}

TEST(PathTest, CurrentPointAndBoundingBox)
{
    constexpr double pi = std::numbers::pi;
    Path empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.currentPoint(), (Point{0, 0}));
    EXPECT_EQ(empty.boundingBox(), Rect());

    Path lines;
    lines.moveTo({2, 3});
    lines.lineTo({10, 1});
    EXPECT_FALSE(lines.isEmpty());
    EXPECT_EQ(lines.currentPoint(), (Point{10, 1}));
    // The line runs upwards, from y 3 to y 1, yet the box has its corner at the smallest x and y
    // and a positive size.
    EXPECT_EQ(lines.boundingBox(), Rect(2, 1, 8, 2));
    // Closing moves the current point back to where the subpath began.
    lines.closePath();
    EXPECT_EQ(lines.currentPoint(), (Point{2, 3}));

    struct Case {
        const char* what;
        Path path;
        Rect box;
    };
    // Angles start on the positive x axis and y grows downwards, so going clockwise from 0 to pi
    // passes through (0, 10), the lower half.
    auto arc = [](double start, double end, bool clockwise) {
        Path p;
        p.addArc({0, 0}, 10, start, end, clockwise);
        return p;
    };
    auto rounded = [] {
        Path p;
        // A radius of 20 does not fit a side of 7 and is cut to 3.5; the box must still be the
        // rectangle itself.
        p.addRoundedRect(Rect(1, 2, 7, 7), 20); // radius reduced to a disc
        return p;
    };
    auto oval = [] {
        Path p;
        p.addOval(Rect(-4, 2, 8, 6));
        return p;
    };
    Case cases[] = {
        {"full circle", arc(0, 2 * pi, true), Rect(-10, -10, 20, 20)},
        {"lower half clockwise", arc(0, pi, true), Rect(-10, 0, 20, 10)},
        {"upper half anticlockwise", arc(0, pi, false), Rect(-10, -10, 20, 10)},
        {"quarter", arc(0, pi / 2, true), Rect(0, 0, 10, 10)},
        {"rounded rectangle", rounded(), Rect(1, 2, 7, 7)},
        {"oval", oval(), Rect(-4, 2, 8, 6)},
    };
    for (const auto& c : cases) {
        Rect box = c.path.boundingBox();
        // Arc ends come from floating-point trigonometry, so the boxes are compared with a tiny
        // tolerance.
        EXPECT_NEAR(box.x(), c.box.x(), 1e-9) << c.what;
        EXPECT_NEAR(box.y(), c.box.y(), 1e-9) << c.what;
        EXPECT_NEAR(box.width(), c.box.width(), 1e-9) << c.what;
        EXPECT_NEAR(box.height(), c.box.height(), 1e-9) << c.what;
    }
}

TEST(PathTest, FilledShapesCoverTheirInside)
{
    BitmapContext context(12, 12);
    Path disc;
    disc.addArc({6, 6}, 5, 0, 2 * std::numbers::pi, true);
    context.fillPath(disc, Color(0, 0, 0, 1));
    EXPECT_EQ(context.data()[6 * 12 + 6], 0xFF000000u);
    // Pixel (2, 6) is near the left edge but wholly inside: its farthest corner, (2, 7), is about
    // 4.12 from the centre, less than the radius of 5. It is therefore solid black, with no
    // softened edge.
    EXPECT_EQ(context.data()[6 * 12 + 2], 0xFF000000u);
    EXPECT_EQ(context.data()[0], 0u); // corner outside the disc
}

} // namespace
