#pragma once
// A line-art picture reduced to its ink: one coverage byte per pixel (0 = transparent,
// 255 = opaque line), rows top to bottom. The colouring canvas treats a pixel whose alpha is
// above 100 as a border, so every operation here reasons with that same threshold.
//
// The asset pipeline renders clip art with its colours and fills, extracts the dark
// unsaturated ink, removes stray dots, makes thin lines bolder and closes pockets too small for
// a child's finger, then writes the result as black lines on a transparent background.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace lineart {

struct PixelBounds {
    int left = 0, top = 0, right = 0, bottom = 0; // right and bottom are exclusive
    int width() const { return right - left; }
    int height() const { return bottom - top; }
};

class LineArt {
public:
    // Alpha strictly above this value is a border pixel for the colouring canvas.
    static constexpr std::uint8_t borderThreshold = 100;

    LineArt(int width, int height, std::vector<std::uint8_t> coverage);

    // Keeps dark, unsaturated pixels as ink and drops white and coloured fills. `rgba` holds
    // straight (not premultiplied) 8-bit RGBA; transparent pixels read as white paper, so the
    // soft edges of black lines keep their partial coverage.
    static LineArt extractInk(const std::uint8_t* rgba, int width, int height);

    int width() const { return width_; }
    int height() const { return height_; }
    const std::vector<std::uint8_t>& coverage() const { return coverage_; }
    bool isBorder(int x, int y) const { return coverage_[index(x, y)] > borderThreshold; }

    // The smallest rectangle holding every border pixel, or nothing when there is none.
    std::optional<PixelBounds> borderBounds() const;

    // Erases groups of border pixels (joined through all eight neighbours) smaller than
    // `minimumArea`, with their soft fringe. Returns how many groups went.
    int removeSpecks(int minimumArea);

    // Grows every line outwards by `radius` pixels with a one-pixel soft edge, so that thin
    // source lines become bold enough to see and to tap between.
    void thicken(double radius);

    // Turns open areas (joined through the four side neighbours, the canvas's own rule) smaller
    // than `minimumArea` into line. Returns how many areas were closed.
    int fillSmallRegions(int minimumArea);

    // The pixel count of every open area, in the canvas's labelling order (row-major by each
    // area's first pixel). Used to preview pictures the way the colouring canvas will see them.
    std::vector<int> regionAreas() const;

    // A line's thickness at a border pixel is the shorter of the horizontal and vertical runs
    // of border pixels through it; this is the median over all border pixels (0 without any).
    int medianLineWidth() const;

    // Clears faint ink (at or below the border threshold) that does not touch a border pixel:
    // grey shading and light hatching that the canvas would ignore but a thumbnail of the bare
    // picture would still show. The soft edges of real lines touch them and stay.
    void dropFaintInk();

    // Straight RGBA: black with the coverage as alpha.
    std::vector<std::uint8_t> toRGBA() const;

private:
    // Visits each open area once (four-neighbour joins), giving its pixel indices.
    template <typename Visit>
    void forEachOpenArea(Visit&& visit) const;

    std::size_t index(int x, int y) const { return std::size_t(y) * std::size_t(width_) + std::size_t(x); }

    int width_;
    int height_;
    std::vector<std::uint8_t> coverage_;
};

} // namespace lineart
