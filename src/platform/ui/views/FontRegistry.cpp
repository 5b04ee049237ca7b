#include "platform/ui/views/FontRegistry.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <fontconfig/fontconfig.h>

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

std::string FontRegistry::descriptionFor(const Font& font)
{
    std::string family = font.family;
    bool bold = font.bold;
    // The interface's display font is the shipped rounded face in its bold weight.
    if (family == "JUICEBOX") {
        family = "Quicksand";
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
