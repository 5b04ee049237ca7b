/*
 * Keeps a layer's drop shadow in step with a view's bounds and settings. The constructors, the
 * setters and setBounds all end in one routine that writes every shadow property again, so no
 * partial update has to be tracked.
 */
#include "screens/gallery/ShadowView.hpp"

#include "platform/graphics/Path.hpp"

namespace gallery {

ShadowView::ShadowView()
{
    applyShadow();
}

ShadowView::ShadowView(const foundation::Rect& frame) : ui::View(frame)
{
    applyShadow();
}

void ShadowView::setOffsetX(double value)
{
    offsetX_ = value;
    applyShadow();
}

void ShadowView::setOffsetY(double value)
{
    offsetY_ = value;
    applyShadow();
}

void ShadowView::setRadius(double value)
{
    radius_ = value;
    applyShadow();
}

void ShadowView::setOpacity(float value)
{
    opacity_ = value;
    applyShadow();
}

void ShadowView::setBounds(const foundation::Rect& bounds)
{
    // The base class goes first, because applyShadow reads the new bounds for its path.
    ui::View::setBounds(bounds);
    applyShadow();
}

void ShadowView::applyShadow()
{
    ui::Layer& l = layer();
    l.setShadowColor(foundation::Color(0, 0, 0, 0.5));
    l.setShadowOpacity(opacity_);
    l.setShadowRadius(radius_);
    l.setShadowOffset({offsetX_, offsetY_});
    graphics::Path path;
    path.addRect(bounds());
    l.setShadowPath(path);
}

} // namespace gallery
