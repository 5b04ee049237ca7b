#include "screens/gallery/GalleryClasses.hpp"

#include "platform/foundation/NotificationCenter.hpp"
#include "platform/ui/interface/ClassRegistry.hpp"
#include "platform/ui/interface/ToolkitClasses.hpp"
#include "screens/gallery/CategoryItemView.hpp"
#include "screens/gallery/CenterCellCollectionViewFlowLayout.hpp"
#include "screens/gallery/CollectionViewController.hpp"
#include "screens/gallery/FirstViewController.hpp"
#include "screens/gallery/HomeViewController.hpp"
#include "screens/gallery/ManagePageViewController.hpp"
#include "screens/gallery/PhotoCell.hpp"
#include "screens/gallery/SettingsViewController.hpp"
#include "screens/gallery/ShadowView.hpp"

namespace gallery {

using foundation::Json;

namespace {

bool setShadowViewProperty(ui::View& view, const std::string& key, const Json& value)
{
    auto& shadow = static_cast<ShadowView&>(view);
    if (key == "offsetX")
        shadow.setOffsetX(value.number());
    else if (key == "offsetY")
        shadow.setOffsetY(value.number());
    else if (key == "radius")
        shadow.setRadius(value.number());
    else if (key == "opacity")
        shadow.setOpacity(static_cast<float>(value.number()));
    else
        return false;
    return true;
}

} // namespace

void registerGalleryClasses()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    // The home screen stops observing when it goes away, which at exit happens while the
    // window's screens are torn down. Making the notification centre first, before any screen
    // exists, makes it outlive them all.
    foundation::NotificationCenter::defaultCenter();
    auto& registry = ui::ClassRegistry::shared();
    // The screen's classes derive from the toolkit's, which must be known first.
    ui::registerToolkitClasses(registry);
    registry.registerView<ShadowView, ui::View>(setShadowViewProperty);
    registry.registerView<CategoryItemView, ui::View>();
    registry.registerView<PhotoCell, ui::CollectionViewCell>();
    registry.registerLayout("CenterCellCollectionViewFlowLayout", "CollectionViewFlowLayout", [] {
        return std::static_pointer_cast<ui::CollectionViewLayout>(
            std::make_shared<CenterCellCollectionViewFlowLayout>());
    });
    registry.registerController<CollectionViewController>();
    registry.registerController<ManagePageViewController>();
    registry.registerController<FirstViewController>();
    registry.registerController<HomeViewController>();
    registry.registerController<SettingsViewController>();
}

} // namespace gallery
