#pragma once
// A view controller manages one screen's view tree: it loads the view (from an interface
// description or in code), hears of its life (loaded, appearing, laid out, disappearing),
// holds child controllers, presents other controllers modally or as popovers, and performs
// the segues of its storyboard scene.
//
// Index: view - appearance - children - presentation - keys - storyboard - window root.
//
// Ownership: a parent owns its children, a navigation controller its stack, a presenting
// controller the one it presents; the way back up (parent, presenting) is non-owning.

#include "platform/foundation/Geometry.hpp"
#include "platform/ui/views/ClassName.hpp"
#include "platform/ui/views/InterfaceOwner.hpp"
#include "platform/ui/views/View.hpp"

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {

class NavigationController;
class PresentationController;
class PopoverPresentationController;
class Storyboard;
class StoryboardSegue;
class Window;
struct KeyEvent;

enum class ModalPresentationStyle { FullScreen, OverFullScreen, Popover, None };
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };

class ViewController : public std::enable_shared_from_this<ViewController>, public InterfaceOwner {
public:
    ViewController();
    ~ViewController() override;
    // The class name of the registry and of diagnostics.
    UI_ROOT_OBJECT(ViewController)
    // This controller, owned, as the class the caller knows it to be.
    template <typename T>
    std::shared_ptr<T> self()
    {
        return std::static_pointer_cast<T>(shared_from_this());
    }

    // ---- View. `view()` loads it on first use: loadView, then viewDidLoad.
    View* view();
    std::shared_ptr<View> viewPointer();
    bool isViewLoaded() const { return view_ != nullptr; }
    // Builds the view. The default builds the scene of the storyboard the controller came
    // from, or an empty view for a controller made in code. Overrides call setView.
    virtual void loadView();
    void setView(std::shared_ptr<View> view);
    virtual void viewDidLoad() {}

    virtual void viewWillAppear(bool /*animated*/) {}
    virtual void viewDidAppear(bool /*animated*/) {}
    virtual void viewWillDisappear(bool /*animated*/) {}
    virtual void viewDidDisappear(bool /*animated*/) {}
    virtual void viewDidLayoutSubviews() {}

    // ---- Appearance. Containers (navigation, pages, presentation) call these around moving a
    // controller's view on or off screen; they pass on to the children shown inside the view.
    // A begin that says nothing new (appearing while visible) is ignored.
    void beginAppearanceTransition(bool appearing, bool animated);
    void endAppearanceTransition();
    bool isVisible() const { return appearance_ == Appearance::Appeared || appearance_ == Appearance::Appearing; }

    // ---- Children.
    const std::vector<std::shared_ptr<ViewController>>& childViewControllers() const { return children_; }
    void addChildViewController(std::shared_ptr<ViewController> child);
    void removeFromParentViewController();
    ViewController* parentViewController() const { return parent_; }
    // The nearest navigation controller above this one, or nullptr.
    NavigationController* navigationController() const;

    // ---- Presentation.
    ModalPresentationStyle modalPresentationStyle = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle modalTransitionStyle = ModalTransitionStyle::CoverVertical;
    // The size a popover or dialog gives this controller's view; zero leaves it to them.
    foundation::Size preferredContentSize;
    // Presents `controller` above everything in this controller's window. The completion runs
    // once the transition has finished. A controller that is already presenting refuses.
    void presentViewController(std::shared_ptr<ViewController> controller, bool animated,
                               std::function<void()> completion = {});
    // Called on the presenting controller, dismisses what it presents; called on a presented
    // controller that presents nothing, dismisses itself.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion = {});
    ViewController* presentedViewController() const { return presented_.get(); }
    ViewController* presentingViewController() const;
    // The presentation controller of the current or next presentation of this controller.
    PresentationController* presentationController();
    // Only while modalPresentationStyle is Popover; nullptr otherwise.
    PopoverPresentationController* popoverPresentationController();
    // Moves the presented view in or out. The default slides it up (CoverVertical) or fades
    // it (CrossDissolve); controllers with their own entrance override it. `done` runs once.
    virtual void animatePresentationTransition(View& container, bool appearing, bool animated,
                                               std::function<void()> done);

    // ---- Keys. The window of a root controller offers each key to the screen in front (the
    // top of what is presented and of the navigation stacks), then to the controllers holding
    // it; returning true takes the key. The default takes Escape on a presented controller and
    // closes it, as a tap outside a popover would.
    virtual bool keyCommand(const KeyEvent& key);
    // The screen in front in the window, or nullptr while a presentation or a navigation
    // change is under way.
    static ViewController* frontmostViewController(const Window& window);

    // ---- Storyboard.
    const std::shared_ptr<Storyboard>& storyboard() const { return storyboard_; }
    // Runs the segue of this controller's scene: a new destination each time, then
    // prepareForSegue, then push, present, popover or embed. Unknown identifiers stop the program.
    void performSegueWithIdentifier(const std::string& identifier, const std::any& sender = {});
    virtual void prepareForSegue(StoryboardSegue& /*segue*/, const std::any& /*sender*/) {}
    std::string storyboardIdentifier() const { return storyboardIdentifier_; }

    // ---- Window root.
    // Makes `controller` the first screen of `window`: its view fills the window and appears.
    static void setRootViewController(Window& window, std::shared_ptr<ViewController> controller);
    static std::shared_ptr<ViewController> rootViewController(const Window& window);

    // Used by the storyboard that instantiates the controller: it builds the controller's
    // scene and performs its segues, so controllers need not know how storyboards work.
    using SegueRunner
        = std::function<void(ViewController& source, const std::string& identifier, const std::any& sender)>;
    void setStoryboard(std::shared_ptr<Storyboard> storyboard, std::string identifier,
                       std::function<void(ViewController&)> sceneLoader, SegueRunner segueRunner);

private:
    friend class PresentationController;
    enum class Appearance { Disappeared, Appearing, Appeared, Disappearing };
    void attachView();
    void dismissPresented(bool animated, std::function<void()> completion);
    static bool routeKey(Window& window, const KeyEvent& key);
    std::shared_ptr<View> view_;
    bool loading_ = false;
    Appearance appearance_ = Appearance::Disappeared;
    bool appearanceAnimated_ = false;
    ViewController* parent_ = nullptr;
    std::vector<std::shared_ptr<ViewController>> children_;
    std::shared_ptr<ViewController> presented_;
    std::weak_ptr<ViewController> presenting_;
    std::shared_ptr<PresentationController> presentation_;
    bool transitioning_ = false;
    std::shared_ptr<Storyboard> storyboard_;
    std::string storyboardIdentifier_;
    std::function<void(ViewController&)> sceneLoader_;
    SegueRunner segueRunner_;
};

} // namespace ui
