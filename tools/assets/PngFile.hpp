#pragma once
// Reading and writing 8-bit straight RGBA PNG files for the build-time tools. Failures come back
// as an empty result or false with a message, never as exceptions.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assets {

struct RgbaImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // straight RGBA, rows top to bottom
};

class PngFile {
public:
    // Any PNG is converted to 8-bit RGBA. On failure `error` says why.
    static std::optional<RgbaImage> read(const std::string& path, std::string& error);
    static bool write(const std::string& path, const RgbaImage& image, std::string& error);
};

} // namespace assets
