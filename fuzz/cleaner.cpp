// The page cleaner over any pixels: the first two bytes give the width and height (1 to 256),
// the rest is repeated over the page's RGBA, so runs of ink, paper and noise of every shape
// reach the ink extraction, speck removal, thickening and the filling of small regions.
#include "lineart/PageCleaner.hpp"

#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 3)
        return 0;
    const int width = data[0] + 1, height = data[1] + 1;
    std::vector<std::uint8_t> rgba(std::size_t(width) * std::size_t(height) * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = data[2 + i % (size - 2)];
    auto page = lineart::PageCleaner::clean(rgba.data(), width, height, 1 + data[0] % 3);
    if (page.art && page.art->coverage().size() != std::size_t(width) * std::size_t(height))
        __builtin_trap();
    return 0;
}
