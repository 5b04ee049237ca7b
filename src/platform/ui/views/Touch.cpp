/*
 * Works out where a touch lies in a view from its window position.
 */
#include "platform/ui/views/Touch.hpp"

#include "platform/ui/views/View.hpp"

namespace ui {

foundation::Point Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFromView(windowLocation, nullptr) : windowLocation;
}

} // namespace ui
