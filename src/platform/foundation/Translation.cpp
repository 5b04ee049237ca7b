#include "platform/foundation/Translation.hpp"

#include <clocale>
#include <cstdlib>
#include <cstring>
#include <libintl.h>

namespace foundation {

namespace {

constexpr const char* domain = "paintpot";

// The first of LC_ALL, LC_MESSAGES and LANG that is set, as the C library reads them.
std::string messagesLocaleFromEnvironment()
{
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value)
            return value;
    }
    return "";
}

bool isPlainC(const char* locale)
{
    return !locale || std::strcmp(locale, "C") == 0 || std::strcmp(locale, "POSIX") == 0;
}

} // namespace

void Translation::start(const std::string& localeFolder)
{
    const std::string wanted = messagesLocaleFromEnvironment();
    bool messagesSet = std::setlocale(LC_ALL, "") != nullptr;
    if (!messagesSet) {
        // A locale the system has not generated (a fresh machine, a test run) fails as a whole:
        // each part the system does have is still taken, over UTF-8 text.
        std::setlocale(LC_ALL, "C.UTF-8");
        for (int category : {LC_CTYPE, LC_COLLATE, LC_TIME, LC_MONETARY, LC_PAPER})
            std::setlocale(category, "");
        messagesSet = std::setlocale(LC_MESSAGES, "") != nullptr;
    }
    // Numbers are read and written the same way in every language.
    std::setlocale(LC_NUMERIC, "C");

    // gettext reads no catalogue under the plain "C" messages locale. When the environment names
    // a language whose locale is not installed, the texts follow that language all the same:
    // the catalogue is all they need. LANGUAGE, when set, keeps its say over which one.
    const bool namesLanguage = !wanted.empty() && wanted != "C" && wanted != "POSIX";
    if (namesLanguage && (!messagesSet || isPlainC(std::setlocale(LC_MESSAGES, nullptr)))) {
        std::setlocale(LC_MESSAGES, "C.UTF-8");
        const char* language = std::getenv("LANGUAGE");
        if (!language || !*language)
            setenv("LANGUAGE", wanted.substr(0, wanted.find_first_of(".@")).c_str(), 1);
    }
    bindtextdomain(domain, localeFolder.c_str());
    bind_textdomain_codeset(domain, "UTF-8");
    textdomain(domain);
}

std::string Translation::text(const char* english)
{
    // The empty key names the catalogue's header, never a text.
    if (!english || !*english)
        return "";
    return dgettext(domain, english);
}

std::string tr(const char* english, std::string_view argument)
{
    std::string text = Translation::text(english);
    if (auto at = text.find("{}"); at != std::string::npos)
        text.replace(at, 2, argument);
    return text;
}

} // namespace foundation
