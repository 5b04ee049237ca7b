#pragma once
// The small row of kinds a tool comes in (the fills' patterns, the brush's rainbow), opened by
// tapping the chosen tool again. Each kind is a tool button of its own, with an icon and no
// words, painted in the chosen colour as the tools are; the chosen kind looks selected. A tap on
// a kind calls `onChoose` with its index; the screen closes the row.
//
// The row lays its buttons out in as many lines as the width it is given needs (a phone's
// screen holds fewer in a line than a tablet's) and places itself beside the tool bar: left of
// a bar that stands upright, above one that lies along the bottom.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"
#include "screens/colouring/ToolButton.hpp"

#include <functional>
#include <string>
#include <vector>

namespace colouring {

class KindRow : public ui::View {
public:
    struct Kind {
        std::string identifier; // the button's accessibility identifier
        std::string icon;       // the name of its outline image; its paint image adds "Paint"
    };
    KindRow(const std::string& identifier, const std::vector<Kind>& kinds);
    UI_OBJECT(KindRow)

    std::function<void(std::size_t)> onChoose;

    void setSelectedIndex(std::size_t index);
    std::size_t selectedIndex() const { return selected_; }
    const std::vector<std::shared_ptr<ToolButton>>& buttons() const { return buttons_; }
    // Sizes and places the row next to the tool bar (both frames in the superview's points),
    // centred on the tool's button, inside `area`.
    void placeBeside(const foundation::Rect& toolBar, const foundation::Rect& tool, const foundation::Rect& area);
    void layoutSubviews() override;

    static constexpr double buttonSide = 52;
    static constexpr double spacing = 8;
    static constexpr double padding = 12;

private:
    std::vector<std::shared_ptr<ToolButton>> buttons_;
    std::size_t selected_ = 0;
    std::size_t columns_ = 1;
};

} // namespace colouring
