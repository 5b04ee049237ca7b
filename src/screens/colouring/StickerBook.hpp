#pragma once
// The stickers the sticker tool offers, in the order its page shows them: each is the bundle
// image "sticker_<name>" (200 points square, at the screen's density).

#include "platform/graphics/Image.hpp"

#include <string>
#include <vector>

namespace colouring {

class StickerBook {
public:
    // The stickers' names, animals first, then stars and hearts, the sky, flowers, vehicles and treats.
    static const std::vector<std::string>& names();
    // The bundle image name of a sticker.
    static std::string imageName(const std::string& name) { return "sticker_" + name; }
    // The sticker at the index, decoded once and kept; nothing past the end or when it cannot be read.
    static graphics::ImagePtr image(std::size_t index);
};

} // namespace colouring
