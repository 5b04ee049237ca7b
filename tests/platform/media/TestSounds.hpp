#pragma once
// Small sound files built in memory, so the audio tests need no assets: silent 8-bit mono
// audio at 8 kHz in the WAV or AIFF container. A long sound stays "playing" for the whole test.

#include <cstdint>
#include <string>
#include <vector>

namespace testsounds {

inline void putLE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void putBE(std::vector<std::uint8_t>& out, std::uint32_t value, int bytes)
{
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
}

inline void putTag(std::vector<std::uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<std::uint8_t>(tag[i]));
}

inline std::vector<std::uint8_t> wav(double seconds)
{
    std::uint32_t frames = static_cast<std::uint32_t>(seconds * 8000);
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    putLE(out, 36 + frames, 4);
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    putLE(out, 16, 4);
    putLE(out, 1, 2);    // PCM
    putLE(out, 1, 2);    // mono
    putLE(out, 8000, 4); // frames per second
    putLE(out, 8000, 4); // bytes per second
    putLE(out, 1, 2);    // block alignment
    putLE(out, 8, 2);    // bits per sample
    putTag(out, "data");
    putLE(out, frames, 4);
    out.insert(out.end(), frames, 0x80); // unsigned 8-bit silence
    return out;
}

inline std::vector<std::uint8_t> aiff(double seconds)
{
    std::uint32_t frames = static_cast<std::uint32_t>(seconds * 8000);
    std::vector<std::uint8_t> out;
    putTag(out, "FORM");
    putBE(out, 4 + 26 + 16 + frames, 4);
    putTag(out, "AIFF");
    putTag(out, "COMM");
    putBE(out, 18, 4);
    putBE(out, 1, 2);      // mono
    putBE(out, frames, 4); // sample frames
    putBE(out, 8, 2);      // bits per sample
    // 8000 as an 80-bit extended float: exponent 16383 + 12, mantissa 8000 << 51.
    const std::uint8_t rate[10] = {0x40, 0x0B, 0xFA, 0, 0, 0, 0, 0, 0, 0};
    out.insert(out.end(), rate, rate + 10);
    putTag(out, "SSND");
    putBE(out, 8 + frames, 4);
    putBE(out, 0, 4);                    // offset
    putBE(out, 0, 4);                    // block size
    out.insert(out.end(), frames, 0x00); // signed 8-bit silence
    if (frames % 2)
        out.push_back(0); // chunks are padded to an even length
    return out;
}

} // namespace testsounds
