// A palette file as PalettesManager reads it (the bundle's Palettes.json and the documents'
// UserPalettes.json take the same road), and every colour entry decoded.
#include "FuzzFolder.hpp"

#include "palettes/PalettesManager.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"

#include <cstdint>
#include <string_view>

using palettes::PalettesManager;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using foundation::FileSystem;
    const std::string& folder = fuzz::scratchFolder();
    FileSystem::setDocumentsDirectory(folder + "/documents");
    foundation::Bundle::setMainPath(folder + "/no-bundle");
    const std::string path = folder + "/Palettes.json";
    if (!fuzz::writeInput(path, data, size))
        return 0;
    PalettesManager store;
    store.loadPalettes(path, size % 2 == 0);
    PalettesManager::colorFromText(std::string_view(reinterpret_cast<const char*>(data), size));
    return 0;
}
