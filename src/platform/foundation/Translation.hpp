#pragma once
// The texts a person reads, in their own language. The English texts in the code are the keys
// of the message catalogues (bundle/locale/<language>/LC_MESSAGES/paintpot.mo, made from po/ at
// build time); the language is the one gettext picks from LANGUAGE, LC_ALL, LC_MESSAGES and LANG.
//
// Numbers never follow the language: the numeric locale stays "C" so that JSON, driver scripts,
// font descriptions and file names read and write "1.5" in every language.

#include <string>
#include <string_view>

namespace foundation {

class Translation {
public:
    // Takes the locale from the environment and reads catalogues from `localeFolder`. Called
    // once at start-up, before any text is shown.
    static void start(const std::string& localeFolder);

    // The translation of `english`, or `english` itself when the catalogue has none.
    static std::string text(const char* english);
};

// The translation of `english`.
inline std::string tr(const char* english)
{
    return Translation::text(english);
}

// Marks an English text for the message catalogues where it is translated later, by a piece
// that also keeps the English as a name (a dialog button's identifier).
constexpr const char* translatable(const char* english)
{
    return english;
}

// The translation of `english` with its "{}" replaced by `argument` (a path, a word), so that
// each language may put the argument where its sentence needs it.
std::string tr(const char* english, std::string_view argument);

} // namespace foundation
