#pragma once
// A private scratch folder for one fuzz target, made once per process, and the app's log sent
// to /dev/null (libFuzzer reports on standard error).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace fuzz {

inline const std::string& scratchFolder()
{
    static const std::string folder = [] {
        std::freopen("/dev/null", "w", stdout);
        char pattern[] = "/tmp/paintpot-fuzz-XXXXXX";
        const char* made = mkdtemp(pattern);
        if (!made)
            std::abort();
        return std::string(made);
    }();
    return folder;
}

// Writes the input where the reader under test will look for it. A plain write: the app's atomic
// write syncs to disk, which would make each run a hundred times slower.
inline bool writeInput(const std::string& path, const std::uint8_t* data, std::size_t size)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    const bool written = std::fwrite(data, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

} // namespace fuzz
