#pragma once
// The view tree of a window as JSON text: for each view its accessibility identifier ("id"),
// "class", "frame" [x, y, w, h] in window points, "hidden", "alpha", "text" and "subviews".

#include "platform/ui/views/View.hpp"

#include <string>

namespace app {

class ViewTreeDump {
public:
    static std::string json(const ui::View& root);
};

} // namespace app
