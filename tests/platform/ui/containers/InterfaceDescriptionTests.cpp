// Interface descriptions read from a bundle: scenes, properties, outlets, actions, outlet
// collections, recognisers, embed and modal segues, nibs with an owner; and the constraints
// they and the screens use.

#include "ContainerTestSupport.hpp"
#include "platform/ui/views/ClassName.hpp"

#include "platform/foundation/Bundle.hpp"
#include "platform/ui/controls/Button.hpp"
#include "platform/ui/gestures/TapGestureRecognizer.hpp"
#include "platform/ui/interface/ClassRegistry.hpp"
#include "platform/ui/interface/InterfaceLoader.hpp"
#include "platform/ui/interface/Storyboard.hpp"
#include "platform/ui/interface/StoryboardSegue.hpp"
#include "platform/ui/interface/ToolkitClasses.hpp"
#include "platform/ui/layout/LayoutConstraint.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/Label.hpp"

#include <filesystem>
#include <fstream>

using namespace containers_test;
using namespace ui;
using foundation::Rect;

namespace {

// Home and ItemOwner offer outlets and actions by name, and the loader joins them to the views
// described in JSON text. The fixture writes that text into a bundle folder and registers the
// classes it names, so loading goes through real files. Controllers log loads, segues and actions
// in the shared list; tests take the list after each step and compare its order. The last two
// tests go on to lay out constraints, those from a nib and those made in code.
class Home : public RecordingController {
public:
    Home() : RecordingController("Home")
    {
        // The names must match the keys under "outlets" and "outletCollections" in the
        // description. They are registered in the constructor, so they are known before anything
        // is connected.
        outlet("menu", menu);
        outlet("title", title);
        outletCollection("tools", tools);
        // The selector in the description finds this handler by its name, colon included.
        action("undo:", [this](const ActionSender& s) {
            events().push_back(std::string("undo from ") + (s.view ? s.view->className() : "?"));
        });
        action("pick:", [](const ActionSender& s) {
            // Tells a sender that is a gesture recogniser from one that is a control.
            events().push_back(std::string("pick by ") + (s.recognizer ? "recogniser" : "?"));
        });
    }
    UI_OBJECT(Home)
    void viewDidLoad() override
    {
        // Replaces the base's log line, and the number of children shows whether embedding came
        // first.
        events().push_back("Home.load with " + std::to_string(childViewControllers().size()) + " child");
    }
    void prepareForSegue(StoryboardSegue& segue, const std::any& sender) override
    {
        // The pointer form of any_cast gives null when the sender holds no int, so the second
        // cast, which would throw, runs only when there is one.
        events().push_back(
            "prepare " + segue.identifier() + " to " + segue.destinationViewController()->storyboardIdentifier()
            + (std::any_cast<int>(&sender) ? " with " + std::to_string(std::any_cast<int>(sender)) : ""));
    }
    // Weak, because the view tree owns the views and an outlet must not keep one alive.
    std::weak_ptr<ScrollView> menu;
    std::weak_ptr<Label> title;
    std::vector<std::weak_ptr<Button>> tools;
};

// A view that also receives outlets, as an item class does when its contents come from a nib.
class ItemOwner : public View, public InterfaceOwner {
public:
    ItemOwner()
    {
        outlet("titleLabel", titleLabel);
        // The nib's top view is itself an outlet, under the name "view".
        outlet("view", content);
    }
    std::weak_ptr<Label> titleLabel;
    std::weak_ptr<View> content;
};

// The parts refer to each other by view id: outlets, collections, constraints and the embed
// segue's container all use one. The title has no frame, so its place comes from its two
// constraints. The embed segue has no identifier, and the modal one is not animated.
const char* storyboardText = R"({
  "initialScene": "Home",
  "scenes": [
    {"identifier": "Home", "class": "Home",
     "view": {"class": "View", "id": "root", "backgroundColor": "#FF8000",
       "subviews": [
         {"class": "ScrollView", "id": "menu", "frame": [0, 0, 400, 60], "showsHorizontalScrollIndicator": false,
          "subviews": [{"class": "View", "frame": [0, 0, 10, 10], "tag": 5,
                        "gestureRecognizers": [{"class": "TapGestureRecognizer", "selector": "pick:"}]}]},
         {"class": "Label", "id": "title", "text": "Hello", "font": {"family": "Sans", "size": 20}},
         {"class": "Button", "id": "undo", "title": "Undo", "accessibilityIdentifier": "undo",
          "actions": [{"selector": "undo:"}]},
         {"class": "Button", "id": "redo", "title": "Redo"},
         {"class": "View", "id": "pages", "frame": [0, 100, 400, 200]}
       ]},
     "outlets": {"menu": "menu", "title": "title"},
     "outletCollections": {"tools": ["undo", "redo"]},
     "constraints": [{"item": "title", "attribute": "centerX"}, {"item": "title", "attribute": "top", "constant": 70}],
     "segues": [
       {"kind": "embed", "destination": "Child", "container": "pages"},
       {"identifier": "ShowNext", "kind": "modal", "destination": "Next", "animated": false}
     ]},
    {"identifier": "Child", "class": "ViewController"},
    {"identifier": "Next", "class": "ViewController", "properties": {"preferredContentSize": [300, 200]}}
  ]
})";

