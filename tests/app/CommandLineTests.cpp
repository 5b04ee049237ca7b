// The command line: every option's accepted and refused forms.

#include "app/CommandLine.hpp"

#include <gtest/gtest.h>

using app::CommandLine;

// One command line mixes options that take a value with ones that do not, so it also shows that
// each option consumes just its own words. --version and --help have a test of their own below.
TEST(CommandLine, AcceptsEveryOption)
{
    std::string error;
    auto cl = CommandLine::parse({"--headless",
                                  "--device",
                                  "phone",
                                  "--size",
                                  "800x600",
                                  "--scale",
                                  "2",
                                  "--fullscreen",
                                  "--bundle",
                                  "b",
                                  "--documents",
                                  "d",
                                  "--temp",
                                  "t",
                                  "--sound-effects",
                                  "on",
                                  "--smart-borders",
                                  "off",
                                  "--undo-swipe",
                                  "on",
                                  "--mute",
                                  "--screen-saver",
                                  "off",
                                  "--open",
                                  "2,5",
                                  "--script",
                                  "s.script",
                                  "--demo",
                                  "colour-picker",
                                  "--demo-out",
                                  "o"},
                                 &error);
    // Stops the test on a refusal, since the checks below dereference the result; the parser's
    // reason is printed.
    ASSERT_TRUE(cl) << error;
    EXPECT_TRUE(cl->headless && cl->fullscreen && cl->mute);
    // The default is true, so false here proves that "off" was read.
    EXPECT_FALSE(cl->screenSaver);
    EXPECT_EQ(cl->device, "phone");
    EXPECT_EQ(cl->size, (foundation::Size{800, 600}));
    EXPECT_EQ(cl->scale, 2);
    EXPECT_EQ(cl->bundle, "b");
    EXPECT_EQ(cl->documents, "d");
    EXPECT_EQ(cl->temp, "t");
    EXPECT_EQ(cl->soundEffects, true);
    EXPECT_EQ(cl->smartBorders, false);
    EXPECT_EQ(cl->undoSwipe, true);
    EXPECT_EQ(cl->open, std::make_pair(2, 5));
    EXPECT_EQ(cl->script, "s.script");
    EXPECT_EQ(cl->demo, "colour-picker");
    EXPECT_EQ(cl->demoOut, "o");
}

TEST(CommandLine, DefaultsLeaveTheSwitchesAlone)
{
    // A caller that does not want the reason may pass null.
    auto cl = CommandLine::parse({}, nullptr);
    ASSERT_TRUE(cl);
    EXPECT_FALSE(cl->headless);
    EXPECT_EQ(cl->device, "tablet");
    // SettingsManager starts with smart borders on, so false here is not a copy of that default:
    // it means that no value was given.
    EXPECT_FALSE(cl->soundEffects || cl->smartBorders || cl->undoSwipe || cl->scale || cl->size);
    EXPECT_TRUE(cl->screenSaver);
}

