/*
 * Sends a file to the default printer by running two spooler commands as child processes and
 * reading what they write. print finds both programs on the search path, asks lpstat for the
 * default destination, and starts lp only once one is named. Both commands go through run, which
 * collects their output and exit status, and only status 0 counts as success. No state is kept
 * between calls.
 */
#include "platform/foundation/Printer.hpp"

#include "platform/foundation/Log.hpp"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <system_error>
#include <unistd.h>

extern char** environ;

namespace foundation {

namespace {

constexpr std::size_t maxOutput = 64 * 1024;

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    // There is a non-blank character by now, so the second search succeeds too: in " Office\n"
    // first is 1 and the last is 6, which gives 6 characters.
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

} // namespace

std::optional<std::string> Printer::findProgram(const std::string& name, const std::string& searchPath)
{
    std::istringstream folders(searchPath);
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        if (folder.empty() || folder[0] != '/')
            continue;
        const std::string candidate = folder + "/" + name;
        struct stat info {};
        // stat follows symbolic links, so a link to a program counts. The regular-file test is
        // needed because a folder can pass the X_OK check as well.
        if (::stat(candidate.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

std::optional<std::string> Printer::defaultDestination(const std::string& lpstatOutput)
{
    const std::string key = "system default destination:";
    std::istringstream lines(lpstatOutput);
    std::string line;
    while (std::getline(lines, line)) {
        if (line.rfind(key, 0) != 0)
            continue;
        std::string name = trim(line.substr(key.size()));
        if (!name.empty())
            return name;
    }
    return std::nullopt;
}

Printer::Run Printer::run(const std::string& program, const std::vector<std::string>& arguments,
                          const std::vector<std::string>& extraEnvironment)
{
    Run result;
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 1);
    // These pointers borrow the strings in arguments, which outlive the spawn; the const_cast only
    // suits the signature, as posix_spawn does not write to them.
    for (const auto& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);

    std::vector<char*> envp;
    for (char** entry = environ; entry && *entry; ++entry) {
        const char* equals = std::strchr(*entry, '=');
        const std::size_t nameLength = equals ? std::size_t(equals - *entry) : std::strlen(*entry);
        bool replaced = false;
        // An inherited entry is dropped when an extra one has exactly its name. "LC_ALL=C"
        // replaces "LC_ALL=de_DE": the first 6 characters agree and '=' follows. "LANGUAGE="
        // leaves "LANG=de_DE" alone, since its character at index 4 is 'U'.
        for (const auto& extra : extraEnvironment)
            replaced |= extra.size() > nameLength && extra.compare(0, nameLength, *entry, nameLength) == 0
                && extra[nameLength] == '=';
        if (!replaced)
            envp.push_back(*entry);
    }
    for (const auto& extra : extraEnvironment)
        envp.push_back(const_cast<char*>(extra.c_str()));
    envp.push_back(nullptr);

    int pipeFds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copies dup2 makes for standard
    // output and error lack the flag and stay open there.
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
        result.output = std::generic_category().message(errno);
        return result;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    pid_t child = 0;
    const int spawned = ::posix_spawn(&child, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeFds[1]);
    // posix_spawn returns its error number instead of setting errno, so the message is built from
    // the return value.
    if (spawned != 0) {
        ::close(pipeFds[0]);
        result.output = std::generic_category().message(spawned);
        return result;
    }
    // Read to the end, keeping the first 64 KiB, so the child never blocks on a full pipe.
    char buffer[4096];
    // End of file comes only when every write end is closed, which is why the parent closed its
    // own right after the spawn; otherwise this loop would never finish.
    for (;;) {
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // Takes only what still fits: with 65000 bytes kept and 4096 read, 536 are appended. Later
        // reads are discarded.
        if (result.output.size() < maxOutput)
            result.output.append(buffer, std::min<std::size_t>(std::size_t(n), maxOutput - result.output.size()));
    }
    ::close(pipeFds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return result;
    }
    // A child ended by a signal leaves the status at -1.
    if (WIFEXITED(status))
        result.status = WEXITSTATUS(status);
    return result;
}

Printer::Result Printer::print(const std::string& file, std::optional<std::string> searchPath)
{
    // Only a missing search path falls back to PATH; an empty one is used as given and finds
    // nothing.
    if (!searchPath) {
        const char* path = std::getenv("PATH");
        searchPath = path ? path : "";
    }
    const auto lp = findProgram("lp", *searchPath);
    const auto lpstat = findProgram("lpstat", *searchPath);
    if (!lp || !lpstat)
        return {Outcome::NoPrinter, {}};
    // lpstat's words are parsed, so they must not be translated.
    const Run query = run(*lpstat, {"lpstat", "-d"}, {"LC_ALL=C", "LANGUAGE="});
    const auto destination = query.status == 0 ? defaultDestination(query.output) : std::nullopt;
    if (!destination)
        return {Outcome::NoPrinter, {}};
    // "--": the file is never read as an option, whatever its name.
    const Run sent = run(*lp, {"lp", "--", file});
    // A program that could not be started has status -1 and falls through to Failed, with the
    // system's error text as its words.
    if (sent.status == 0)
        return {Outcome::Sent, *destination};
    const std::string words = trim(sent.output);
    foundation::log("lp could not print " + file + " (status " + std::to_string(sent.status) + "): " + words);
    return {Outcome::Failed, words};
}

} // namespace foundation