// The constraints leave 10 points at each side of the label and 4 above and below, so the view is
// 20 wider and 8 higher than its text. Trailing and bottom constants are negative because they
// point back inside.
const char* nibText = R"({
  "views": [{"class": "View", "id": "content", "backgroundColor": [1, 1, 1, 1],
             "subviews": [{"class": "Label", "id": "label", "text": "Animals"}]}],
  "outlets": {"titleLabel": "label", "view": "content"},
  "constraints": [
    {"item": "label", "attribute": "leading", "constant": 10},
    {"item": "label", "attribute": "trailing", "constant": -10},
    {"item": "label", "attribute": "top", "constant": 4},
    {"item": "label", "attribute": "bottom", "constant": -4}
  ]
})";

class InterfaceDescriptionTest : public WindowTest {
protected:
    void SetUp() override
    {
        WindowTest::SetUp();
        folder = std::filesystem::path(::testing::TempDir()) / ("containers-bundle-" + std::to_string(::getpid()));
        // Storyboards and nibs are both looked up by name, without the extension, in this
        // subfolder of the bundle.
        std::filesystem::create_directories(folder / "ui");
        std::ofstream(folder / "ui" / "Test.json") << storyboardText;
        std::ofstream(folder / "ui" / "Item.json") << nibText;
        foundation::Bundle::setMainPath(folder.string());
        // Class names in the descriptions are resolved through this registry, so registration
        // comes before the first scene or nib is loaded.
        registerToolkitClasses(ClassRegistry::shared());
        ClassRegistry::shared().registerController<Home>();
    }
    void TearDown() override
    {
        // Closes down the window and its controllers before their folder is deleted.
        WindowTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
};

} // namespace

