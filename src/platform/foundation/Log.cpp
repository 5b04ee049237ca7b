/*
 * Writes diagnostics to standard error under one mutex, shared by the logging function and both
 * ways of ending the process.
 */
#include "platform/foundation/Log.hpp"

#include <cstdio>
#include <cstdlib>
#include <mutex>

namespace foundation {

namespace {
std::mutex& logMutex()
{
    static std::mutex m;
    return m;
}
} // namespace

void log(std::string_view line)
{
    std::lock_guard lock(logMutex());
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
}

void fatal(std::string_view message)
{
    {
        std::lock_guard lock(logMutex());
        std::fprintf(stderr, "fatal: %.*s\n", static_cast<int>(message.size()), message.data());
    }
    std::abort();
}

void exitForDamagedBundle(std::string_view message)
{
    {
        std::lock_guard lock(logMutex());
        std::fprintf(stderr, "paintpot: %.*s\n", static_cast<int>(message.size()), message.data());
        std::fflush(stdout);
    }
    // Runs after the lock is released: exit calls static destructors and exit handlers, and one
    // that logs would otherwise deadlock.
    std::exit(1);
}

} // namespace foundation
