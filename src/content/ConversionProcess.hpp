#pragma once
// A family picture is converted in a child process, so that no file, however it is made, can
// crash, hang or exhaust the app: the decoders and the SVG renderer run untrusted bytes, and a
// crafted file can make them abort, allocate gigabytes or compute for minutes.
//
// The child is our own small helper program, "paintpot-convert", started with fork and exec (the
// app has threads, so the child runs nothing of ours before exec). It reads the picture's bytes on
// its standard input (an anonymous in-memory file, so it converts exactly the bytes the app read)
// and writes one line, then the page's PNG bytes, on its standard output:
//   "page <width> <height> <byte count>\n" <PNG bytes>     or     "refused <reason> <detail>\n"
// It runs with a memory limit (address space; under the sanitizers, which reserve terabytes of
// address space, their own resident-memory limit), a CPU-time limit and a wall-clock timeout after
// which it is killed. Whatever ends it early (a crash, a limit, a kill) is a refusal, never ours.
// A conversion that could not be tried at all (no helper, no process) is Reason::Stopped, like one
// stopped on the way out: nothing is wrong with the file, and it is tried again next time.

#include "content/PictureConversion.hpp"

#include <cstdint>
#include <mutex>
#include <span>
#include <string>
#include <sys/types.h>

namespace content {

class ConversionProcess {
public:
    struct Limits {
        std::uint64_t memoryBytes = std::uint64_t(768) << 20;
        int cpuSeconds = 5;
        double wallSeconds = 20;
    };

    // Stops every conversion of this object: the running child is killed at once, and later
    // calls of run return Reason::Stopped without starting one. Any thread.
    void stop();
    bool stopped() const;

    // Converts `bytes` into a page at `scale` in a child process. Blocks until the child has
    // finished or been killed; any one thread at a time.
    PictureConversion run(std::span<const std::uint8_t> bytes, int scale, const Limits& limits);

    // The helper program: $PAINTPOT_CONVERTER when it is an absolute path (the tests, whose
    // programs live elsewhere in the build folder), else beside the running program (a build
    // folder), else where an installed tree keeps it relative to the program
    // (`bin/../libexec/paintpot`). Overridden by setHelperPath.
    static std::string helperPath();
    static void setHelperPath(const std::string& path);

    // The helper's side: reads stdin, converts, writes stdout as described above; returns the
    // exit status.
    static int serve(int scale);

private:
    mutable std::mutex mutex_;
    bool stopped_ = false;
    pid_t child_ = 0; // the running child, 0 when none; killed by stop
};

} // namespace content
