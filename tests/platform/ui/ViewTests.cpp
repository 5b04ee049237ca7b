// The view tree: geometry conversions, hit testing, ordering, tags, layout passes and traits.

#include "platform/ui/controls/Button.hpp"
#include "platform/ui/views/FontRegistry.hpp"
#include "platform/ui/views/Label.hpp"
#include "platform/ui/views/Window.hpp"

#include <gtest/gtest.h>

using foundation::AffineTransform;
using foundation::Point;
using foundation::Rect;
using namespace ui;

// Builds small view trees in code and compares what they report with exact numbers: positions, hit
// views, layout counts, text sizes and composed pixels. Geometry, hit testing and tags need no
// window; layout passes, traits, touches and drawing go through a Window, which the tests drive by
// direct calls, passing touch times themselves. Where a test walks a table of cases, they run in
// order on one tree, and in the hit test each case starts from the state the last one left.
TEST(View, FrameBoundsCentreAndTransformAgree)
{
    auto parent = View::create({100, 50, 200, 200});
    auto child = View::create({10, 20, 40, 40});
    parent->addSubview(child);
    EXPECT_EQ(child->center(), (Point{30, 40}));
    // A null view means the space outside the topmost view, so the parent's own origin counts too:
    // 100 + 10 and 50 + 20.
    EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (Point{110, 70}));

    // The scale works about the centre (30, 40), which stays put: 40 points become 80, so the
    // frame starts at 30 - 40 = -10 and 40 - 40 = 0.
    child->setTransform(AffineTransform::scale(2, 2));
    EXPECT_EQ(child->frame(), Rect(-10, 0, 80, 80)) << "the frame is the transformed box";
    EXPECT_EQ(child->bounds().size, (foundation::Size{40, 40}));
    EXPECT_EQ(child->convertPointToView({0, 0}, parent.get()), (Point{-10, 0}));
    // The inverse of the conversion above: the frame's corner in the parent leads back to the
    // child's own origin.
    EXPECT_EQ(child->convertPointFromView({-10, 0}, parent.get()), (Point{0, 0}));

    // Scrolling moves the bounds origin, and the subviews with it.
    parent->setBounds({0, 30, 200, 200});
    // The child's corner is at (-10, 0) in the parent. Taking off the bounds origin and adding the
    // parent's position gives -10 - 0 + 100 = 90 and 0 - 30 + 50 = 20.
    EXPECT_EQ(child->convertPointToView({0, 0}, nullptr), (Point{90, 20}));
}

TEST(View, HitTestingSkipsHiddenTransparentAndInertViews)
{
    auto root = View::create({0, 0, 100, 100});
    auto back = View::create({0, 0, 50, 50});
    auto front = View::create({0, 0, 50, 50});
    root->addSubview(back);
    root->addSubview(front);
    struct Case {
        std::function<void()> change;
        View* expected;
    };
    // Each change is applied on top of the earlier ones, so a case first undoes the change before
    // it; reordering the cases changes what they test.
    std::vector<Case> cases = {
        {[] {}, front.get()},
        {[&] { front->setHidden(true); }, back.get()},
        {[&] {
             // Shown again, so that the zero alpha is the one reason to pass the front view over.
             front->setHidden(false);
             front->setAlpha(0);
         },
         back.get()},
        {[&] {
             front->setAlpha(1);
             front->userInteractionEnabled = false;
         },
         back.get()},
        {[&] {
             // The front view can be hit again here, so the back view wins by its place in the
             // order alone.
             front->userInteractionEnabled = true;
             root->bringSubviewToFront(back.get());
         },
         back.get()},
    };
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i].change();
        EXPECT_EQ(root->hitTest({10, 10}), cases[i].expected) << "case " << i;
    }
    // Inside the root but outside both 50 point subviews, so the root itself answers; the next
    // point lies outside the root and hits nothing.
    EXPECT_EQ(root->hitTest({75, 75}), root.get());
    EXPECT_EQ(root->hitTest({175, 75}), nullptr);
    // Relies on the last case having raised the back view: the last sublayer is the one on top.
    EXPECT_EQ(root->layer().sublayers().back().get(), &back->layer()) << "layers follow the view order";
}

