#include "platform/ui/views/FontRegistry.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <fontconfig/fontconfig.h>
#include <glib.h>

#include <charconv>
#include <mutex>

namespace ui {

void FontRegistry::registerAppFonts()
{
    static std::once_flag once;
    std::call_once(once, [] {
        std::string folder = foundation::FileSystem::join(foundation::Bundle::main().path(), "fonts");
        auto names = foundation::FileSystem::listDirectory(folder);
        if (!names)
            return;
        FcConfig* config = FcConfigGetCurrent();
        for (const std::string& name : *names) {
            if (name.size() < 4)
                continue;
            std::string ext = name.substr(name.size() - 4);
            if (ext != ".ttf" && ext != ".otf" && ext != ".TTF" && ext != ".OTF")
                continue;
            std::string path = foundation::FileSystem::join(folder, name);
            FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str()));
        }
    });
}

namespace {

// The characters of the display face, or none when fontconfig does not have it.
const FcCharSet* displayFaceCharacters()
{
    static const FcCharSet* characters = [] {
        FontRegistry::registerAppFonts();
        FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("Quicksand"));
        FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
        FcDefaultSubstitute(pattern);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, pattern, &result);
        FcPatternDestroy(pattern);
        FcCharSet* found = nullptr;
        FcChar8* family = nullptr;
        if (match && FcPatternGetString(match, FC_FAMILY, 0, &family) == FcResultMatch
            && std::string(reinterpret_cast<const char*>(family)) == "Quicksand")
            if (FcCharSet* set = nullptr; FcPatternGetCharSet(match, FC_CHARSET, 0, &set) == FcResultMatch)
                found = FcCharSetCopy(set);
        if (match)
            FcPatternDestroy(match);
        return found;
    }();
    return characters;
}

// Whether the display face has every letter of the text. Only letters count: digits, signs
// and emoji may come from another face without breaking a word.
bool displayFaceHasLetters(const std::string& text)
{
    const FcCharSet* characters = displayFaceCharacters();
    if (!characters || !g_utf8_validate(text.data(), static_cast<gssize>(text.size()), nullptr))
        return true;
    for (const char* p = text.c_str(); *p; p = g_utf8_next_char(p)) {
        const gunichar c = g_utf8_get_char(p);
        if (c >= 0x80 && g_unichar_isalpha(c) && !FcCharSetHasChar(characters, c))
            return false;
    }
    return true;
}

} // namespace

std::string FontRegistry::descriptionFor(const Font& font, const std::string& text)
{
    std::string family = font.family;
    bool bold = font.bold;
    // The interface's display font is the shipped rounded face in its bold weight.
    if (family == "JUICEBOX") {
        family = displayFaceHasLetters(text) ? "Quicksand" : "sans-serif";
        bold = true;
    }
    char size[32];
    // Pixel sizes in pango are our points: the context is scaled to device pixels. Pango reads
    // the size with a full stop, which to_chars writes in every locale (printf would not).
    auto result = std::to_chars(size, size + sizeof size, font.pointSize, std::chars_format::fixed, 2);
    // No emoji family is named here: pango finds a colour emoji font for emoji by itself, and a
    // named one would also take the digits, spaces and full stops next to them (they are emoji
    // base characters), which then come out widely spaced.
    return family + (bold ? " Bold " : " ") + std::string(size, result.ptr) + "px";
}

} // namespace ui
