/*
 * Makes the colouring screen's views and controllers known to the shared class registry, so that
 * interface descriptions can create them by class. Two of the views also get a setter that applies
 * one extra property from the description; it returns true when it has used the key and false for
 * any other.
 */
#include "screens/colouring/ColouringClasses.hpp"

#include "palettes/ColorCircleView.hpp"
#include "palettes/VellPalettePickerButton.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/interface/ClassRegistry.hpp"
#include "platform/ui/interface/ToolkitClasses.hpp"
#include "screens/colouring/DrawingViewController.hpp"
#include "screens/colouring/MessageView.hpp"
#include "screens/colouring/SharingViewController.hpp"
#include "screens/colouring/ToolButton.hpp"

using palettes::ColorCircleView;
using palettes::VellPalettePickerButton;

namespace colouring {

void registerColouringClasses()
{
    // Opening a picture calls this each time, so calls after the first must do nothing.
    static bool registered = false;
    if (registered)
        return;
    registered = true;
    auto& registry = ui::ClassRegistry::shared();
    // The screen's classes derive from the toolkit's, which must be known first.
    ui::registerToolkitClasses(registry);
    registry.registerView<MessageView, ui::View>(
        [](ui::View& view, const std::string& key, const foundation::Json& value) {
            // The radius is read as a number; other keys are left unapplied here.
            if (key != "radius")
                return false;
            static_cast<MessageView&>(view).setRadius(value.number());
            return true;
        });
    registry.registerView<VellPalettePickerButton, ui::Button>();
    registry.registerView<ToolButton, ui::Button>(
        [](ui::View& view, const std::string& key, const foundation::Json& value) {
            if (key != "paintImage")
                return false;
            // The description gives the image's name, which is looked up here rather than by the
            // button.
            static_cast<ToolButton&>(view).setPaintImage(graphics::Image::named(value.text()));
            return true;
        });
    registry.registerView<ColorCircleView, ui::View>();
    registry.registerController<DrawingViewController>();
    registry.registerController<SharingViewController>();
}

} // namespace colouring
