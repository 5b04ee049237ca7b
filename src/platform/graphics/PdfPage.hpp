#pragma once
// A one-page PDF of a picture, for printing: the picture fitted inside a margin of the sheet,
// its aspect kept and centred, at its full pixel resolution. The sheet is turned to landscape
// for a picture wider than it is tall. Transparent parts of the picture show the white paper.

#include "platform/foundation/Geometry.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/graphics/PaperSize.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace graphics {

class PdfPage {
public:
    // Half an inch on every side: inside what common printers can reach.
    static constexpr double margin = 36;

    // The page in points for a picture of `picture` proportions: the sheet, turned to
    // landscape when the picture is wider than tall.
    static foundation::Size pageSize(Paper paper, foundation::Size picture);
    // Where the picture goes on a page: the largest rectangle of its proportions inside the
    // margin, centred. Empty for an empty picture.
    static foundation::Rect pictureRect(foundation::Size page, foundation::Size picture);

    // The PDF file's bytes; nothing (and the reason in `error`) when cairo cannot make it or
    // the picture is empty or not 8-bit.
    static std::optional<std::vector<std::uint8_t>> render(const Image& picture, Paper paper,
                                                           std::string* error = nullptr);
};

} // namespace graphics
