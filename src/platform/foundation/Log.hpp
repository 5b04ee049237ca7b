#pragma once
// One-line diagnostic output without levels or timestamps, and the stop for programming errors.

#include <string_view>

namespace foundation {

// Writes `line` and a newline to standard error: standard output is kept for what a command
// is asked to print. Safe from any thread; lines never interleave.
void log(std::string_view line);

// A programming error: writes the message to standard error and aborts.
[[noreturn]] void fatal(std::string_view message);

// A damaged bundle the app cannot show anything without (its interface descriptions): writes
// the message to standard error and exits with status 1, a clean stop rather than a crash.
[[noreturn]] void exitForDamagedBundle(std::string_view message);

} // namespace foundation
