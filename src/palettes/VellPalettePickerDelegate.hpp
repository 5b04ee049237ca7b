#pragma once
// Who shows the palette picker and hears which colour the child chose.

#include "platform/foundation/Color.hpp"

#include <memory>

namespace palettes {

class VellPalettePickerController;

class VellPalettePickerDelegate {
public:
    virtual ~VellPalettePickerDelegate() = default;
    // Present the picker, already configured as a popover.
    virtual void presentPicker(const std::shared_ptr<VellPalettePickerController>& picker) = 0;
    virtual void didSelectColor(const foundation::Color& color) = 0;
};

} // namespace palettes
