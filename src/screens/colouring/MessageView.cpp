/*
 * Keeps the stored radius and the layer's corner radius equal at construction, on change and on
 * layout.
 */
#include "screens/colouring/MessageView.hpp"

namespace colouring {

MessageView::MessageView()
{
    layer().setCornerRadius(radius_);
}

void MessageView::setRadius(double radius)
{
    radius_ = radius;
    layer().setCornerRadius(radius);
}

void MessageView::layoutSubviews()
{
    layer().setCornerRadius(radius_);
}

} // namespace colouring
