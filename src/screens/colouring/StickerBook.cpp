#include "screens/colouring/StickerBook.hpp"

#include <map>

namespace colouring {

const std::vector<std::string>& StickerBook::names()
{
    static const std::vector<std::string> list = {
        "cat",      "dog",  "bunny", "bear",      "frog", "owl",    "bird",    "fish",     "butterfly",
        "ladybird", "star", "heart", "heartpink", "sun",  "moon",   "cloud",   "rainbow",  "flower",
        "tulip",    "car",  "train", "plane",     "boat", "rocket", "balloon", "icecream",
    };
    return list;
}

graphics::ImagePtr StickerBook::image(std::size_t index)
{
    if (index >= names().size())
        return nullptr;
    // Used on the main thread only; a sticker is small, and the page and the tool show the same few.
    static std::map<std::size_t, graphics::ImagePtr> decoded;
    auto [it, added] = decoded.try_emplace(index);
    if (added || !it->second)
        it->second = graphics::Image::named(imageName(names()[index]));
    return it->second;
}

} // namespace colouring
