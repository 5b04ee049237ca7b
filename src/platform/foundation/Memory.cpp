#include "platform/foundation/Memory.hpp"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
#include <sys/prctl.h>
#include <unistd.h>

namespace foundation {

void keepPictureMemory()
{
    constexpr int largestHeapBlock = 64 * 1024 * 1024 + 4096;
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    // A few pictures' worth of free memory at the top of the heap stays mapped.
    mallopt(M_TRIM_THRESHOLD, 4 * largestHeapBlock);
    mallopt(M_ARENA_MAX, 2);
}

void returnFreeMemory()
{
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

void useLargePagesForPictures(char** argv)
{
    // A start through /proc/self/exe (an earlier version of the step below, or a caller's)
    // names the process "exe"; it is named after the program instead.
    char name[17] = {};
    if (prctl(PR_GET_NAME, name) == 0 && std::strcmp(name, "exe") == 0)
        prctl(PR_SET_NAME, "paintpot");
#if defined(__GLIBC__)
    constexpr const char* setting = "glibc.malloc.hugetlb";
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    // Already set, by an earlier start or by whoever started us (who may have set it to 0).
    if (tunables && std::strstr(tunables, setting))
        return;
    const bool had = tunables != nullptr;
    const std::string original = had ? tunables : "";
    std::string value = original.empty() ? std::string() : original + ":";
    value += std::string(setting) + "=1";
    if (setenv("GLIBC_TUNABLES", value.c_str(), 1) != 0)
        return;
    // Started again by the binary's own path, so that the process keeps its name ("paintpot",
    // what pgrep and the task manager show); /proc/self/exe would name it "exe". The path
    // may be gone (the binary was rebuilt while we ran): then through the link, renamed after.
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length > 0) {
        path[length] = '\0';
        execv(path, argv);
    }
    execv("/proc/self/exe", argv);
    // Not started again: carry on as we are, without the setting.
    if (had)
        setenv("GLIBC_TUNABLES", original.c_str(), 1);
    else
        unsetenv("GLIBC_TUNABLES");
#else
    (void)argv;
#endif
}

} // namespace foundation
