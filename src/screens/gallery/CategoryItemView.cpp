#include "screens/gallery/CategoryItemView.hpp"

#include "platform/foundation/Log.hpp"
#include "platform/ui/interface/InterfaceLoader.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/layout/ConstraintSolver.hpp"

#include <algorithm>
#include <cctype>

namespace gallery {

using foundation::Color;

CategoryItemView::CategoryItemView()
{
    loadContent();
}

CategoryItemView::CategoryItemView(const foundation::Rect& frame) : ui::View(frame)
{
    loadContent();
}

void CategoryItemView::loadContent()
{
    outlet("titleLabel", titleLabel);
    outlet("pictureView", pictureView);
    outlet("view", view);
    // The loaded views live only as long as someone holds them: the content is kept by being
    // added below.
    auto views = ui::InterfaceLoader::loadNibNamed("CategoryItem", this);
    auto content = view.lock();
    if (!content)
        foundation::fatal("CategoryItem: the content view is not connected");
    content->setFrame(bounds());
    addSubview(content);
}

foundation::Size CategoryItemView::intrinsicContentSize() const
{
    auto content = view.lock();
    if (!content)
        return {-1, -1};
    // Measured by the constraint solver rather than read from the current bounds, which layout
    // sets from outside.
    return {ui::ConstraintSolver::fittingWidth(*content), ui::ConstraintSolver::fittingHeight(*content)};
}

void CategoryItemView::layoutSubviews()
{
    // The content always covers the whole entry, whatever size the menu gives it, as a pill:
    // the selected entry's green shape reads at a glance.
    if (auto content = view.lock()) {
        content->setFrame(bounds());
        content->layer().setCornerRadius(std::min(bounds().width(), bounds().height()) / 2);
    }
    // A phone's menu is a strip of pictures, so that several fit across its narrow screen;
    // the content description lays the picture out alone there, and the title stays out of it.
    if (auto label = titleLabel.lock()) {
        const bool pictureOnly = traitCollection().userInterfaceIdiom == ui::UserInterfaceIdiom::Phone;
        if (label->isHidden() != pictureOnly)
            label->setHidden(pictureOnly);
    }
}

std::string CategoryItemView::iconName(const std::string& categoryKey)
{
    std::string name = "category-";
    for (char c : categoryKey)
        name += c == ' ' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

void CategoryItemView::setSelected(std::optional<bool> selected)
{
    selected_ = selected;
    auto content = view.lock();
    auto label = titleLabel.lock();
    // An unset value looks the same as false, though selected() still tells them apart.
    if (selected_.value_or(false)) {
        if (content)
            content->setBackgroundColor(selectedColor());
        if (label)
            label->setTextColor(Color::whiteColor());
        return;
    }
    // The animation block holds weak copies, so it neither keeps the views alive nor depends on
    // this entry still existing.
    std::weak_ptr<ui::View> weakContent = view;
    std::weak_ptr<ui::Label> weakLabel = titleLabel;
    ui::animate(0.2, [weakContent, weakLabel] {
        if (auto c = weakContent.lock())
            c->setBackgroundColor(Color::whiteColor());
        if (auto l = weakLabel.lock())
            l->setTextColor(Color::black());
    });
}

} // namespace gallery
