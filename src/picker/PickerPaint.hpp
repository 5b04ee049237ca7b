#pragma once
// The pixel formulas of the colour picker, as plain functions over word buffers so that they
// can be checked on tiny sizes without any view. Every word is an opaque picture word
// 0xAARRGGBB with alpha 255; channels are computed in [0, 255) and truncated toward zero.

#include <cstdint>
#include <vector>

namespace picker {

// Fills `width` x `height` words (rows top to bottom, no padding) with the saturation and
// brightness square of `hue` in [0, 1]: saturation grows from 0 in the left column by 1/width
// per column, brightness from 0 (black) in the top row by 1/height per row, so neither ever
// reaches 1. Hue 1 paints exactly like hue 0. Does nothing when either size is not positive.
void paintSaturationBrightnessPixels(std::uint32_t* pixels, int width, int height, double hue);

// The word of column `column` of a hue strip that is `width` points wide: the hue
// column / width, from red at the left through yellow, green, cyan, blue and magenta.
std::uint32_t hueStripPixel(int column, double width);

// Paints a strip of `width` x `height` points into `data`, one word per whole pixel
// (floor(width) x floor(height)). The first row is computed and the others copy it. An empty
// `data` is first sized and filled with opaque white; an existing one is painted over as it is.
// Returns false, leaving `data` alone, when the size holds no whole pixel.
bool paintHueStripPixels(std::vector<std::uint32_t>& data, double width, double height);

} // namespace picker
