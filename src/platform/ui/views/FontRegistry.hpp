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
    // The pango font description text for a font showing `text`, e.g. "Quicksand Bold 24px".
    // Text with a letter the display font lacks (Greek, Cyrillic) is set wholly in the system's
    // sans-serif face: filled in letter by letter, a word would mix two faces.
    static std::string descriptionFor(const Font& font, const std::string& text = {});
};

} // namespace ui