TEST_F(InterfaceDescriptionTest, SceneBuildsItsViewConnectsItAndEmbedsBeforeLoading)
{
    auto storyboard = Storyboard::named("Test");
    // An unknown scene gives null rather than an error.
    EXPECT_EQ(storyboard->instantiateViewControllerWithIdentifier("Nowhere"), nullptr);
    auto home = std::dynamic_pointer_cast<Home>(storyboard->instantiateInitialViewController());
    ASSERT_NE(home, nullptr);
    EXPECT_FALSE(home->isViewLoaded()) << "the view waits until it is needed";
    // Becoming the root makes the controller load its view, which is what fills the log read next.
    ViewController::setRootViewController(*window, home);
    auto log = take();
    // At least two, since events of appearing may follow; the checks name just the first two.
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], "prepare  to Child") << "an embed segue is prepared like any other";
    EXPECT_EQ(log[1], "Home.load with 1 child") << "embedded children exist before viewDidLoad";

    // The hexadecimal 80 in "#FF8000" is 128 of 255.
    EXPECT_EQ(home->view()->backgroundColor(), foundation::Color(1, 128 / 255.0, 0, 1));
    auto menu = home->menu.lock();
    ASSERT_NE(menu, nullptr);
    EXPECT_FALSE(menu->showsHorizontalScrollIndicator);
    ASSERT_EQ(home->tools.size(), 2u);
    // The collection keeps the order of the ids in the description: undo, then redo.
    EXPECT_EQ(home->tools[1].lock()->title(), "Redo");
    auto title = home->title.lock();
    EXPECT_EQ(title->font().pointSize, 20);
    // The constraint's constant of 70, measured from the top of the scene's view.
    EXPECT_EQ(title->frame().minY(), 70);
    EXPECT_NEAR(title->frame().midX(), width / 2, 1e-9) << "centred by its constraint at its intrinsic width";
    EXPECT_EQ(title->frame().size, title->intrinsicContentSize());

    auto child = home->childViewControllers().front();
    EXPECT_EQ(child->storyboardIdentifier(), "Child");
    ASSERT_NE(child->view()->superview(), nullptr);
    // The child's parent view is the container named in the segue, found by its frame from the
    // description.
    EXPECT_EQ(child->view()->superview()->frame(), (Rect{0, 100, 400, 200}));
    EXPECT_EQ(child->view()->frame(), (Rect{0, 0, 400, 200})) << "fills its container";

    home->tools[0].lock()->sendActions(ControlEvent::TouchUpInside);
    View* item = menu->viewWithTag(5);
    ASSERT_EQ(item->gestureRecognizers().size(), 1u);
    EXPECT_NE(dynamic_cast<TapGestureRecognizer*>(item->gestureRecognizers()[0].get()), nullptr);
    // An added action that does nothing: the one from the description must still run.
    item->gestureRecognizers()[0]->addAction([](GestureRecognizer&) {});
    // Taken before the tap, so each log holds the event of one step.
    EXPECT_EQ(take(), (Events{"undo from Button"}));
    // The tagged view covers the first 10 x 10 points of the window, through the menu at its
    // origin.
    tap({5, 5});
    EXPECT_EQ(take(), (Events{"pick by recogniser"}));
}

TEST_F(InterfaceDescriptionTest, SeguePreparesAFreshDestinationAndPresentsIt)
{
    auto home = Storyboard::named("Test")->instantiateViewControllerWithIdentifier("Home");
    ViewController::setRootViewController(*window, home);
    // Throws away what loading logged, so the segue's events come first in the next log.
    take();
    home->performSegueWithIdentifier("ShowNext", 7);
    auto log = take();
    ASSERT_FALSE(log.empty());
    // The destination is prepared before it is presented, so this line leads the log; the 7 is the
    // sender passed along.
    EXPECT_EQ(log.front(), "prepare ShowNext to Next with 7");
    ASSERT_NE(home->presentedViewController(), nullptr);
    EXPECT_EQ(home->presentedViewController()->preferredContentSize, (foundation::Size{300, 200}));
    // Keeps the first destination alive after it is dismissed. Otherwise its memory could be used
    // again for the second one, and comparing addresses would prove nothing.
    auto first = home->presentedViewController()->shared_from_this();
    home->dismissViewControllerAnimated(false);
    home->performSegueWithIdentifier("ShowNext");
    EXPECT_NE(home->presentedViewController(), first.get()) << "a new destination each time";
}

