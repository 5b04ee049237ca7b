// Numbers the app reads and writes (options, JSON, the view-tree dump, font descriptions) keep
// their full stop under a locale whose decimal mark is a comma, even with LC_NUMERIC set to it.

#include "app/CommandLine.hpp"
#include "app/ViewTreeDump.hpp"
#include "platform/foundation/Json.hpp"
#include "platform/ui/views/Font.hpp"
#include "platform/ui/views/FontRegistry.hpp"
#include "platform/ui/views/View.hpp"

#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <memory>

namespace {

class DecimalComma : public ::testing::TestWithParam<const char*> {
protected:
    void SetUp() override
    {
        setenv("LOCPATH", PAINTPOT_TEST_LOCALES, 1);
        ASSERT_NE(std::setlocale(LC_ALL, GetParam()), nullptr) << "the test locales were not generated";
        ASSERT_STREQ(std::localeconv()->decimal_point, ",");
    }
    void TearDown() override { std::setlocale(LC_ALL, "C"); }
};

TEST_P(DecimalComma, OptionsReadFullStops)
{
    std::string error;
    auto cl = app::CommandLine::parse({"--size", "300.5x200", "--scale", "1.5"}, &error);
    ASSERT_TRUE(cl) << error;
    EXPECT_EQ(cl->size->width, 300.5);
    EXPECT_EQ(*cl->scale, 1.5);
    // A comma is no decimal mark on the command line, whatever the locale.
    EXPECT_FALSE(app::CommandLine::parse({"--scale", "1,5"}, &error));
}

TEST_P(DecimalComma, JsonNumbersReadAndWriteFullStops)
{
    auto json = foundation::Json::parse(R"({"big": 2.5, "tiny": 0.1, "whole": 3})");
    EXPECT_EQ(json["big"].number(), 2.5);
    // A picture's "big" value names its files.
    EXPECT_EQ(json["big"].text(), "2.5");
    EXPECT_EQ(json["tiny"].text(), "0.1");
    EXPECT_EQ(json["whole"].text(), "3");
}

TEST_P(DecimalComma, DumpAndFontsWriteFullStops)
{
    auto view = std::make_shared<ui::View>(foundation::Rect(0.5, 1.25, 10, 20));
    view->accessibilityIdentifier = "half";
    EXPECT_NE(app::ViewTreeDump::json(*view).find("[0.5, 1.25, 10, 20]"), std::string::npos)
        << app::ViewTreeDump::json(*view);
    EXPECT_EQ(ui::FontRegistry::descriptionFor(ui::Font::named("JUICEBOX", 12.5)), "Quicksand Bold 12.50px");
}

INSTANTIATE_TEST_SUITE_P(Locales, DecimalComma, ::testing::Values("fr_FR.UTF-8", "de_DE.UTF-8"));

} // namespace
