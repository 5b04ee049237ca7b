#pragma once
// The sheet a printed page is laid out for: A4, or US Letter where the user's locale says so.
// The rule is a pure function of what the locale gives, so every case can be tested without
// changing the process's locale; `localPaper` gathers those inputs from the running system.

#include "platform/foundation/Geometry.hpp"

#include <optional>
#include <string>

namespace graphics {

enum class Paper { A4, Letter };

struct PaperLocale {
    // The sheet of the locale's LC_PAPER category, in whole millimetres, when the locale named
    // by the environment is installed; nothing when it is not (the C library then knows nothing
    // of the user's paper, and the territory in the locale's name decides).
    std::optional<int> widthMm, heightMm;
    // The environment variables that name the locale, in the order they take precedence.
    std::string lcAll, lcPaper, lang;
};

// Letter when the locale's sheet measures 216 x 279 mm (how the C library records it), or,
// without such data, when the territory of the first set variable of LC_ALL, LC_PAPER, LANG
// ("en_US.UTF-8" gives US) is one of the countries that use Letter; A4 otherwise.
Paper paperFor(const PaperLocale& locale);
// The territory of a locale name: "fr_CA.UTF-8@euro" gives "CA"; "" when it names none.
std::string localeTerritory(const std::string& name);
// Reads the locale of the environment without touching the process's own locale (safe from
// any thread).
PaperLocale currentPaperLocale();
// paperFor(currentPaperLocale()).
Paper localPaper();
// The sheet in PDF points (1/72 inch), portrait: A4 595.276 x 841.89, Letter 612 x 792.
foundation::Size paperSize(Paper paper);

} // namespace graphics
