#pragma once
// A private scratch folder for one fuzz target, made once per process, and the app's log sent
// to /dev/null (libFuzzer reports on standard error).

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

} // namespace fuzz
