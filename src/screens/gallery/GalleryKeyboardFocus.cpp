/*
 * Turns key presses into a target, a row and an index, and draws a ring around whatever is there.
 * handleKey works out the next target, moveTo clamps and stores it and scrolls it into sight, and
 * updateRing places the ring from the frame that frameOf reads. Entries and pictures are fetched
 * through the Screen callbacks on each use, so a target holds no view and may outlast the thing it
 * pointed at. The owner has to call updateRing whenever something under the ring moves.
 */
#include "screens/gallery/GalleryKeyboardFocus.hpp"

#include "platform/ui/collection/CollectionViewLayout.hpp"

#include <algorithm>

namespace gallery {

namespace {

// The ring stands this far outside what it is on, so that it never covers the picture.
constexpr double ringGap = 6;
constexpr double ringWidth = 4;
const foundation::Color ringColour(1.0, 0.55, 0.0, 1.0);

bool plain(const ui::KeyEvent& key)
{
    // Shift is let through, since Shift+Tab steps backwards.
    return !key.ctrl && !key.alt;
}

} // namespace

// The host is kept by reference, so it must outlive this object.
GalleryKeyboardFocus::GalleryKeyboardFocus(ui::View& host, Screen screen)
    : host_(host), screen_(std::move(screen)), ring_(std::make_shared<ui::View>(foundation::Rect()))
{
    ring_->accessibilityIdentifier = "gallery.focus";
    ring_->setBackgroundColor(foundation::Color::clear());
    // Touches pass through the ring to the picture or entry under it.
    ring_->userInteractionEnabled = false;
    ring_->layer().setBorderWidth(ringWidth);
    ring_->layer().setBorderColor(ringColour);
    ring_->setHidden(true);
    host_.addSubview(ring_);
}

int GalleryKeyboardFocus::count(Row row) const
{
    if (row == Row::Categories)
        return static_cast<int>(screen_.categories().size());
    ui::CollectionView* pictures = screen_.pictures();
    return pictures ? pictures->numberOfItemsInSection(0) : 0;
}

foundation::Rect GalleryKeyboardFocus::frameOf(const Target& target) const
{
    if (target.row == Row::Categories) {
        const auto entries = screen_.categories();
        if (target.index < 0 || target.index >= static_cast<int>(entries.size()))
            return {};
        ui::View* entry = entries[static_cast<std::size_t>(target.index)];
        return entry->convertRectToView(entry->bounds(), &host_);
    }
    ui::CollectionView* pictures = screen_.pictures();
    auto* layout = pictures ? pictures->collectionViewLayout() : nullptr;
    // The frame comes from the layout, not from a cell, so no cell has to exist for the picture.
    auto attributes
        = layout ? layout->layoutAttributesForItemAtIndexPath(ui::IndexPath::forItem(target.index, 0)) : std::nullopt;
    if (!attributes)
        return {};
    return pictures->convertRectToView(attributes->frame, &host_);
}

void GalleryKeyboardFocus::moveTo(Target target)
{
    // An empty row leaves the target and the ring as they were; the clamp below also needs n to be
    // at least 1.
    const int n = count(target.row);
    if (n == 0)
        return;
    // Stepping left from the first item or right from the last stays put here.
    target.index = std::clamp(target.index, 0, n - 1);
    target_ = target;
    // Above anything the gallery added since it was made.
    host_.bringSubviewToFront(ring_.get());
    // What the ring is on comes into sight.
    if (target.row == Row::Categories) {
        if (ui::ScrollView* menu = screen_.menu()) {
            ui::View* entry = screen_.categories()[static_cast<std::size_t>(target.index)];
            menu->scrollRectToVisible(entry->frame(), true);
        }
    } else if (ui::CollectionView* pictures = screen_.pictures()) {
        pictures->scrollToItemAtIndexPath(ui::IndexPath::forItem(target.index, 0),
                                          ui::CollectionViewScrollPosition::CenteredHorizontally, true);
    }
    // The scrolls above are animated, so this places the ring for the current offset and later
    // updateRing calls carry it along.
    updateRing();
}

void GalleryKeyboardFocus::updateRing()
{
    const foundation::Rect frame = target_ ? frameOf(*target_) : foundation::Rect();
    // Only the ring is hidden; the target is kept, so a later call can show it again.
    if (frame.isEmpty()) {
        ring_->setHidden(true);
        return;
    }
    // Negative insets grow the frame: a 100 by 100 thumbnail gets a 112 by 112 ring with a corner
    // radius of 18.
    ring_->setFrame(frame.insetBy(-ringGap, -ringGap));
    // Rounded as the cards and the entries are.
    ring_->layer().setCornerRadius(std::min(frame.width(), frame.height()) * 0.12 + ringGap);
    ring_->setHidden(false);
}

bool GalleryKeyboardFocus::handleKey(const ui::KeyEvent& key)
{
    if (!plain(key))
        return false;
    const std::string& k = key.name;
    if (k == "escape") {
        screen_.goBack();
        return true;
    }
    const bool tab = k == "tab";
    const bool arrow = k == "left" || k == "right" || k == "up" || k == "down";
    const bool open = k == "return" || k == "enter" || k == "keypad enter" || k == "space";
    if (!tab && !arrow && !open)
        return false;
    // The first key shows where the ring is before anything moves.
    if (!target_ || ring_->isHidden()) {
        moveTo({Row::Pictures, 0});
        if (!target_)
            moveTo({Row::Categories, screen_.currentCategory()});
        return true;
    }
    Target t = *target_;
    if (open) {
        if (t.row == Row::Categories) {
            const auto entries = screen_.categories();
            // The list was fetched anew, so the stored index is checked against its present size.
            if (t.index < static_cast<int>(entries.size()))
                screen_.chooseCategory(*entries[static_cast<std::size_t>(t.index)]);
        } else {
            screen_.openPicture(t.index);
        }
        return true;
    }
    if (k == "left" || k == "right") {
        t.index += k == "left" ? -1 : 1;
    } else if (k == "up") {
        // From the categories, up changes nothing, yet the key still counts as handled.
        if (t.row == Row::Pictures)
            t = {Row::Categories, screen_.currentCategory()};
    } else if (k == "down") {
        if (t.row == Row::Categories)
            t = {Row::Pictures, 0};
    } else {
        // Tab: through the categories, then the pictures, and round again.
        const int categories = count(Row::Categories), pictures = count(Row::Pictures);
        const int total = categories + pictures;
        if (total == 0)
            return true;
        int position = (t.row == Row::Categories ? 0 : categories) + t.index;
        // Adding total - 1 steps back without going negative. With 5 categories and 8 pictures,
        // Tab on the last picture goes from 12 to 13 % 13 = 0, the first category; Shift+Tab there
        // gives 12 again, picture 7.
        position = (position + (key.shift ? total - 1 : 1)) % total;
        t = position < categories ? Target{Row::Categories, position} : Target{Row::Pictures, position - categories};
    }
    moveTo(t);
    return true;
}

} // namespace gallery