TEST_F(InterfaceDescriptionTest, NibConnectsItsOwnerAndSizesItselfAroundItsLabel)
{
    auto owner = std::make_shared<ItemOwner>();
    // The owner is passed as a plain pointer and must live through the call. The returned list
    // holds the top view until it gets a superview.
    auto views = InterfaceLoader::loadNibNamed("Item", owner.get());
    ASSERT_EQ(views.size(), 1u);
    auto content = owner->content.lock();
    auto label = owner->titleLabel.lock();
    ASSERT_NE(content, nullptr);
    ASSERT_NE(label, nullptr);
    // The outlet and the returned list name the same object, not two copies.
    EXPECT_EQ(content, views[0]);
    EXPECT_EQ(label->text(), "Animals");

    // The item is placed by constraints in a menu: its width comes from the label inside.
    auto menu = View::create<ScrollView>(Rect(0, 0, 400, 60));
    window->addSubview(menu);
    owner->addSubview(content);
    LayoutConstraint::activateConstraints({LayoutConstraint::equal(content, LayoutAttribute::Top, owner),
                                           LayoutConstraint::equal(content, LayoutAttribute::Leading, owner),
                                           LayoutConstraint::equal(content, LayoutAttribute::Trailing, owner),
                                           LayoutConstraint::equal(content, LayoutAttribute::Bottom, owner)});
    // Switched off so that the view's old frame adds no constraints of its own against the four
    // edges.
    content->translatesAutoresizingMaskIntoConstraints = false;
    menu->addSubview(owner);
    owner->translatesAutoresizingMaskIntoConstraints = false;
    // Only the vertical centre and the leading edge are set. Width and height have to come out
    // from the label, through the content, to the owner.
    LayoutConstraint::activateConstraints({LayoutConstraint::equal(owner, LayoutAttribute::CenterY, menu),
                                           LayoutConstraint::equal(owner, LayoutAttribute::Leading, menu, 12)});
    owner->layoutIfNeeded();
    foundation::Size text = label->intrinsicContentSize();
    // With a text of 50 x 16 this would be x 12, y 30 - 12 = 18, and a size of 70 x 24; the 30 is
    // half the menu's height.
    EXPECT_EQ(owner->frame(), (Rect{12, 30 - (text.height + 8) / 2, text.width + 20, text.height + 8}));
    window->layoutIfNeeded();
    EXPECT_EQ(content->frame(), owner->bounds());
    EXPECT_EQ(label->frame(), (Rect{10, 4, text.width, text.height}));
}

TEST_F(InterfaceDescriptionTest, ContentPinnedInAScrollViewGivesItsSizeAndPadding)
{
    // A 1000 x 800 picture at zoom 0.5 in a 500 x 500 scroll view, centred as the colouring
    // screen does it: v = (500 - 400) / 2 = 50, h = 0.
    auto scroll = View::create<ScrollView>(Rect(0, 0, 500, 500));
    window->addSubview(scroll);
    auto content = View::create(Rect(0, 0, 1000, 800));
    scroll->addSubview(content);
    content->translatesAutoresizingMaskIntoConstraints = false;
    // The four edges are kept in variables because their constants are changed, and one is
    // switched off, further down.
    auto top = LayoutConstraint::equal(content, LayoutAttribute::Top, scroll);
    auto bottom = LayoutConstraint::equal(content, LayoutAttribute::Bottom, scroll);
    auto leading = LayoutConstraint::equal(content, LayoutAttribute::Leading, scroll);
    auto trailing = LayoutConstraint::equal(content, LayoutAttribute::Trailing, scroll);
    LayoutConstraint::activateConstraints({LayoutConstraint::size(content, LayoutAttribute::Width, 1000),
                                           LayoutConstraint::size(content, LayoutAttribute::Height, 800), top, bottom,
                                           leading, trailing});
    // Scaling leaves the constrained 1000 x 800 alone and halves the frame, and it is the frame
    // that the edges and the content size go by.
    content->setTransform(foundation::AffineTransform::scale(0.5, 0.5));
    window->layoutIfNeeded();
    EXPECT_EQ(content->frame(), (Rect{0, 0, 500, 400}));
    EXPECT_EQ(scroll->contentSize(), (foundation::Size{500, 400}));
    // Both constants are positive paddings here: 50 above and 50 below the 400 points make a
    // content height of 500.
    top->setConstant(50);
    bottom->setConstant(50);
    window->layoutIfNeeded();
    EXPECT_EQ(content->frame(), (Rect{0, 50, 500, 400}));
    EXPECT_EQ(scroll->contentSize(), (foundation::Size{500, 500}));
    EXPECT_EQ(content->bounds().size, (foundation::Size{1000, 800})) << "the zoomed view keeps its own size";
    // With the top released, the bottom edge alone holds the view: 500 - 50 - 400 = 50, the same
    // place as before.
    top->setActive(false);
    content->setCenter({250, 250});
    window->layoutIfNeeded();
    EXPECT_EQ(content->frame().minY(), 500 - 50 - 400) << "without its top, the bottom places it";
}
