#pragma once
// The gallery from the keyboard: a focus ring over the category entries and the pictures of
// the page on screen. The arrows move it along a row (left, right) and between the rows (up to
// the categories, down to the pictures), Tab and Shift+Tab step through the categories and then
// the pictures, Enter or Space opens what it is on, and Escape goes back. The first key shows
// the ring on the first picture, where it does not move yet.

#include "platform/ui/collection/CollectionView.hpp"
#include "platform/ui/views/View.hpp"
#include "platform/ui/views/Window.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace gallery {

class GalleryKeyboardFocus {
public:
    enum class Row { Categories, Pictures };
    struct Target {
        Row row = Row::Pictures;
        int index = 0;
        bool operator==(const Target&) const = default;
    };

    // What the ring moves over and what its keys do, given by the gallery.
    struct Screen {
        // The menu entries in order, and the menu that scrolls them.
        std::function<std::vector<ui::View*>()> categories;
        std::function<ui::ScrollView*()> menu;
        // The row of pictures on screen, if any.
        std::function<ui::CollectionView*()> pictures;
        // The category the pages show.
        std::function<int()> currentCategory;
        std::function<void(ui::View& entry)> chooseCategory;
        std::function<void(int picture)> openPicture;
        std::function<void()> goBack;
    };

    // The ring is added to `host`, above everything in it.
    GalleryKeyboardFocus(ui::View& host, Screen screen);

    // True when the key was the gallery's.
    bool handleKey(const ui::KeyEvent& key);
    // Puts the ring around its target again (after a layout, a scroll or a page turn).
    void updateRing();

    const std::optional<Target>& target() const { return target_; }
    const std::shared_ptr<ui::View>& ring() const { return ring_; }

private:
    int count(Row row) const;
    // The target's frame in the host's coordinates; empty when it has none.
    foundation::Rect frameOf(const Target& target) const;
    void moveTo(Target target);

    ui::View& host_;
    Screen screen_;
    std::shared_ptr<ui::View> ring_;
    std::optional<Target> target_;
};

} // namespace gallery
