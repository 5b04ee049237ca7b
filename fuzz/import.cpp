// A family picture's bytes (PNG, JPEG or SVG) through the conversion into a colouring page, as
// the conversion helper runs it: format by content, size from the header, decode or render,
// layout on the page, clean-up and encoding of the page. The helper runs under limits of memory
// and time in the app, so a library's abort or a file that merely runs long is contained there;
// here any such finding is still worth a look, since it may be a fault of ours.
#include "content/PictureImporter.hpp"

#include <cstdint>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto conversion = content::PictureImporter::convert(std::span<const std::uint8_t>(data, size), 1);
    if (conversion.png && (conversion.pixelWidth != content::PictureImporter::pagePoints || conversion.png->empty()))
        __builtin_trap();
    return 0;
}
