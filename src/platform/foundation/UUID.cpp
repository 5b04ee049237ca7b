/*
 * Builds a UUID from two 64-bit draws of one random engine, shared by all threads under a mutex.
 */
#include "platform/foundation/UUID.hpp"

#include <cstdio>
#include <mutex>
#include <random>

namespace foundation {

std::string makeUUID()
{
    static std::mutex mutex;
    static std::mt19937_64 engine{std::random_device{}()};
    std::uint64_t hi, lo;
    {
        std::lock_guard lock(mutex);
        hi = engine();
        lo = engine();
    }
    // Replaces the top four bits of the third group, so ABCD becomes 4BCD; the next line makes the
    // fourth group start with 8, 9, A or B.
    hi = (hi & ~0xF000ULL) | 0x4000ULL;             // version 4
    lo = (lo & ~(0xC0ULL << 56)) | (0x80ULL << 56); // RFC 4122 variant
    char buf[37];
    std::snprintf(buf, sizeof buf, "%08X-%04X-%04X-%04X-%012llX", static_cast<unsigned>(hi >> 32),
                  static_cast<unsigned>((hi >> 16) & 0xFFFF), static_cast<unsigned>(hi & 0xFFFF),
                  static_cast<unsigned>(lo >> 48), static_cast<unsigned long long>(lo & 0xFFFFFFFFFFFFULL));
    return buf;
}

} // namespace foundation
