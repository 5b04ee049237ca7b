#include "screens/colouring/MessageView.hpp"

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
