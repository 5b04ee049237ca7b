// The language of the texts, chosen from the environment as gettext does, over the catalogues
// the build puts in the bundle; numbers stay in the "C" form whatever the language.

#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Translation.hpp"

#include <gtest/gtest.h>

#include <cctype>
#include <clocale>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

using foundation::tr;
using foundation::Translation;

namespace {

using Environment = std::vector<std::pair<const char*, const char*>>;

// Starts the translations under exactly `environment` (LOCPATH names the locales the test
// build generates, so "installed" ones are really installed).
void startWith(const Environment& environment)
{
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG", "LOCPATH"})
        unsetenv(name);
    for (const auto& [name, value] : environment)
        setenv(name, value, 1);
    Translation::start(foundation::FileSystem::join(foundation::Bundle::main().path(), "locale"));
}

struct LanguageCase {
    const char* what;
    Environment environment;
    const char* english;
    const char* shown;
};

class TranslationLanguage : public ::testing::TestWithParam<LanguageCase> {
protected:
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(TranslationLanguage, FollowsTheEnvironment)
{
    const LanguageCase& c = GetParam();
    startWith(c.environment);
    EXPECT_EQ(tr(c.english), c.shown) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Environments, TranslationLanguage,
    ::testing::Values(
        LanguageCase{"nothing set", {}, "Continue", "Continue"},
        LanguageCase{"LANG of a locale the system lacks", {{"LANG", "fr_FR.UTF-8"}}, "Continue", "Continuer"},
        LanguageCase{"LC_ALL of an installed locale",
                     {{"LOCPATH", PAINTPOT_TEST_LOCALES}, {"LC_ALL", "de_DE.UTF-8"}},
                     "Start new",
                     "Neu anfangen"},
        LanguageCase{"LANGUAGE comes first", {{"LANG", "de_DE.UTF-8"}, {"LANGUAGE", "el:fr"}}, "Cancel", "Άκυρο"},
        LanguageCase{"LC_MESSAGES before LANG",
                     {{"LANG", "fr_FR.UTF-8"}, {"LC_MESSAGES", "ru_RU.UTF-8"}},
                     "Continue",
                     "Продолжить"},
        LanguageCase{"LC_ALL before LC_MESSAGES",
                     {{"LC_MESSAGES", "fr_FR.UTF-8"}, {"LC_ALL", "sv_SE.UTF-8"}},
                     "Continue",
                     "Fortsätt"},
        LanguageCase{
            "a territory without its own catalogue", {{"LANG", "pt_BR.UTF-8"}}, "Start new", "Começar de novo"},
        LanguageCase{
            "American English", {{"LANG", "en_US.UTF-8"}}, "Colour your own pictures!", "Color your own pictures!"},
        LanguageCase{
            "British English", {{"LANG", "en_GB.UTF-8"}}, "Colour your own pictures!", "Colour your own pictures!"},
        LanguageCase{"the C locale ignores LANGUAGE", {{"LANG", "C"}, {"LANGUAGE", "fr"}}, "Continue", "Continue"},
        LanguageCase{"a language without a catalogue", {{"LANG", "xx_XX.UTF-8"}}, "Continue", "Continue"},
        LanguageCase{"a text no catalogue has", {{"LANG", "fr_FR.UTF-8"}}, "Not a text of ours", "Not a text of ours"}),
    // Each case is named after what it shows.
    [](const ::testing::TestParamInfo<LanguageCase>& param) {
        std::string name;
        for (char c : std::string(param.param.what))
            name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

TEST(Translation, TheEmptyTextStaysEmpty)
{
    // The catalogue's header is filed under the empty key.
    startWith({{"LANG", "fr_FR.UTF-8"}});
    EXPECT_EQ(tr(""), "");
    std::setlocale(LC_ALL, "C");
}

TEST(Translation, PutsTheArgumentWhereTheLanguageWantsIt)
{
    startWith({{"LANG", "tr_TR.UTF-8"}});
    EXPECT_EQ(tr("Saved to {}", "/home/ada/Pictures/Paintpot/a.png"),
              "Şuraya kaydedildi: /home/ada/Pictures/Paintpot/a.png");
    EXPECT_EQ(tr("Sent to the printer. The PDF is in {}", tr("My pictures")),
              "Yazıcıya gönderildi. PDF şurada: Resimlerim");
    std::setlocale(LC_ALL, "C");
}

TEST(Translation, KeepsNumbersInTheCForm)
{
    // German writes 1,5: the numeric part of the locale stays "C" while the rest is German.
    startWith({{"LOCPATH", PAINTPOT_TEST_LOCALES}, {"LC_ALL", "de_DE.UTF-8"}});
    ASSERT_STREQ(std::setlocale(LC_TIME, nullptr), "de_DE.UTF-8") << "the test locales were not generated";
    EXPECT_STREQ(std::localeconv()->decimal_point, ".");
    EXPECT_EQ(tr("Done"), "Fertig");
    std::setlocale(LC_ALL, "C");
}

} // namespace
