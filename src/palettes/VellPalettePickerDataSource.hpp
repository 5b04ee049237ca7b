#pragma once
// Where the palette picker gets its colours: asked every time the picker needs the list.

#include "platform/foundation/Color.hpp"

#include <vector>

namespace palettes {

class VellPalettePickerController;

class VellPalettePickerDataSource {
public:
    virtual ~VellPalettePickerDataSource() = default;
    virtual std::vector<foundation::Color> paletteColors(VellPalettePickerController& picker) = 0;
};

} // namespace palettes
