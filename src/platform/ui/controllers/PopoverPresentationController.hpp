#pragma once
// Shows a presented controller in a bubble with an arrow pointing at a rectangle of a source
// view. The bubble takes the controller's preferred content size and the first permitted arrow
// direction whose bubble fits on screen (up, down, left, right), else the one with most room.
// A tap outside the bubble dismisses it: the delegate hears presentationControllerDidDismiss,
// the content hears only that it disappears.

#include "platform/ui/controllers/PresentationController.hpp"

namespace ui {

class ShapeLayer;

// Which way the arrow points: Up means the bubble sits below its source.
enum PopoverArrowDirection : unsigned {
    PopoverArrowDirectionUnknown = 0,
    PopoverArrowDirectionUp = 1,
    PopoverArrowDirectionDown = 2,
    PopoverArrowDirectionLeft = 4,
    PopoverArrowDirectionRight = 8,
    PopoverArrowDirectionAny = 15,
};

class PopoverPresentationController : public PresentationController {
public:
    using PresentationController::PresentationController;

    // The view the arrow points at; the popover never keeps it alive.
    std::weak_ptr<View> sourceView;
    // In the source view's bounds space; an empty rectangle means its bounds.
    foundation::Rect sourceRect;
    unsigned permittedArrowDirections = PopoverArrowDirectionAny;
    // The direction chosen when the popover was shown.
    PopoverArrowDirection arrowDirection() const { return arrowDirection_; }

    static constexpr double arrowLength = 13;
    static constexpr double screenMargin = 10;
    // Where a bubble of `contentSize` goes for a source rectangle (window points) in a window
    // of `screen` size, and which way its arrow points.
    struct Placement {
        foundation::Rect frame;
        PopoverArrowDirection direction = PopoverArrowDirectionUnknown;
    };
    static Placement place(foundation::Size screen, const foundation::Rect& source, foundation::Size contentSize,
                           unsigned permitted);
    // Places the bubble and its arrow in `container` (which covers `window`) for the window's size
    // and where the source is now: when shown, and again when a resized window lays it out.
    void arrange(View& container, Window& window);

protected:
    std::shared_ptr<View> makePopoverContainer(Window& window, const std::shared_ptr<View>& presentedView) override;

private:
    PopoverArrowDirection arrowDirection_ = PopoverArrowDirectionUnknown;
    std::weak_ptr<View> bubble_;
    std::shared_ptr<ShapeLayer> arrow_;
};

} // namespace ui
