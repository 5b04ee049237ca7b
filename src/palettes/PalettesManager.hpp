#pragma once
// The palette store: the predefined palettes shipped in the bundle ("Palettes.json"), followed
// by the user's palettes ("UserPalettes.json" in the documents folder). Both files are read
// once, when the store is created; nothing writes them. Main thread only.
//
// File format:
//   { "palettes": [ { "title": "Warm", "colors": ["FE7E2A", "F9D400", ""] }, ... ] }
// A colour entry is RRGGBB in base 16 (any case); "" is an empty slot. Other keys are ignored.

#include "palettes/ColorPalette.hpp"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace palettes {

class PalettesManager {
public:
    // The process-wide store, loaded from the main bundle and the documents folder on first use.
    static PalettesManager& shared();

    // Runs the loading sequence against the current main bundle and documents folder. The app
    // only ever uses `shared`; tests build their own stores over temporary folders.
    PalettesManager();

    // Reads the palette file at `path` and appends its palettes. A file that cannot be read or
    // parsed contributes nothing and reports nothing.
    void loadPalettes(const std::string& path, bool isUserGenerated);

    // Decodes a colour entry: a signed 64-bit integer in base 16 with an optional "+" or "-";
    // its low 24 bits are RRGGBB and alpha is 1 (so "FF317326" is the same as "317326", and
    // "-1" is white). Anything else, including a value too large for 64 bits, gives nothing.
    static std::optional<foundation::Color> colorFromText(std::string_view text);

    std::vector<std::shared_ptr<ColorPalette>> palettes;
    std::int64_t selectedColorId = 0;
    std::int64_t selectedPaletteId = 0;
    std::int64_t changedColorId = 0;
    std::int64_t changedPaletteId = 0;
};

} // namespace palettes
