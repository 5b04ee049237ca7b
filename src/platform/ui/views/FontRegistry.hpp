#pragma once
// Makes the app's fonts known to the text renderer. Fonts shipped in the bundle's "fonts"
// folder are added to fontconfig before pango is first used, since pango reads the font list
// once. Interface names of fonts map to real families here.

#include "platform/ui/views/Font.hpp"

#include <string>

namespace ui {

class FontRegistry {
public:
    // Registers every font file of <bundle>/fonts once; later calls do nothing.
    static void registerAppFonts();
    // The pango font description text for a font, e.g. "Quicksand Bold 24px".
    static std::string descriptionFor(const Font& font);
};

} // namespace ui
