#pragma once
// Hands a file to the system's default printer through the `lp` command of CUPS (or any
// System V compatible spooler), if there is one. `lp` runs only when it is on PATH and
// `lpstat -d` names a default destination; both run directly from an argument vector, never
// through a shell, so a file name is only ever one argument.
//
// `print` waits for the commands: call it off the main thread.

#include <optional>
#include <string>
#include <vector>

namespace foundation {

class Printer {
public:
    enum class Outcome {
        Sent,      // lp took the file
        NoPrinter, // no lp on PATH, or no default destination
        Failed,    // lp ran and refused the file, or could not be run
    };
    struct Result {
        Outcome outcome = Outcome::NoPrinter;
        // The default destination when there is one; lp's own words when it failed.
        std::string detail;
    };

    // Sends `file` to the default printer. `searchPath` is where to look for lp and lpstat (a
    // PATH value; the environment's PATH when not given).
    static Result print(const std::string& file, std::optional<std::string> searchPath = std::nullopt);

    // The first executable regular file called `name` in the folders of `searchPath`; folders
    // that are empty or relative are skipped, as a relative PATH entry would depend on the
    // working folder.
    static std::optional<std::string> findProgram(const std::string& name, const std::string& searchPath);
    // The destination named by `lpstat -d` output ("system default destination: Office"),
    // nothing for "no system default destination" or anything else.
    static std::optional<std::string> defaultDestination(const std::string& lpstatOutput);

    struct Run {
        // The exit status, or -1 when the program could not be started or did not exit normally.
        int status = -1;
        // What it wrote to standard output and standard error, up to 64 KiB.
        std::string output;
    };
    // Runs `program` (a path) with `arguments` (argv[0] first), standard input from /dev/null,
    // and `extraEnvironment` entries ("NAME=value") replacing those of the same name.
    static Run run(const std::string& program, const std::vector<std::string>& arguments,
                   const std::vector<std::string>& extraEnvironment = {});
};

} // namespace foundation
