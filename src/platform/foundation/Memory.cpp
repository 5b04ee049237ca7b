#include "platform/foundation/Memory.hpp"

#include <malloc.h>

namespace foundation {

void keepPictureMemory()
{
    constexpr int largestHeapBlock = 64 * 1024 * 1024 + 4096;
    mallopt(M_MMAP_THRESHOLD, largestHeapBlock);
    // A few pictures' worth of free memory at the top of the heap stays mapped.
    mallopt(M_TRIM_THRESHOLD, 4 * largestHeapBlock);
}

} // namespace foundation
