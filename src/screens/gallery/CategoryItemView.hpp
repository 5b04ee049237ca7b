#pragma once
// One entry of the home screen's category menu: a pill with a small picture of the category
// above its title, so that a child who cannot read still tells the entries apart. Its content
// comes from the interface description "CategoryItem", loaded with the entry as owner. The
// selected entry is a green pill with white text; the others fade to white with black text.
// The entry takes its size from the content's own layout around the picture and the title.
// On a phone the entry is its picture alone, in a round tile (the menu shows the selected
// entry's title elsewhere).

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/ImageView.hpp"
#include "platform/ui/views/InterfaceOwner.hpp"
#include "platform/ui/views/Label.hpp"

#include <memory>
#include <optional>
#include <string>

namespace gallery {

class CategoryItemView : public ui::View, public ui::InterfaceOwner {
public:
    CategoryItemView();
    explicit CategoryItemView(const foundation::Rect& frame);
    UI_OBJECT(CategoryItemView)

    // Outlets of the content description; the content view is owned as a subview of the entry.
    std::weak_ptr<ui::Label> titleLabel;
    std::weak_ptr<ui::ImageView> pictureView;
    std::weak_ptr<ui::View> view;

    std::int64_t index = 0;
    std::optional<std::string> title;

    const std::optional<bool>& selected() const { return selected_; }
    // Stores the value and shows it: green at once when true, a 0.2-second fade to white
    // otherwise.
    void setSelected(std::optional<bool> selected);

    // The name of the bundle's picture for a category, from its English title: lower case,
    // spaces as hyphens, after "category-" ("Fairy tales" gives "category-fairy-tales").
    static std::string iconName(const std::string& categoryKey);

    // The tile's colour while selected.
    static foundation::Color selectedColor() { return {57.0 / 255, 182.0 / 255, 138.0 / 255, 1}; }

    // The size of the content laid out around the title: the title's own size plus the padding
    // the content description gives it.
    foundation::Size intrinsicContentSize() const override;
    void layoutSubviews() override;

private:
    void loadContent();
    std::optional<bool> selected_;
};

} // namespace gallery
