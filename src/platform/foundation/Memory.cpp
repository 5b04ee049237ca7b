#include "platform/foundation/Memory.hpp"

#include <cstdlib>
#include <cstring>
#include <malloc.h>
#include <string>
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