TEST(View, TagsAndDescendants)
{
    auto root = View::create({0, 0, 10, 10});
    auto a = View::create({0, 0, 1, 1});
    auto b = View::create({0, 0, 1, 1});
    b->tag = 81;
    // The tagged view sits two levels below the root, so the search has to go through its parent.
    a->addSubview(b);
    root->addSubview(a);
    EXPECT_EQ(root->viewWithTag(81), b.get());
    EXPECT_EQ(root->viewWithTag(7), nullptr);
    EXPECT_TRUE(b->isDescendantOfView(root.get()));
    // The local pointer still owns the view after it leaves the tree, so its links can be checked
    // below; both the view link and the layer link must be cut.
    b->removeFromSuperview();
    EXPECT_EQ(root->viewWithTag(81), nullptr);
    EXPECT_EQ(b->superview(), nullptr);
    EXPECT_EQ(b->layer().superlayer(), nullptr);
}

namespace {
// Counts layout passes and keeps the style that held before each trait change, so a repeated or
// missing notice shows in the list's length.
class CountingView : public View {
public:
    using View::View;
    void layoutSubviews() override { ++layouts; }
    void traitCollectionDidChange(const TraitCollection& previous) override
    {
        View::traitCollectionDidChange(previous);
        previousStyles.push_back(previous.userInterfaceStyle);
    }
    int layouts = 0;
    std::vector<UserInterfaceStyle> previousStyles;
};
} // namespace

TEST(View, LayoutRunsOnceForManyRequests)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 100), 1);
    auto view = View::create<CountingView>(Rect(0, 0, 10, 10));
    window->addSubview(view);
    // Uses up the layout that setting up the tree asked for, so that the count below starts from a
    // settled state.
    window->layoutIfNeeded();
    view->layouts = 0;
    view->setNeedsLayout();
    view->setNeedsLayout();
    // Composing runs the layout that is due: two requests give one pass, and the second compose
    // finds nothing left to do.
    window->composeIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    window->composeIfNeeded();
    EXPECT_EQ(view->layouts, 1);
    view->setFrame({0, 0, 20, 20});
    view->layoutIfNeeded();
    EXPECT_EQ(view->layouts, 2) << "a new size lays out again";
}

TEST(View, TraitChangesReachEveryViewOfTheWindow)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 100), 2);
    auto outer = View::create<CountingView>(Rect(0, 0, 10, 10));
    auto inner = View::create<CountingView>(Rect(0, 0, 10, 10));
    // Nested before the window is joined, so the traits have to travel through the outer view to
    // reach the inner one.
    outer->addSubview(inner);
    window->addSubview(outer);
    EXPECT_EQ(inner->traitCollection().displayScale, 2);
    // Starts from a copy of the window's traits, so the style is the one thing that differs and
    // the scale stays 2.
    TraitCollection dark = window->windowTraits();
    dark.userInterfaceStyle = UserInterfaceStyle::Dark;
    window->setTraits(dark);
    // Setting equal traits again must tell no view anything; a second entry in the list below
    // would give it away.
    window->setTraits(dark);
    EXPECT_EQ(inner->previousStyles, std::vector<UserInterfaceStyle>{UserInterfaceStyle::Light});
    EXPECT_EQ(inner->traitCollection().labelColor(), foundation::Color::whiteColor());
}

