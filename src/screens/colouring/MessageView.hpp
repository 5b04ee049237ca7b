#pragma once
// A rounded hint bubble of the colouring screen; its content comes from the interface file.

#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/View.hpp"

namespace colouring {

class MessageView : public ui::View {
public:
    MessageView();
    UI_OBJECT(MessageView)

    double radius() const { return radius_; }
    // Also the layer's corner radius.
    void setRadius(double radius);

    // Every layout pass puts the corner radius back, whatever changed it meanwhile.
    void layoutSubviews() override;

private:
    double radius_ = 20.0;
};

} // namespace colouring
