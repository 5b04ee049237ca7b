#pragma once
// A named, ordered list of colour slots. A slot may be empty: it keeps its position in the
// palette without holding a colour. Palettes are shared by reference between the store and
// whoever shows them.

#include "platform/foundation/Color.hpp"

#include <optional>
#include <string>
#include <vector>

namespace palettes {

class ColorPalette {
public:
    ColorPalette(std::string name, std::vector<std::optional<foundation::Color>> swatches, bool isUserGenerated);

    const std::string& name() const { return name_; }
    bool isUserGenerated() const { return isUserGenerated_; }

    // The slots in file order; an absent colour is an empty slot.
    std::vector<std::optional<foundation::Color>> colors;

private:
    std::string name_;
    bool isUserGenerated_ = false;
};

} // namespace palettes