// A window shown smaller than its points at its scale (shrunk to fit its display) composes its
// frame at the pixels it is shown at, before and after a resize, while its screens are still
// drawn for the scale (their traits).
TEST(View, AWindowShownSmallerComposesAtItsShownPixels)
{
    // The window is drawn for 3 pixels a point but shown at 1.5, so 100 x 60 points compose to 150
    // x 90 pixels.
    auto window = std::make_shared<Window>(Rect(0, 0, 100, 60), 3, 1.5);
    auto red = View::create<View>(Rect(50, 30, 50, 30));
    red->setBackgroundColor(foundation::Color(1, 0, 0));
    window->addSubview(red);
    EXPECT_EQ(window->windowTraits().displayScale, 3);
    // Both sizes times 1.5 are whole numbers, so the casts below lose nothing.
    for (foundation::Size size : {foundation::Size{100, 60}, foundation::Size{120, 80}}) {
        window->resize(size);
        red->setFrame(Rect(size.width - 50, size.height - 30, 50, 30));
        auto frame = window->snapshot();
        ASSERT_EQ(frame->pixelWidth(), static_cast<int>(size.width * 1.5));
        ASSERT_EQ(frame->pixelHeight(), static_cast<int>(size.height * 1.5));
        // The red view fills the bottom right corner. At 100 x 60 its own corner is at pixel (75,
        // 45), at 120 x 80 at (105, 75).
        const int edgeX = static_cast<int>((size.width - 50) * 1.5), edgeY = static_cast<int>((size.height - 30) * 1.5);
        EXPECT_EQ(frame->pixel(edgeX, edgeY), 0xFFFF0000u) << "the red view's corner at " << size.width;
        // One pixel up and to the left of the corner, so an edge misplaced by a single pixel on
        // both axes fails.
        EXPECT_EQ(frame->pixel(edgeX - 1, edgeY - 1), 0xFF000000u) << "the window's black just outside it";
    }
}

TEST(Button, TouchUpInsideOnlyWhenTheFingerLiftsNearby)
{
    auto window = std::make_shared<Window>(Rect(0, 0, 400, 400), 1);
    auto button = View::create<Button>(Rect(100, 100, 50, 50));
    button->setTitle("Go");
    window->addSubview(button);
    int taps = 0;
    button->addTarget(ControlEvent::TouchUpInside, [&](Control&) { ++taps; });
    struct Case {
        Point down, up;
        bool enabled;
        int taps;
    };
    std::vector<Case> cases = {
        {{120, 120}, {125, 125}, true, 1},  {{120, 120}, {200, 200}, true, 0}, // within reach: still counts
        {{120, 120}, {390, 390}, true, 0},                                     // dragged far away
        {{120, 120}, {120, 120}, false, 0},                                    // disabled
        {{10, 10}, {120, 120}, true, 0},                                       // began elsewhere
    };
    // Replaces the 0 in the table's second row. The button ends at 150, so lifting at 200 is 50
    // points past its edge and still counts, while 390 is 240 points past and does not.
    cases[1].taps = 1;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        taps = 0;
        button->setEnabled(cases[i].enabled);
        // The same touch number in all three calls makes them one finger, and the times put the
        // lift 0.1 s after the start.
        window->touchesBegan({{1, cases[i].down}}, 0);
        window->touchesMoved({{1, cases[i].up}}, 0.05);
        window->touchesEnded({{1, cases[i].up}}, 0.1);
        EXPECT_EQ(taps, cases[i].taps) << "case " << i;
        // Checked in each case, so a finger that lifts far away must leave no highlight behind
        // either.
        EXPECT_FALSE(button->isHighlighted());
    }
}

