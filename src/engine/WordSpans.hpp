#pragma once
// Loops over spans of picture words that every kernel needs, written with SSE2 so they are
// vectorised in every build type, not only where the optimiser chooses to.

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine::words {

// Sets n words to value.
inline void fill(std::uint32_t* p, std::size_t n, std::uint32_t value)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(value));
    for (; i + 8 <= n; i += 8) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), v);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 4), v);
    }
#endif
    for (; i < n; ++i)
        p[i] = value;
}

// Sets n words to value; long spans are written with stores that bypass the cache, so memory is
// not read before it is overwritten. The caller issues finishStreaming() once afterwards.
inline void fillBypassingCache(std::uint32_t* p, std::size_t n, std::uint32_t value)
{
#if defined(__SSE2__)
    // Short spans would only fill the write-combining buffers partly, which is slower.
    constexpr std::size_t longSpan = 256;
    if (n < longSpan) {
        fill(p, n, value);
        return;
    }
    std::size_t i = 0;
    while ((reinterpret_cast<std::uintptr_t>(p + i) & 63) != 0)
        p[i++] = value;
    const __m128i v = _mm_set1_epi32(int(value));
    for (; i + 16 <= n; i += 16) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(p + i), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(p + i + 4), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(p + i + 8), v);
        _mm_stream_si128(reinterpret_cast<__m128i*>(p + i + 12), v);
    }
    fill(p + i, n - i, value);
#else
    fill(p, n, value);
#endif
}

// Orders the streaming stores made so far before any later store.
inline void finishStreaming()
{
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// Sets n words to value and returns the OR of (old word XOR value) over them: zero exactly when
// every word already held value.
inline std::uint32_t paint(std::uint32_t* p, std::size_t n, std::uint32_t value)
{
    std::size_t i = 0;
    std::uint32_t difference = 0;
#if defined(__SSE2__)
    const __m128i v = _mm_set1_epi32(int(value));
    __m128i d = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        auto* at = reinterpret_cast<__m128i*>(p + i);
        d = _mm_or_si128(d, _mm_xor_si128(_mm_loadu_si128(at), v));
        _mm_storeu_si128(at, v);
    }
    alignas(16) std::uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), d);
    difference = lanes[0] | lanes[1] | lanes[2] | lanes[3];
#endif
    for (; i < n; ++i) {
        difference |= p[i] ^ value;
        p[i] = value;
    }
    return difference;
}

} // namespace engine::words
