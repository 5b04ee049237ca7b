/*
 * Runs the picture converter as a separate process and holds both ends of the exchange. In the
 * app, run puts the picture in a memory file, starts the helper with it as standard input and
 * reads a pipe until it ends, grows too long or the time is up; the child's exit status and parse
 * then decide the PictureConversion. In the helper, serve reads the picture, converts it and
 * answers with one header line, followed by the PNG when there is a page. The child's id and the
 * stopped flag are shared under mutex_, so stop can end a conversion from another thread.
 */
#include "content/ConversionProcess.hpp"

#include "content/PictureImporter.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

// Sanitizer builds run the helper several times slower and bigger; its limits grow to match, so
// that a good drawing converts there as it does in a release build.
#if defined(__SANITIZE_THREAD__)
#define PAINTPOT_SANITIZED 8
#elif defined(__SANITIZE_ADDRESS__)
#define PAINTPOT_SANITIZED 3
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define PAINTPOT_SANITIZED 8
#elif __has_feature(address_sanitizer)
#define PAINTPOT_SANITIZED 3
#endif
#endif

namespace content {

using foundation::FileSystem;

namespace {

using Reason = PictureConversion::Reason;

// Guards helperOverride, which one thread may set while another is looking up the helper.
std::mutex helperMutex;
std::string helperOverride;

const char* helperName = "paintpot-convert";

// A page is at most 3072 pixels square; its PNG is far below this.
const std::size_t maximumOutputBytes = std::size_t(256) << 20;

std::string directoryOfProgram()
{
    char buffer[4096];
    // readlink writes no terminating zero, so the path's length comes from its return value.
    const ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0)
        return {};
    std::string path(buffer, std::size_t(n));
    return path.substr(0, path.find_last_of('/'));
}

// One write may take only part of the data, so the loop moves on by what was accepted until
// nothing is left. An interrupted call is repeated; an empty buffer succeeds without a call.
bool writeAll(int fd, const std::uint8_t* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// png stays unset, which is what tells a refusal from a page.
PictureConversion refused(Reason reason, std::string detail)
{
    PictureConversion result;
    result.reason = reason;
    result.refusal = std::move(detail);
    return result;
}

// Reads what the helper wrote into a conversion.
PictureConversion parse(const std::vector<std::uint8_t>& output)
{
    // Only the first newline ends the header, since PNG data contains newline bytes too. After
    // "page 640 480 9000" and its newline, rest must come to exactly 9000.
    const auto newline = std::find(output.begin(), output.end(), '\n');
    if (newline == output.end())
        return refused(Reason::Failed, "the converter gave no result");
    const std::string line(output.begin(), newline);
    const std::size_t rest = output.size() - std::size_t(newline - output.begin()) - 1;
    int width = 0, height = 0, reason = 0, consumed = 0;
    unsigned long long count = 0;
    if (std::sscanf(line.c_str(), "page %d %d %llu", &width, &height, &count) == 3) {
        // A count that differs from the bytes that follow means a cut or padded result, and none
        // of it is used.
        if (count != rest || width <= 0 || height <= 0)
            return refused(Reason::Failed, "the converter's result is incomplete");
        PictureConversion result;
        result.png.emplace(newline + 1, output.end());
        result.pixelWidth = width;
        result.pixelHeight = height;
        return result;
    }
    // sscanf does not count %n in its return value, so consumed > 0 is what shows that the match
    // got past the number. For "refused 3 too big" consumed is 10 and the detail is "too big". The
    // range check comes before the cast, and None is no valid reason for a refusal.
    if (std::sscanf(line.c_str(), "refused %d %n", &reason, &consumed) == 1 && consumed > 0
        && reason > int(Reason::None) && reason <= int(Reason::Failed))
        return refused(Reason(reason), line.substr(std::size_t(consumed)));
    return refused(Reason::Failed, "the converter's result is not understood");
}

// The environment of the child: ours, and under the sanitizers their own memory limit, since the
// address-space limit cannot apply to a program whose shadow memory reserves terabytes.
std::vector<std::string> childEnvironment([[maybe_unused]] std::uint64_t memoryBytes)
{
    std::vector<std::string> variables;
    for (char** e = environ; *e; ++e)
        variables.emplace_back(*e);
#ifdef PAINTPOT_SANITIZED
    // The shift turns bytes into megabytes: 1 GiB under a factor of 3 gives 3072.
    const std::string limit
        = "hard_rss_limit_mb=" + std::to_string(PAINTPOT_SANITIZED * (memoryBytes >> 20)) + ":detect_leaks=0";
    for (const char* name : {"ASAN_OPTIONS", "TSAN_OPTIONS"}) {
        const std::string prefix = std::string(name) + "=";
        // rfind from position 0 can match only at the start, so this finds the variable by its
        // name. Options already set there are kept, with the limit added after a colon.
        auto it = std::find_if(variables.begin(), variables.end(),
                               [&](const std::string& v) { return v.rfind(prefix, 0) == 0; });
        if (it == variables.end())
            variables.push_back(prefix + limit);
        else
            *it += ":" + limit;
    }
#endif
    return variables;
}

} // namespace

// The order is the path set by setHelperPath, an absolute path from the environment, the program's
// own folder, then the install folder. If neither folder has an executable helper, the installed
// path is returned all the same, so that run's refusal can name it.
std::string ConversionProcess::helperPath()
{
    {
        std::lock_guard lock(helperMutex);
        if (!helperOverride.empty())
            return helperOverride;
    }
    // Test programs live elsewhere in the build folder and are told where the helper is.
    if (const char* given = std::getenv("PAINTPOT_CONVERTER"); given && given[0] == '/')
        return given;
    const std::string folder = directoryOfProgram();
    std::string installed = FileSystem::join(FileSystem::join(folder, PAINTPOT_CONVERTER_FOLDER), helperName);
    for (const std::string& path : {FileSystem::join(folder, helperName), installed})
        if (access(path.c_str(), X_OK) == 0)
            return path;
    return installed;
}

// An empty path removes the override and brings back the search.
void ConversionProcess::setHelperPath(const std::string& path)
{
    std::lock_guard lock(helperMutex);
    helperOverride = path;
}

// A conversion under way loses its child and run reports Stopped; a run that begins afterwards is
// refused before it forks.
void ConversionProcess::stop()
{
    std::lock_guard lock(mutex_);
    stopped_ = true;
    if (child_ > 0)
        kill(child_, SIGKILL);
}

bool ConversionProcess::stopped() const
{
    std::lock_guard lock(mutex_);
    return stopped_;
}

// Blocks the calling thread until the child has ended and been reaped. Failures come back as
// refusals: Stopped when the converter could not be started or the app is closing, the other
// reasons for what happened to the conversion itself.
PictureConversion ConversionProcess::run(std::span<const std::uint8_t> bytes, int scale, const Limits& given)
{
    Limits limits = given;
#ifdef PAINTPOT_SANITIZED
    // A wall limit of 30 s becomes 90 s under a factor of 3. The memory limit is not multiplied
    // here, because childEnvironment does that itself.
    limits.cpuSeconds *= PAINTPOT_SANITIZED;
    limits.wallSeconds *= PAINTPOT_SANITIZED;
#endif
    // Everything the child needs is made before the fork: between fork and exec it may only make
    // system calls, since another thread of ours may have held a lock at the moment of the fork.
    const std::string path = helperPath();
    const std::string scaleText = std::to_string(scale);
    std::vector<char*> argv{const_cast<char*>(path.c_str()), const_cast<char*>(scaleText.c_str()), nullptr};
    std::vector<std::string> variables = childEnvironment(limits.memoryBytes);
    std::vector<char*> envp;
    envp.reserve(variables.size() + 1);
    for (auto& v : variables)
        envp.push_back(v.data());
    // execve finds the end of the list by this null. The entries point into variables, which must
    // stay unchanged until the fork.
    envp.push_back(nullptr);

    // The memory file holds the whole picture before the child starts, so this side never has to
    // feed a pipe while it also drains one, where both processes could wait on each other.
    const int input = memfd_create("paintpot-picture", MFD_CLOEXEC);
    if (input < 0)
        return refused(Reason::Stopped, std::string("no memory file for the converter: ") + std::strerror(errno));
    int output[2];
    // Writing leaves the offset at the end, and the child inherits that offset: without the rewind
    // it would read an empty picture.
    if (!writeAll(input, bytes.data(), bytes.size()) || lseek(input, 0, SEEK_SET) != 0
        || pipe2(output, O_CLOEXEC) != 0) {
        close(input);
        return refused(Reason::Stopped,
                       std::string("cannot hand the picture to the converter: ") + std::strerror(errno));
    }
    const int quiet = open("/dev/null", O_WRONLY | O_CLOEXEC);
    [[maybe_unused]] const rlimit memory{rlim_t(limits.memoryBytes), rlim_t(limits.memoryBytes)};
    // Reaching the soft limit brings SIGXCPU, and the hard limit one second later SIGKILL: with 20
    // s, at 20 and 21.
    const rlimit cpu{rlim_t(limits.cpuSeconds), rlim_t(limits.cpuSeconds + 1)};
    const pid_t parent = getpid();
    // The child starts with no signal blocked, whatever this thread blocks, so that the CPU
    // limit's signal reaches it.
    sigset_t unblocked;
    sigemptyset(&unblocked);

    pid_t child;
    {
        // Held from the check of stopped_ until child_ is set, so stop either comes first and
        // prevents the fork or finds a child to kill.
        std::lock_guard lock(mutex_);
        if (stopped_) {
            close(input);
            close(output[0]);
            close(output[1]);
            if (quiet >= 0)
                close(quiet);
            return refused(Reason::Stopped, "the app is closing");
        }
        child = fork();
        if (child == 0) {
            // The child dies with the thread that waits for it.
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            // If the parent died before prctl took effect, its death signal will never come; a
            // changed parent id reveals that.
            if (getppid() != parent)
                _exit(127);
            sigprocmask(SIG_SETMASK, &unblocked, nullptr);
            // The copies made by dup2 lack the close-on-exec flag, so they outlive execve while
            // the originals close by themselves.
            dup2(input, 0);
            dup2(output[1], 1);
            if (quiet >= 0)
                dup2(quiet, 2);
#ifndef PAINTPOT_SANITIZED
            setrlimit(RLIMIT_AS, &memory);
#endif
            setrlimit(RLIMIT_CPU, &cpu);
            const rlimit noCore{0, 0};
            setrlimit(RLIMIT_CORE, &noCore);
            execve(argv[0], argv.data(), envp.data());
            // Reached only when execve fails; run takes status 127 to mean that the converter
            // cannot be run. _exit leaves out the exit handlers and stream buffers copied from the
            // parent.
            _exit(127);
        }
        // A failed fork gives -1, which must not be kept as an id: kill(-1) addresses every
        // process it may signal.
        child_ = child > 0 ? child : 0;
    }
    close(input);
    // While this process holds the write end open, the read below would never see the end of the
    // output.
    close(output[1]);
    if (quiet >= 0)
        close(quiet);
    if (child < 0) {
        close(output[0]);
        return refused(Reason::Stopped, std::string("the converter cannot be started: ") + std::strerror(errno));
    }

    // Read until the child closes its output, the output passes its cap or the time is up.
    std::vector<std::uint8_t> result;
    bool timedOut = false, tooLong = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(limits.wallSeconds);
    std::uint8_t buffer[65536];
    for (;;) {
        // Worked out afresh each round, so a child that trickles out bytes gains no extra time.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        if (left <= 0) {
            timedOut = true;
            break;
        }
        pollfd fd{output[0], POLLIN, 0};
        // The cap keeps the value within an int: with 2500 ms left and no output, the waits are
        // about 1000, 1000 and 500 ms.
        const int ready = poll(&fd, 1, int(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        if (ready <= 0)
            continue;
        const ssize_t n = read(output[0], buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n <= 0)
            break;
        // Checked before the bytes are added, so result never grows past the cap.
        if (result.size() + std::size_t(n) > maximumOutputBytes) {
            tooLong = true;
            break;
        }
        result.insert(result.end(), buffer, buffer + n);
    }
    close(output[0]);
    {
        // Cleared before the child is reaped, so stop never signals a reused process id.
        std::lock_guard lock(mutex_);
        // Until waitpid below the id still belongs to this child, even if it has already exited.
        if (timedOut || tooLong)
            kill(child, SIGKILL);
        child_ = 0;
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0 && errno == EINTR) {}

    // The kills sent from this process are sorted out first; otherwise their SIGKILL would be
    // reported below as the CPU limit.
    if (stopped())
        return refused(Reason::Stopped, "the app is closing");
    if (timedOut)
        return refused(Reason::TooDemanding,
                       "the conversion took longer than " + std::to_string(int(limits.wallSeconds)) + " s");
    if (tooLong)
        return refused(Reason::Failed, "the converter wrote more than a page");
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        if (signal == SIGXCPU || signal == SIGKILL)
            return refused(Reason::TooDemanding,
                           "the conversion used more than its " + std::to_string(limits.cpuSeconds) + " s of CPU time");
        return refused(Reason::Failed, std::string("the conversion crashed (") + strsignal(signal) + ")");
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            return refused(Reason::Stopped, "the converter " + path + " cannot be run");
        // An allocation refused at the memory limit ends the child with an error of its own.
        return refused(Reason::TooDemanding,
                       "the conversion stopped at its memory limit (exit status "
                           + std::to_string(WIFEXITED(status) ? WEXITSTATUS(status) : -1) + ")");
    }
    return parse(result);
}

// The result is the helper's exit status. A refusal also returns 0, because run parses the output
// only then; 1 means that the picture could not be read or the answer not written.
int ConversionProcess::serve(int scale)
{
    std::vector<std::uint8_t> bytes;
    const std::size_t cap = PictureImporter::maximumSourceBytes();
    std::uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = read(0, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return 1;
        if (n == 0)
            break;
        // The picture is refused as soon as it passes the cap, without reading the rest or
        // decoding anything.
        if (bytes.size() + std::size_t(n) > cap) {
            const std::string line
                = "refused " + std::to_string(int(Reason::TooLarge)) + " larger than a picture may be\n";
            return writeAll(1, reinterpret_cast<const std::uint8_t*>(line.data()), line.size()) ? 0 : 1;
        }
        bytes.insert(bytes.end(), buffer, buffer + n);
    }
    const PictureConversion conversion = PictureImporter::convert(bytes, scale);
    std::string line;
    // These two forms are what parse expects and must change together with it. A newline inside
    // the refusal text would cut the detail short there.
    if (conversion.png)
        line = "page " + std::to_string(conversion.pixelWidth) + " " + std::to_string(conversion.pixelHeight) + " "
            + std::to_string(conversion.png->size()) + "\n";
    else
        line = "refused " + std::to_string(int(conversion.reason)) + " " + conversion.refusal + "\n";
    if (!writeAll(1, reinterpret_cast<const std::uint8_t*>(line.data()), line.size()))
        return 1;
    if (conversion.png && !writeAll(1, conversion.png->data(), conversion.png->size()))
        return 1;
    return 0;
}

} // namespace content