TEST(Label, MeasuresTextAndMapsTheDisplayFont)
{
    auto small = View::create<Label>();
    small->setText("Colour me");
    small->setFont(Font::systemFont(12));
    auto large = View::create<Label>();
    large->setText("Colour me");
    large->setFont(Font::systemFont(24));
    EXPECT_GT(small->intrinsicContentSize().width, 20);
    // Twice the point size gives about twice the width; the 6 points allow for rounding of glyph
    // widths.
    EXPECT_NEAR(large->intrinsicContentSize().width, 2 * small->intrinsicContentSize().width, 6);

    auto display = View::create<Label>();
    display->setText("Paintpot");
    display->setFont(Font::named("JUICEBOX", 40));
    auto quicksand = View::create<Label>();
    quicksand->setText("Paintpot");
    quicksand->setFont(Font{"Quicksand", 40, true});
    // The display font's name is mapped to bold Quicksand at the same size, so both labels measure
    // exactly alike.
    EXPECT_EQ(display->intrinsicContentSize(), quicksand->intrinsicContentSize());
    EXPECT_EQ(display->accessibilityText(), "Paintpot");

    // Digits stay in the text's own font, where they are about as wide as letters, instead of
    // going to the colour emoji font, where each takes the width of an emoji.
    auto measure = [](const std::string& text) {
        auto label = View::create<Label>();
        label->setFont(Font{"Quicksand", 20, false});
        label->setText(text);
        return label->intrinsicContentSize().width;
    };
    // Four digits against four letters: half as much again is room for ordinary differences
    // between glyphs.
    EXPECT_LT(measure("2011"), 1.5 * measure("abcd"));
}

// The display face has Latin letters with their accents, but of Greek only the pi: a Greek word
// set in it letter by letter would show the pi in one face and its neighbours in another.
TEST(FontRegistry, TextWithLettersTheDisplayFaceLacksIsSetInOneOtherFace)
{
    // Accents, digits, the tick and the emoji leave the face as it is. One Greek or Cyrillic word
    // moves the whole text, the Latin "Paintpot" beside it included.
    const struct {
        const char* text;
        const char* description;
    } cases[] = {
        {"Crème brûlée, Straße", "Quicksand Bold 20.00px"},
        {"2027 ✓ 🎨", "Quicksand Bold 20.00px"},
        {"επανάληψη", "sans-serif Bold 20.00px"},
        {"Paintpot — Кисть", "sans-serif Bold 20.00px"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FontRegistry::descriptionFor(Font::named("JUICEBOX", 20), c.text), c.description) << c.text;
}

TEST(Label, TextMeasuredOnAScreenFillsTheSizeItWasGivenThere)
{
    // Sized to fit on a screen of each scale, the text is drawn whole (no ellipsis) and begins at
    // the label's top, not lower down as if it were shorter than measured.
    for (double scale : {1.0, 2.0, 3.0}) {
        auto window = std::make_shared<Window>(Rect(0, 0, 200, 800), scale);
        // On white, any pixel of another colour counts as ink in the search below.
        window->setBackgroundColor(foundation::Color::whiteColor());
        auto label = View::create<Label>();
        label->setFont(Font::named("JUICEBOX", 17));
        label->setNumberOfLines(0);
        std::string text;
        for (int i = 0; i < 30; ++i)
            text += "Line " + std::to_string(i) + " of a long text\n";
        label->setText(text);
        // Added before it is measured, so that the measuring uses this window's scale.
        window->addSubview(label);
        // The huge height sets no limit, so the result is the height the text needs at 180 points
        // of width. The frame then gets exactly that, with nothing to spare.
        foundation::Size fitted = label->sizeThatFits({180, 1e9});
        label->setFrame({10, 10, 180, fitted.height});
        auto shot = window->snapshot();
        ASSERT_TRUE(shot);
        EXPECT_FALSE(label->isTruncated()) << scale;
        int firstInk = -1;
        // The break leaves the inner loop alone; the test of firstInk in this loop's condition
        // ends the search at the first row with ink.
        for (int y = 0; y < shot->pixelHeight() && firstInk < 0; ++y)
            for (int x = 0; x < shot->pixelWidth(); ++x)
                if ((shot->pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
                    firstInk = y;
                    break;
                }
        // Pixels divided by the scale are points again, and the label's top is at 10. Were nothing
        // drawn, -1 would fail here.
        EXPECT_GE(firstInk / scale, 10) << scale;
        EXPECT_LT(firstInk / scale, 10 + 8) << scale << ": the text starts in the top half of its first line";
    }
}
