#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Json.hpp"
#include "screens/colouring/PaletteList.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace {

// A colour as the palette file writes it: six hex digits, each component rounded to eight bits.
std::string hexOf(const foundation::Color& color)
{
    auto byte = [](double component) { return int(std::lround(component * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", byte(color.red), byte(color.green), byte(color.blue));
    return text;
}

} // namespace

// The popover's colours and the first palette of the shipped file are one palette written twice:
// a colour changed in one place only shows the child a different palette in each.
TEST(PaletteList, IsTheFirstPaletteOfTheShippedFile)
{
    auto bytes = foundation::FileSystem::readFile(std::string(PAINTPOT_SOURCE_DIR) + "/resources/Palettes.json");
    ASSERT_TRUE(bytes);
    const foundation::Json shipped = foundation::Json::parse(*bytes)["palettes"][0]["colors"];
    const std::vector<foundation::Color> colors = colouring::palette_list::colors();
    ASSERT_EQ(shipped.count(), colors.size());
    for (std::size_t i = 0; i < colors.size(); ++i)
        EXPECT_EQ(hexOf(colors[i]), shipped[i].text()) << "colour " << i + 1;
}
