#pragma once
// A stack of screens: the top one fills the navigation controller's view. Pushing slides the
// new screen in from the right over the old one; popping slides the top one out again. The
// stack owns its controllers; screens are children of the navigation controller.
//
// Appearance order of a push from A to B: A will disappear, B will appear, (slide), A did
// disappear, B did appear. A pop is the same with the roles swapped. Asking for a change while
// one is sliding is refused with a log line, as the stack would otherwise lose its place.

#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/views/ClassName.hpp"

namespace ui {

class NavigationController : public ViewController {
public:
    NavigationController() = default;
    static std::shared_ptr<NavigationController> create(std::shared_ptr<ViewController> root);
    UI_OBJECT(NavigationController)

    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    void setViewControllers(std::vector<std::shared_ptr<ViewController>> controllers, bool animated);

    void pushViewController(std::shared_ptr<ViewController> controller, bool animated);
    // The controller taken off, or nullptr when only the root is left.
    std::shared_ptr<ViewController> popViewControllerAnimated(bool animated);
    bool isTransitioning() const { return transitioning_; }

    static constexpr double transitionDuration = 0.35;

    void loadView() override;
    void viewDidLayoutSubviews() override;

private:
    // Replaces the shown controller `from` with the top of the stack.
    void transition(std::shared_ptr<ViewController> from, bool forward, bool animated,
                    std::vector<std::shared_ptr<ViewController>> leaving);
    std::vector<std::shared_ptr<ViewController>> stack_;
    bool transitioning_ = false;
};

} // namespace ui
