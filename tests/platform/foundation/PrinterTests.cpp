/*
 * Tests printing without a printer, by putting small shell scripts named lp and lpstat in a folder
 * and giving that folder as the search path. The fake lp writes down its arguments, so a test can
 * compare the outcome reported by Printer::print with what was really run. Each fixture test gets
 * a new folder, which is deleted with its contents afterwards.
 */
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Printer.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

using foundation::FileSystem;
using foundation::Printer;

namespace {

// A folder standing in for PATH, with shell scripts standing in for lp and lpstat.
class PrinterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/paintpot-printer-XXXXXX";
        bin = mkdtemp(pattern);
    }
    void TearDown() override { std::filesystem::remove_all(bin); }

    // Writes an executable script. The mode is set afterwards because a file from writeAtomically
    // is not executable, and findProgram would pass it over.
    void script(const std::string& name, const std::string& body)
    {
        const std::string path = FileSystem::join(bin, name);
        ASSERT_TRUE(FileSystem::writeAtomically(path, "#!/bin/sh\n" + body + "\n"));
        std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
    // lp records each argument on a line of its own.
    void fakeLp(int status)
    {
        // Appends, so several runs would all be seen, then complains on stderr and exits with the
        // given status. The text on stderr is what a failed print reports as its detail.
        script("lp",
               "for a in \"$@\"; do printf '%s\\n' \"$a\"; done >>'" + bin
                   + "/calls'\necho 'lp: printer is on fire' >&2\nexit " + std::to_string(status));
    }
    // Empty when lp never ran, since only the script creates the file.
    std::string calls() const { return FileSystem::readText(FileSystem::join(bin, "calls")).value_or(""); }

    std::string bin;
};

} // namespace

TEST(Printer, ReadsTheDefaultDestinationFromLpstat)
{
    struct Case {
        const char* output;
        std::optional<std::string> destination;
    };
    // Blanks after the name are trimmed, and a line with nothing after the colon counts as no
    // destination.
    for (const Case& c :
         {Case{"system default destination: Office\n", "Office"},
          Case{"system default destination: Kids-Room  \n", "Kids-Room"},
          Case{"no system default destination\n", std::nullopt}, Case{"system default destination: \n", std::nullopt},
          Case{"", std::nullopt}, Case{"lpstat: Bad file descriptor\n", std::nullopt}})
        EXPECT_EQ(Printer::defaultDestination(c.output), c.destination) << c.output;
}

TEST_F(PrinterTest, FindsOnlyExecutableFilesInAbsoluteFolders)
{
    script("lp", "exit 0");
    ASSERT_TRUE(FileSystem::writeAtomically(FileSystem::join(bin, "lpstat"), std::string("not executable")));
    // Folders usually carry execute bits too, so the search has to check for a regular file as
    // well as the mode.
    std::filesystem::create_directory(FileSystem::join(bin, "lpq"));
    // The search path holds a missing folder, an empty entry and a relative one before the right
    // folder; all three are passed over.
    EXPECT_EQ(Printer::findProgram("lp", "/nonexistent::relative:" + bin), FileSystem::join(bin, "lp"));
    EXPECT_EQ(Printer::findProgram("lpstat", bin), std::nullopt);
    EXPECT_EQ(Printer::findProgram("lpq", bin), std::nullopt);
    EXPECT_EQ(Printer::findProgram("lp", ""), std::nullopt);
}

// Each way it can go, with a file name a shell would take apart.
TEST_F(PrinterTest, SendsTheFileAsOneArgumentOnlyWhenAPrinterIsSetUp)
{
    // If a shell ever expanded this name, the touch inside it would create "oops", which the last
    // check looks for.
    const std::string file = "/tmp/My pictures/$(touch " + bin + "/oops); 'quoted' *.pdf";
    struct Case {
        const char* name;
        // Whether each script is installed for the case.
        bool lp, lpstat;
        const char* lpstatBody;
        int lpStatus;
        Printer::Outcome outcome;
        std::string detail;
        bool lpRuns;
    };
    const std::string hasDefault = "echo 'system default destination: Office'";
    // A destination counts only if lpstat also exits with 0: the "lpstat fails" row prints a good
    // line and still ends as NoPrinter, without running lp.
    const Case cases[] = {
        {"sent", true, true, hasDefault.c_str(), 0, Printer::Outcome::Sent, "Office", true},
        {"lp refuses", true, true, hasDefault.c_str(), 1, Printer::Outcome::Failed, "lp: printer is on fire", true},
        {"no default", true, true, "echo 'no system default destination'", 0, Printer::Outcome::NoPrinter, "", false},
        {"lpstat fails", true, true, "echo 'system default destination: Office'; exit 1", 0,
         Printer::Outcome::NoPrinter, "", false},
        {"no lpstat", true, false, "", 0, Printer::Outcome::NoPrinter, "", false},
        {"no lp", false, true, hasDefault.c_str(), 0, Printer::Outcome::NoPrinter, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left. Removing a file that is not there is no error, so
        // the first round passes through as well.
        std::filesystem::remove(FileSystem::join(bin, "lp"));
        std::filesystem::remove(FileSystem::join(bin, "lpstat"));
        std::filesystem::remove(FileSystem::join(bin, "calls"));
        if (c.lp)
            fakeLp(c.lpStatus);
        if (c.lpstat)
            script("lpstat", c.lpstatBody);
        // The script folder is the whole search path, so a real lp on the machine is not picked
        // up.
        const Printer::Result result = Printer::print(file, bin);
        EXPECT_EQ(result.outcome, c.outcome);
        EXPECT_EQ(result.detail, c.detail);
        // The "--" ends the options, so a file name starting with a hyphen could not be taken for
        // one. The name follows as a single argument, spaces and quotes intact.
        EXPECT_EQ(calls(), c.lpRuns ? "--\n" + file + "\n" : "");
    }
    EXPECT_FALSE(FileSystem::exists(FileSystem::join(bin, "oops")));
}

TEST_F(PrinterTest, LpstatRunsUntranslated)
{
    script("lp", "exit 0");
    // Prints the destination only if its own environment has LC_ALL set to C. The test sets French
    // around the call, so Sent shows that print overrides the variable for the program it starts.
    script("lpstat", "[ \"$LC_ALL\" = C ] && echo 'system default destination: Office'");
    ::setenv("LC_ALL", "fr_FR.UTF-8", 1);
    const Printer::Result result = Printer::print("/tmp/page.pdf", bin);
    ::unsetenv("LC_ALL");
    EXPECT_EQ(result.outcome, Printer::Outcome::Sent);
}