TEST(CommandLine, RefusesBadValuesWithAReason)
{
    struct Case {
        std::vector<std::string> args;
        // Only a fragment of the message, searched for anywhere in it, so the rest of the wording
        // can change freely.
        const char* reason;
    };
    // An option without its value gets the same message as one with a wrong value. The number
    // cases aim at what a simple range check can miss: a NaN compares false with everything, 1e400
    // is beyond the range of a double, and 99999999999 does not fit a 32-bit int. The size cases
    // at the end give --scale both before and after --size: 9000x100 at scale 2 is 18000 x 200
    // pixels, so the cap must be judged with both values known.
    std::vector<Case> cases = {
        {{"--device", "watch"}, "--device takes tablet or phone"},
        {{"--device"}, "--device takes tablet or phone"},
        {{"--size", "800"}, "--size takes"},
        {{"--size", "0x600"}, "--size takes"},
        {{"--size", "800x600x2"}, "--size takes"},
        {{"--scale", "0.5"}, "--scale takes"},
        {{"--scale", "two"}, "--scale takes"},
        {{"--sound-effects", "yes"}, "--sound-effects takes on or off"},
        {{"--screen-saver", "never"}, "--screen-saver takes on or off"},
        {{"--open", "1"}, "--open takes"},
        {{"--open", "-1,2"}, "--open takes"},
        {{"--open", "a,b"}, "--open takes"},
        {{"--script"}, "--script takes a path"},
        {{"--colour"}, "unknown option --colour"},
        {{"--size", "nanxnan"}, "--size takes"},
        {{"--size", "infx600"}, "--size takes"},
        {{"--size", "-800x600"}, "--size takes"},
        {{"--size", "1e400x600"}, "--size takes"},
        {{"--scale", "nan"}, "--scale takes"},
        {{"--scale", "inf"}, "--scale takes"},
        {{"--scale", "-2"}, "--scale takes"},
        {{"--open", "99999999999,0"}, "--open takes"},
        // The cap is on pixels: points times the scale.
        {{"--size", "16384x16384", "--scale", "4"}, "is too large"},
        {{"--scale", "2", "--size", "9000x100"}, "is too large"},
        {{"--size", "10000x10000"}, "is too large"},
    };
    for (auto& c : cases) {
        // Fresh for each case, so a message left by an earlier one cannot satisfy the search.
        std::string error;
        EXPECT_FALSE(CommandLine::parse(c.args, &error)) << c.args[0];
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

// The help has a line for each option, each naming an option the parser takes, and the usage
// offers the same options: the three are written from one table and must not drift apart.
TEST(CommandLine, HelpAndUsageListEveryOptionTheParserTakes)
{
    // In the order of the help text, because the comparison at the end is of whole lists.
    const std::vector<std::string> expected
        = {"--headless",   "--device",    "--size",         "--scale",         "--fullscreen",
           "--bundle",     "--documents", "--temp",         "--sound-effects", "--smart-borders",
           "--undo-swipe", "--mute",      "--screen-saver", "--open",          "--script",
           "--demo",       "--demo-out",  "--version",      "--help"};
    const std::string help = CommandLine::helpText();
    // A reverse search limited to position 0 matches only at the very start, so this is a prefix
    // test. It must hold before the loop, which skips the usage by its length.
    ASSERT_EQ(help.rfind(CommandLine::usage(), 0), 0u) << "the help starts with the usage";
    std::vector<std::string> listed;
    std::size_t start = CommandLine::usage().size();
    while (start < help.size()) {
        const std::size_t end = help.find('\n', start);
        const std::string line = help.substr(start, end - start);
        start = end + 1;
        if (line.empty())
            continue;
        ASSERT_EQ(line.rfind("  --", 0), 0u) << line;
        // Cuts out the word after the two leading spaces. In a line that starts with "  --mute "
        // the next space is at 8, and 8 - 2 gives the six characters of the name.
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        // Indent and name take up the name's length plus 2, so at least five more characters must
        // follow: enough to catch a line that has only padding after its name.
        EXPECT_GT(line.size(), name.size() + 6) << "no help text: " << line;
        listed.push_back(name);
        std::string error;
        // The result is ignored on purpose: an option that needs a value is refused when given
        // alone, and that is fine here. Only a message calling it unknown would show that the help
        // lists something the parser does not take.
        CommandLine::parse({name}, &error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << error;
        EXPECT_NE(CommandLine::usage().find("[" + name), std::string::npos) << name;
    }
    // Catches an option that is missing, added or moved, which the checks on single lines cannot.
    EXPECT_EQ(listed, expected);
}

TEST(CommandLine, HelpAndVersionAreAsked)
{
    // The short form -h has no line in the help, so it is covered only here.
    for (const char* help : {"--help", "-h"}) {
        auto cl = CommandLine::parse({help}, nullptr);
        ASSERT_TRUE(cl);
        EXPECT_TRUE(cl->help && !cl->version) << help;
    }
    auto cl = CommandLine::parse({"--version"}, nullptr);
    ASSERT_TRUE(cl);
    EXPECT_TRUE(cl->version && !cl->help);
    // Only the prefix is checked, so a new version number does not break the test.
    EXPECT_EQ(CommandLine::versionText().rfind("paintpot ", 0), 0u);
}
