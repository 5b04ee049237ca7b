#pragma once
// One run of a storyboard segue: its identifier, the controller it starts from and the new
// controller it leads to. The source's prepareForSegue sees it before the destination is shown.

#include <memory>
#include <string>

namespace ui {

class ViewController;

enum class SegueKind { Push, Modal, Popover, Embed };

class StoryboardSegue {
public:
    StoryboardSegue(std::string identifier, SegueKind kind, std::shared_ptr<ViewController> destination)
        : identifier_(std::move(identifier)), kind_(kind), destination_(std::move(destination))
    {
    }

    const std::string& identifier() const { return identifier_; }
    SegueKind kind() const { return kind_; }
    const std::shared_ptr<ViewController>& destinationViewController() const { return destination_; }

private:
    std::string identifier_;
    SegueKind kind_;
    std::shared_ptr<ViewController> destination_;
};

} // namespace ui
