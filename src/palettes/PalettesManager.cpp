#include "palettes/PalettesManager.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Json.hpp"

#include <limits>

namespace palettes {

using foundation::Color;
using foundation::Json;

PalettesManager& PalettesManager::shared()
{
    // A function-local static is created exactly once, even when first asked from two threads.
    static PalettesManager instance;
    return instance;
}

PalettesManager::PalettesManager()
{
    if (auto path = foundation::Bundle::main().pathForResource("Palettes", "json"))
        loadPalettes(*path, false);

    auto userPath = foundation::FileSystem::join(foundation::FileSystem::documentsDirectory(), "UserPalettes.json");
    if (foundation::FileSystem::exists(userPath))
        loadPalettes(userPath, true);
}

void PalettesManager::loadPalettes(const std::string& path, bool isUserGenerated)
{
    // A file that exists but cannot be read (a folder in its place, no permission, an I/O
    // error) is treated like a missing one: the palettes are a convenience, not a reason to stop.
    // FIFOs, devices and files over a few megabytes count as unreadable too.
    auto bytes = foundation::FileSystem::readFile(path, nullptr, foundation::FileSystem::maxTextBytes);
    if (!bytes)
        return;

    Json list = Json::parse(*bytes)["palettes"];
    std::size_t count = list.count();
    for (std::size_t i = 0; i < count; ++i) {
        Json entry = list[i];
        Json colorList = entry["colors"];
        std::size_t colorCount = colorList.count();
        std::vector<std::optional<Color>> colors;
        colors.reserve(colorCount);
        for (std::size_t j = 0; j < colorCount; ++j) {
            // An entry that does not decode keeps its place as an empty slot, so the slots after
            // it stay where the file put them.
            std::string text = colorList[j].text();
            colors.push_back(text.empty() ? std::nullopt : colorFromText(text));
        }
        palettes.push_back(std::make_shared<ColorPalette>(entry["title"].text(), std::move(colors), isUserGenerated));
    }
}

std::optional<Color> PalettesManager::colorFromText(std::string_view text)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;

    // The magnitude may reach 2^63 only for a negative value; anything larger does not fit.
    const std::uint64_t limit
        = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) + (negative ? 1 : 0);
    std::uint64_t magnitude = 0;
    for (char c : text) {
        unsigned digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        if (magnitude > (limit - digit) / 16)
            return std::nullopt;
        magnitude = magnitude * 16 + digit;
    }

    // Unsigned negation gives the low bits of the two's-complement value.
    std::uint64_t bits = negative ? (~magnitude + 1) : magnitude;
    return Color::fromRGB24(static_cast<unsigned>(bits & 0xFFFFFF));
}

} // namespace palettes
