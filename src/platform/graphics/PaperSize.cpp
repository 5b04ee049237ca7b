#include "platform/graphics/PaperSize.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <langinfo.h>
#include <locale.h>

namespace graphics {

namespace {

std::string environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

// Where Letter is the common sheet, as the C library's locales of these territories record it.
constexpr std::array letterTerritories{"US", "CA", "MX", "PR", "PH", "CL", "CO",
                                       "CR", "GT", "NI", "PA", "SV", "VE", "DO"};

} // namespace

std::string localeTerritory(const std::string& name)
{
    const auto underscore = name.find('_');
    if (underscore == std::string::npos)
        return {};
    const auto end = name.find_first_of(".@", underscore + 1);
    return name.substr(underscore + 1, end == std::string::npos ? std::string::npos : end - underscore - 1);
}

Paper paperFor(const PaperLocale& locale)
{
    if (locale.widthMm && locale.heightMm)
        return *locale.widthMm == 216 && *locale.heightMm == 279 ? Paper::Letter : Paper::A4;
    // POSIX order: LC_ALL overrides LC_PAPER, which overrides LANG; an empty variable is unset.
    const std::string& name = !locale.lcAll.empty() ? locale.lcAll
        : !locale.lcPaper.empty()                   ? locale.lcPaper
                                                    : locale.lang;
    const std::string territory = localeTerritory(name);
    const bool letter = std::any_of(letterTerritories.begin(), letterTerritories.end(),
                                    [&](const char* t) { return territory == t; });
    return letter ? Paper::Letter : Paper::A4;
}

PaperLocale currentPaperLocale()
{
    PaperLocale locale;
    locale.lcAll = environment("LC_ALL");
    locale.lcPaper = environment("LC_PAPER");
    locale.lang = environment("LANG");
    // newlocale reads the same variables as setlocale(LC_PAPER, "") but leaves the process's
    // locale alone; it fails when the named locale is not installed.
    if (locale_t paper = newlocale(LC_PAPER_MASK, "", static_cast<locale_t>(nullptr))) {
        // These two items are numbers handed back in the pointer's place.
        const auto width = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_WIDTH, paper)));
        const auto height = static_cast<int>(reinterpret_cast<std::intptr_t>(nl_langinfo_l(_NL_PAPER_HEIGHT, paper)));
        freelocale(paper);
        if (width > 0 && height > 0) {
            locale.widthMm = width;
            locale.heightMm = height;
        }
    }
    return locale;
}

Paper localPaper()
{
    return paperFor(currentPaperLocale());
}

foundation::Size paperSize(Paper paper)
{
    return paper == Paper::Letter ? foundation::Size{612, 792} : foundation::Size{595.276, 841.89};
}

} // namespace graphics
