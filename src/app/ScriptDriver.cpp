#include "app/ScriptDriver.hpp"

#include "app/ViewTreeDump.hpp"
#include "content/ArtworkSaver.hpp"
#include "engine/DrawingManager.hpp"
#include "platform/dispatch/Clock.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/graphics/Codecs.hpp"
#include "platform/media/AudioPlayer.hpp"
#include "platform/ui/scrolling/ScrollView.hpp"
#include "platform/ui/views/Application.hpp"
#include "platform/ui/views/Label.hpp"
#include "sound/SoundManager.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <sys/stat.h>

namespace app {

using foundation::Point;
using foundation::Rect;

namespace {

// Any run of white space separates words and there is no quoting, so only commands that join their
// words again can take a name with spaces.
std::vector<std::string> splitWords(const std::string& line)
{
    std::vector<std::string> words;
    std::istringstream in(line);
    std::string w;
    while (in >> w)
        words.push_back(w);
    return words;
}

// Refusing nan here matters to the callers: it compares false with everything, so it would slip
// through range tests such as std::abs(v) > maxCoordinate.
bool number(const std::string& text, double& out)
{
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, out);
    return ec == std::errc() && ptr == end && std::isfinite(out);
}

// The search that finds views by identifier, depth first, front-most last.
void collect(ui::View& view, const std::string& id, std::vector<ui::View*>& out)
{
    // The search goes on after a match and takes hidden views too, since several views may share
    // an identifier; findVisible makes the choice.
    if (view.accessibilityIdentifier == id)
        out.push_back(&view);
    for (auto& sub : view.subviews())
        collect(*sub, id, out);
}

// The pixel's colour as RRGGBB when a channel differs from `expected` by more than `tolerance`.
std::optional<std::string> mismatch(std::uint32_t word, std::uint32_t expected, double tolerance)
{
    // Red, green and blue are compared in turn and the top byte is ignored. With F27333 expected
    // and F07333 found, red differs by 2: a tolerance of 2 accepts it, 1 does not.
    for (int shift : {16, 8, 0}) {
        int a = static_cast<int>((word >> shift) & 0xFF), e = static_cast<int>((expected >> shift) & 0xFF);
        if (std::abs(a - e) > tolerance) {
            char found[8];
            std::snprintf(found, sizeof found, "%06X", word & 0xFFFFFFu);
            return std::string(found);
        }
    }
    return std::nullopt;
}

constexpr double touchStep = backend::HeadlessBackend::frameInterval;
// Bounds of the driver's numbers: far beyond any window or picture, yet small enough that
// nothing downstream overflows, and a script cannot stall the run.
constexpr double maxCoordinate = 1e6;
constexpr double maxWait = 600;
constexpr double maxPinch = 100;
// The window's frame is one surface: each side and the whole are capped, as on the command line.
constexpr double maxPixelSide = 16384;
constexpr double maxPixels = double(1 << 26);

// Screenshots and dumps replace only regular files (or make new ones): a device, a FIFO, a
// folder or a link in their place is left alone.
bool isReplaceable(const std::string& path, std::string& why)
{
    // lstat looks at a link itself; stat would follow it and let a link to a regular file pass.
    // When lstat fails, as it does for a new file, the path is accepted and the write reports any
    // trouble.
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0)
        return true;
    if (S_ISREG(st.st_mode))
        return true;
    why = "will not replace " + path + ": it is not a regular file";
    return false;
}

} // namespace

ScriptDriver::ScriptDriver(backend::HeadlessBackend& backend, ui::Window& window) : backend_(backend), window_(window)
{
}

namespace {

volatile std::sig_atomic_t quitRequested = 0;

} // namespace

void ScriptDriver::requestQuit()
{
    quitRequested = 1;
}

int ScriptDriver::run(const std::string& script)
{
    std::istringstream in(script);
    std::string line;
    int number = 0;
    while (!quit_ && std::getline(in, line)) {
        if (quitRequested) {
            quitCommand({"quit"});
            break;
        }
        ++number;
        if (auto hash = line.find('#'); hash != std::string::npos)
            line.erase(hash);
        auto words = splitWords(line);
        if (words.empty())
            continue;
        std::string failure = execute(words);
        if (!failure.empty()) {
            std::fprintf(stderr, "script line %d: %s\n", number, failure.c_str());
            return 1;
        }
    }
    return 0;
}

bool ScriptDriver::isVisible(const ui::View& view) const
{
    return !visibleRect(view).isEmpty();
}

// The part of the view that shows, in window coordinates, or an empty rectangle. A view spanning x
// 300 to 400 in a window 320 wide gives 300 to 320, so a tap on it lands at x 310. Siblings drawn
// over the view are not considered.
Rect ScriptDriver::visibleRect(const ui::View& view) const
{
    if (view.window() != &window_)
        return {};
    Rect visible = view.convertRectToView(view.bounds(), nullptr);
    // Walks from the view up to the root, since a hidden ancestor hides everything inside it.
    // Alpha is judged for each view by itself, not multiplied: two nested views at 0.05 still
    // count as visible.
    for (const ui::View* v = &view; v; v = v->superview()) {
        if (v->isHidden() || v->alpha() <= 0.01)
            return {};
        // The view's own clipping is passed over, as it cannot cut its own bounds; only ancestors
        // that clip can.
        if (v != &view && v->clipsToBounds())
            visible = visible.intersection(v->convertRectToView(v->bounds(), nullptr));
    }
    return visible.intersection(window_.bounds());
}

// Walks the matches backwards so that the front-most visible one wins, for instance a dialog's
// button over one with the same identifier beneath. The pointer is borrowed from the tree, so use
// it before running frames that might remove the view.
ui::View* ScriptDriver::findVisible(const std::string& identifier) const
{
    std::vector<ui::View*> found;
    collect(window_, identifier, found);
    for (auto it = found.rbegin(); it != found.rend(); ++it) {
        if (isVisible(**it))
            return *it;
    }
    return nullptr;
}

void ScriptDriver::frame()
{
    backend_.advance(touchStep);
}

// Presses and lifts one finger with a frame in between, so the window spends a frame with the
// finger down. The result is always empty, which lets a handler return it directly as success.
std::string ScriptDriver::tapAt(Point p)
{
    // A fresh id for every finger keeps one gesture from being taken for the continuation of
    // another.
    long long id = nextTouchId_++;
    window_.touchesBegan({{id, p}}, dispatch::Clock::now());
    frame();
    window_.touchesEnded({{id, p}}, dispatch::Clock::now());
    frame();
    return {};
}

// Moves in a straight line at an even pace: 100 points in 20 steps is 5 points a frame. The last
// move is already at b, so the finger lifts where it stopped. The whole drag takes steps + 2
// frames.
std::string ScriptDriver::dragAlong(Point a, Point b, int steps)
{
    long long id = nextTouchId_++;
    window_.touchesBegan({{id, a}}, dispatch::Clock::now());
    frame();
    for (int i = 1; i <= steps; ++i) {
        window_.touchesMoved({{id, a + (b - a) * (double(i) / steps)}}, dispatch::Clock::now());
        frame();
    }
    window_.touchesEnded({{id, b}}, dispatch::Clock::now());
    frame();
    return {};
}

// As dragAlong, but both fingers travel in the same event with the same fraction f, so the window
// never sees one moved without the other.
std::string ScriptDriver::twoFingers(Point a0, Point a1, Point b0, Point b1, int steps)
{
    long long id0 = nextTouchId_++, id1 = nextTouchId_++;
    window_.touchesBegan({{id0, a0}, {id1, a1}}, dispatch::Clock::now());
    frame();
    for (int i = 1; i <= steps; ++i) {
        double f = double(i) / steps;
        window_.touchesMoved({{id0, a0 + (b0 - a0) * f}, {id1, a1 + (b1 - a1) * f}}, dispatch::Clock::now());
        frame();
    }
    window_.touchesEnded({{id0, b0}, {id1, b1}}, dispatch::Clock::now());
    frame();
    return {};
}

// Converts a pixel of the open picture to a window point. On failure it returns the reason and
// leaves out alone. The pixel is not checked against the picture's size, so one outside it gives a
// point outside the canvas.
std::string ScriptDriver::pictureToWindow(double px, double py, Point& out) const
{
    ui::View* canvas = findVisible("canvas");
    if (!canvas)
        return "no picture is open (no visible view \"canvas\")";
    const auto& image = canvas->layer().contents();
    if (!image)
        return "the picture has not been shown yet";
    // For a picture 1000 pixels wide on a canvas 500 points wide, pixel 9 lies at 9.5 / 1000 * 500
    // = 4.75 points from the left edge. Without the half, the point would fall on the border with
    // pixel 8.
    Rect b = canvas->bounds();
    // The centre of the pixel, through the canvas's size and every zoom and scroll above it.
    Point local{b.minX() + (px + 0.5) / image->pixelWidth() * b.width(),
                b.minY() + (py + 0.5) / image->pixelHeight() * b.height()};
    out = canvas->convertPointToView(local, nullptr);
    return {};
}

// w[from] is NOTCHES, and whatever follows it is checked here for all three wheel commands. Zero
// notches sends no event and still succeeds.
std::string ScriptDriver::wheel(Point p, const std::vector<std::string>& w, std::size_t from)
{
    double notches = 0;
    if (from >= w.size() || !number(w[from], notches) || std::abs(notches) > 1000)
        return "NOTCHES must be a number from -1000 to 1000";
    bool ctrl = false;
    if (from + 1 < w.size()) {
        if (w[from + 1] != "ctrl" || from + 2 < w.size())
            return "the only word after NOTCHES may be \"ctrl\"";
        ctrl = true;
    }
    // One event per notch, a frame apart, as a mouse wheel sends them; a fraction is the last step.
    for (double left = notches; left != 0;) {
        // -2.5 notches go out as -1, -1 and -0.5. The last step equals what is left, so the
        // subtraction gives exactly 0 and the loop ends.
        double step = std::abs(left) >= 1 ? std::copysign(1.0, left) : left;
        window_.handleScroll(ui::ScrollEvent::wheel(p, 0, step, ctrl));
        left -= step;
        frame();
    }
    return {};
}

std::string ScriptDriver::screenshot(const std::string& path)
{
    auto image = window_.snapshot();
    auto png = image ? graphics::encodePNG(*image) : std::nullopt;
    if (!png)
        return "could not encode the screenshot";
    std::string error;
    // The image is encoded before the path is looked at, so a failed drawing leaves an existing
    // file as it was.
    if (!isReplaceable(path, error))
        return error;
    if (!foundation::FileSystem::writeAtomically(path, *png, &error))
        return "could not write " + path + ": " + error;
    return {};
}

std::string ScriptDriver::dump(const std::string& path)
{
    // Brings frames up to date first, so that the dump does not show positions from before the
    // last change.
    window_.layoutIfNeeded();
    std::string error;
    if (!isReplaceable(path, error))
        return error;
    if (!foundation::FileSystem::writeAtomically(path, ViewTreeDump::json(window_), &error))
        return "could not write " + path + ": " + error;
    return {};
}

std::string ScriptDriver::expectLabelsFit()
{
    // Labels learn whether their text fits when they are drawn, so the window is drawn first.
    window_.layoutIfNeeded();
    if (!window_.snapshot())
        return "could not draw the window";
    std::string cut, outside;
    std::vector<ui::View*> views{&window_};
    for (std::size_t i = 0; i < views.size(); ++i) {
        for (auto& sub : views[i]->subviews())
            views.push_back(sub.get());
        auto* label = dynamic_cast<ui::Label*>(views[i]);
        if (!label || !isVisible(*label))
            continue;
        if (label->isTruncated())
            cut += (cut.empty() ? "" : ", ") + ("\"" + label->text() + "\"");
        else if (runsOffWindow(*label))
            outside += (outside.empty() ? "" : ", ") + ("\"" + label->text() + "\"");
    }
    if (!cut.empty())
        return "text cut short: " + cut;
    return outside.empty() ? std::string() : "text runs off the window: " + outside;
}

bool ScriptDriver::runsOffWindow(const ui::View& label) const
{
    // A label that sizes itself to a long text (a longer language, a larger font) can grow past
    // the window's edge whole, and is then not truncated but still not read. Labels in scrolling
    // content are left out: scrolling brings them into view.
    for (const ui::View* v = label.superview(); v; v = v->superview()) {
        if (dynamic_cast<const ui::ScrollView*>(v))
            return false;
    }
    constexpr double slack = 0.5;
    const Rect frame = label.convertRectToView(label.bounds(), nullptr);
    const Rect window = window_.bounds();
    return frame.minX() < window.minX() - slack || frame.minY() < window.minY() - slack
        || frame.maxX() > window.maxX() + slack || frame.maxY() > window.maxY() + slack;
}

std::string ScriptDriver::expectApart(const std::string& first, const std::string& second)
{
    ui::View* a = findVisible(first);
    ui::View* b = findVisible(second);
    // When both are missing, the first is the one named.
    if (!a || !b)
        return "no visible view \"" + (a ? second : first) + "\"";
    // Whole bounds are compared, not the visible parts, so an overlap counts even where a clipping
    // ancestor hides it.
    Rect ra = a->convertRectToView(a->bounds(), nullptr), rb = b->convertRectToView(b->bounds(), nullptr);
    if (!ra.intersection(rb).isEmpty())
        return "\"" + first + "\" and \"" + second + "\" overlap";
    return {};
}

std::string ScriptDriver::expectViewPixel(const std::string& id, double fx, double fy, std::uint32_t rgb,
                                          double tolerance)
{
    ui::View* view = findVisible(id);
    if (!view)
        return "no visible view \"" + id + "\"";
    window_.layoutIfNeeded();
    auto shot = window_.snapshot();
    if (!shot)
        return "could not draw the window";
    Rect b = view->bounds();
    Point p = view->convertPointToView({b.minX() + fx * b.width(), b.minY() + fy * b.height()}, nullptr);
    int px = static_cast<int>(std::floor(p.x * window_.frameScale())),
        py = static_cast<int>(std::floor(p.y * window_.frameScale()));
    if (px < 0 || py < 0 || px >= shot->pixelWidth() || py >= shot->pixelHeight())
        return "that point of \"" + id + "\" is outside the window";
    std::uint32_t word = shot->pixel(px, py);
    if (auto found = mismatch(word, rgb, tolerance))
        return "\"" + id + "\" shows " + *found + " there";
    return {};
}

// ---- Commands

namespace {

// The numbers w[from] .. w[from + count - 1], each finite and within the coordinate bound.
bool numbers(const std::vector<std::string>& w, std::size_t from, std::size_t count, std::vector<double>& out)
{
    // On failure out holds only the numbers read so far, so callers use it only after true.
    // Running past the last word is a failure too, not an error in indexing.
    out.clear();
    for (std::size_t i = from; i < from + count; ++i) {
        double v;
        if (i >= w.size() || !number(w[i], v) || std::abs(v) > maxCoordinate)
            return false;
        out.push_back(v);
    }
    return true;
}

// A colour written RRGGBB.
std::optional<unsigned> hexColour(const std::string& hex)
{
    // The length test refuses short forms such as "FFF", and the end test refuses a prefix:
    // "0xFF00" has six characters but stops at the x.
    unsigned value = 0;
    auto [end, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
    if (ec != std::errc() || end != hex.data() + hex.size() || hex.size() != 6)
        return std::nullopt;
    return value;
}

// Identifiers may hold spaces ("dialog.Start new"): the rest of the line is the identifier.
std::string restOfLine(const std::vector<std::string>& w)
{
    // Starts after the command word and joins with single spaces, so a run of several spaces in
    // the script becomes one.
    std::string id;
    for (std::size_t i = 1; i < w.size(); ++i)
        id += (i > 1 ? " " : "") + w[i];
    return id;
}

} // namespace

// Every command: its name, its usage (shown when its arguments are wrong) and its handler.
const std::vector<ScriptDriver::Command>& ScriptDriver::commands()
{
    static const std::vector<Command> table = {
        {"tap", "tap ID", &ScriptDriver::tapCommand},
        {"choose-kind", "choose-kind fill|brush KIND (plain, stripes, dots, hearts, stars, checks, rainbow)",
         &ScriptDriver::chooseKindCommand},
        {"tap-at", "tap-at X Y (coordinates within 1000000)", &ScriptDriver::tapAtCommand},
        {"tap-picture", "tap-picture PX PY (coordinates within 1000000)", &ScriptDriver::tapPictureCommand},
        {"drag", "drag X1 Y1 X2 Y2 [STEPS] (coordinates within 1000000)", &ScriptDriver::dragCommand},
        {"drag-picture", "drag-picture X1 Y1 X2 Y2 [STEPS] (coordinates within 1000000)", &ScriptDriver::dragCommand},
        {"swipe2", "swipe2 left|right", &ScriptDriver::swipe2Command},
        {"pinch", "pinch X Y SCALE (SCALE above 0 and at most 100)", &ScriptDriver::pinchCommand},
        {"pinch-picture", "pinch-picture PX PY SCALE (SCALE above 0 and at most 100)", &ScriptDriver::pinchCommand},
        {"pick-sticker", "pick-sticker N (a sticker of the sticker page, from 0)", &ScriptDriver::pickStickerCommand},
        {"sticker-pinch", "sticker-pinch PX PY SCALE DEGREES (SCALE above 0 and at most 100, DEGREES within 3600)",
         &ScriptDriver::stickerPinchCommand},
        {"wheel", "wheel X Y NOTCHES [ctrl]", &ScriptDriver::wheelCommand},
        {"wheel-on", "wheel-on ID NOTCHES [ctrl]", &ScriptDriver::wheelOnCommand},
        {"wheel-picture", "wheel-picture PX PY NOTCHES [ctrl]", &ScriptDriver::wheelPictureCommand},
        {"key", "key NAME (e.g. ctrl+z, escape)", &ScriptDriver::keyCommand},
        {"hold", "hold X Y (coordinates within 1000000)", &ScriptDriver::holdCommand},
        {"lose-focus", "lose-focus", &ScriptDriver::focusCommand},
        {"regain-focus", "regain-focus", &ScriptDriver::focusCommand},
        {"resize", "resize WIDTH HEIGHT (points, from the minimum window size to 16384)", &ScriptDriver::resizeCommand},
        {"wait", "wait SECONDS (0 to 600)", &ScriptDriver::waitCommand},
        {"settle", "settle", &ScriptDriver::settleCommand},
        {"screenshot", "screenshot FILE", &ScriptDriver::screenshotCommand},
        {"dump", "dump FILE", &ScriptDriver::dumpCommand},
        {"expect-visible", "expect-visible ID", &ScriptDriver::expectVisibleCommand},
        {"expect-hidden", "expect-hidden ID", &ScriptDriver::expectVisibleCommand},
        {"expect-whole", "expect-whole ID", &ScriptDriver::expectWholeCommand},
        {"expect-text", "expect-text ID TEXT", &ScriptDriver::expectTextCommand},
        {"expect-text-has", "expect-text-has ID TEXT", &ScriptDriver::expectTextCommand},
        {"expect-pixel", "expect-pixel FILE PX PY RRGGBB [TOLERANCE]", &ScriptDriver::expectPixelCommand},
        {"expect-picture", "expect-picture PX PY RRGGBB [TOLERANCE]", &ScriptDriver::expectPixelCommand},
        {"expect-zoom", "expect-zoom MIN MAX", &ScriptDriver::expectZoomCommand},
        {"expect-labels-fit", "expect-labels-fit", &ScriptDriver::expectLabelsFitCommand},
        {"expect-apart", "expect-apart ID1 ID2", &ScriptDriver::expectApartCommand},
        {"expect-view-pixel", "expect-view-pixel ID FX FY RRGGBB [TOLERANCE]", &ScriptDriver::expectViewPixelCommand},
        {"expect-no-file", "expect-no-file FILE", &ScriptDriver::expectNoFileCommand},
        {"expect-music", "expect-music on|off", &ScriptDriver::expectMusicCommand},
        {"drop", "drop FILE", &ScriptDriver::dropCommand},
        {"memory", "memory [LABEL]", &ScriptDriver::memoryCommand},
        {"quit", "quit", &ScriptDriver::quitCommand},
        {"kill", "kill", &ScriptDriver::killCommand},
    };
    return table;
}

// w must hold at least one word; run() skips empty lines before calling.
std::string ScriptDriver::execute(const Words& w)
{
    for (const Command& command : commands()) {
        if (w[0] == command.name) {
            std::optional<std::string> outcome = (this->*command.run)(w);
            return outcome ? *outcome : "usage: " + std::string(command.usage);
        }
    }
    return "unknown command \"" + w[0] + "\"";
}

std::optional<std::string> ScriptDriver::tapCommand(const Words& w)
{
    if (w.size() < 2)
        return std::nullopt;
    const std::string id = restOfLine(w);
    ui::View* view = findVisible(id);
    if (!view)
        return "no visible view \"" + id + "\"";
    // The middle of what shows of it, as a person would aim at a view half scrolled away.
    return tapAt(visibleRect(*view).center());
}

std::optional<std::string> ScriptDriver::chooseKindCommand(const Words& w)
{
    if (w.size() != 3 || (w[1] != "fill" && w[1] != "brush"))
        return std::nullopt;
    const bool fill = w[1] == "fill";
    if (fill ? !engine::fillKindNamed(w[2]) : !engine::brushKindNamed(w[2]))
        return std::nullopt;
    // As a child does it: the tool, and the tool again when that only chose it, opens the row.
    // Each tap is let settle, as the chosen tool's button takes no touch while it grows.
    const std::string row = w[1] + ".kinds";
    for (int taps = 0; taps < 2 && !findVisible(row); ++taps) {
        if (auto e = tapCommand({"tap", w[1]}); e && !e->empty())
            return e;
        if (auto e = settleCommand({"settle"}); e && !e->empty())
            return e;
    }
    if (!findVisible(row))
        return "the " + w[1] + " tool opened no row of kinds";
    if (auto e = tapCommand({"tap", w[1] + ".kind." + w[2]}); e && !e->empty())
        return e;
    const bool chosen = fill ? engine::DrawingManager::shared().selectedFillKind() == engine::fillKindNamed(w[2])
                             : engine::DrawingManager::shared().selectedBrushKind() == engine::brushKindNamed(w[2]);
    if (!chosen || findVisible(row))
        return "the " + w[1] + " kind " + w[2] + " was not chosen";
    return "";
}

std::optional<std::string> ScriptDriver::tapAtCommand(const Words& w)
{
    std::vector<double> v;
    if (w.size() != 3 || !numbers(w, 1, 2, v))
        return std::nullopt;
    return tapAt({v[0], v[1]});
}

std::optional<std::string> ScriptDriver::tapPictureCommand(const Words& w)
{
    std::vector<double> v;
    Point p;
    if (w.size() != 3 || !numbers(w, 1, 2, v))
        return std::nullopt;
    if (auto e = pictureToWindow(v[0], v[1], p); !e.empty())
        return e;
    return tapAt(p);
}

std::optional<std::string> ScriptDriver::dragCommand(const Words& w)
{
    // n counts the arguments without the command word. STEPS is read along with the coordinates
    // and so ends up in v[4].
    const std::size_t n = w.size() - 1;
    std::vector<double> v;
    if ((n != 4 && n != 5) || !numbers(w, 1, n, v))
        return std::nullopt;
    // Checked while a double: converting an out-of-range value to int is undefined.
    if (n == 5 && !(v[4] >= 1 && v[4] <= 10000 && v[4] == std::floor(v[4])))
        return "STEPS must be a whole number from 1 to 10000";
    int steps = n == 5 ? static_cast<int>(v[4]) : 20;
    Point a{v[0], v[1]}, b{v[2], v[3]};
    // Both ends are converted before the first touch, so they use the same zoom and scroll, and a
    // failure sends no touch at all.
    if (w[0] == "drag-picture") {
        if (auto e = pictureToWindow(v[0], v[1], a); !e.empty())
            return e;
        if (auto e = pictureToWindow(v[2], v[3], b); !e.empty())
            return e;
    }
    return dragAlong(a, b, steps);
}

std::optional<std::string> ScriptDriver::swipe2Command(const Words& w)
{
    if (w.size() != 2 || (w[1] != "left" && w[1] != "right"))
        return std::nullopt;
    ui::View* canvas = findVisible("canvas");
    if (!canvas)
        return "no picture is open (no visible view \"canvas\")";
    // Two fingers 60 points apart travel 200 points across the middle of the visible picture.
    Rect r = canvas->convertRectToView(canvas->bounds(), nullptr).intersection(window_.bounds());
    // The direction is the way the fingers travel. For left with the centre at (160, 120) they
    // start at x 260 and end at x 60, at heights 90 and 150, in eight steps of 25 points.
    double dir = w[1] == "left" ? -1 : 1;
    Point c = r.center();
    Point a0{c.x - dir * 100, c.y - 30}, a1{c.x - dir * 100, c.y + 30};
    Point b0{c.x + dir * 100, c.y - 30}, b1{c.x + dir * 100, c.y + 30};
    return twoFingers(a0, a1, b0, b1, 8);
}

std::optional<std::string> ScriptDriver::pinchCommand(const Words& w)
{
    // Fingers start 100 points apart across the centre and end SCALE times as far apart.
    std::vector<double> v;
    if (w.size() != 4 || !numbers(w, 1, 3, v) || v[2] <= 0 || v[2] > maxPinch)
        return std::nullopt;
    Point c{v[0], v[1]};
    if (w[0] == "pinch-picture") {
        if (auto e = pictureToWindow(v[0], v[1], c); !e.empty())
            return e;
    }
    // Half distances, as each finger moves from the centre by itself. SCALE 2 takes them from 100
    // points apart to 200, SCALE 0.5 brings them to 50.
    double d0 = 50, d1 = 50 * v[2];
    return twoFingers({c.x - d0, c.y}, {c.x + d0, c.y}, {c.x - d1, c.y}, {c.x + d1, c.y}, 20);
}

std::optional<std::string> ScriptDriver::pickStickerCommand(const Words& w)
{
    std::vector<double> v;
    if (w.size() != 2 || !numbers(w, 1, 1, v) || !(v[0] >= 0 && v[0] <= 10000 && v[0] == std::floor(v[0])))
        return std::nullopt;
    // The sticker button opens the page; once it has opened, the sticker's cell is tapped, and
    // the page closes again.
    ui::View* button = findVisible("sticker");
    if (!button)
        return "no visible view \"sticker\" (is a picture open?)";
    tapAt(visibleRect(*button).center());
    std::string reason;
    if (!backend_.settle(600, &reason))
        return "pick-sticker: still busy after 600 seconds: " + reason;
    const std::string cell = "sticker." + w[1];
    ui::View* view = findVisible(cell);
    if (!view)
        return "no visible view \"" + cell + "\"";
    tapAt(visibleRect(*view).center());
    if (!backend_.settle(600, &reason))
        return "pick-sticker: still busy after 600 seconds: " + reason;
    return "";
}

std::optional<std::string> ScriptDriver::stickerPinchCommand(const Words& w)
{
    // The first finger lands on the picture's pixel and stays; a second lands 100 points to its
    // right and moves to SCALE times as far, turned DEGREES clockwise about the first; then
    // both lift together.
    std::vector<double> v;
    if (w.size() != 5 || !numbers(w, 1, 4, v) || v[2] <= 0 || v[2] > maxPinch || std::abs(v[3]) > 3600)
        return std::nullopt;
    Point p;
    if (auto e = pictureToWindow(v[0], v[1], p); !e.empty())
        return e;
    constexpr double reach = 100;
    constexpr int steps = 20;
    const double turn = v[3] * std::numbers::pi / 180;
    long long first = nextTouchId_++, second = nextTouchId_++;
    window_.touchesBegan({{first, p}}, dispatch::Clock::now());
    frame();
    const Point start{p.x + reach, p.y};
    window_.touchesBegan({{second, start}}, dispatch::Clock::now());
    frame();
    Point q = start;
    for (int i = 1; i <= steps; ++i) {
        const double f = double(i) / steps;
        const double r = reach * (1 + (v[2] - 1) * f), a = turn * f;
        q = {p.x + r * std::cos(a), p.y + r * std::sin(a)};
        window_.touchesMoved({{first, p}, {second, q}}, dispatch::Clock::now());
        frame();
    }
    window_.touchesEnded({{first, p}, {second, q}}, dispatch::Clock::now());
    frame();
    return "";
}

std::optional<std::string> ScriptDriver::wheelCommand(const Words& w)
{
    std::vector<double> v;
    if (w.size() < 4 || !numbers(w, 1, 2, v))
        return std::nullopt;
    return wheel({v[0], v[1]}, w, 3);
}

std::optional<std::string> ScriptDriver::wheelOnCommand(const Words& w)
{
    // The identifier is a single word here, unlike in tap, because NOTCHES has to follow it.
    if (w.size() < 3)
        return std::nullopt;
    ui::View* view = findVisible(w[1]);
    if (!view)
        return "no visible view \"" + w[1] + "\"";
    return wheel(visibleRect(*view).center(), w, 2);
}

std::optional<std::string> ScriptDriver::wheelPictureCommand(const Words& w)
{
    std::vector<double> v;
    Point p;
    if (w.size() < 4 || !numbers(w, 1, 2, v))
        return std::nullopt;
    if (auto e = pictureToWindow(v[0], v[1], p); !e.empty())
        return e;
    return wheel(p, w, 3);
}

std::optional<std::string> ScriptDriver::keyCommand(const Words& w)
{
    if (w.size() != 2)
        return std::nullopt;
    ui::KeyEvent key;
    std::string rest = w[1];
    // Peels off modifiers up to the last word. A '+' at the very end is kept as the key itself:
    // "ctrl++" gives ctrl with the key "+". An unknown modifier returns before any key is sent.
    for (std::size_t plus; (plus = rest.find('+')) != std::string::npos && plus + 1 < rest.size();) {
        std::string mod = rest.substr(0, plus);
        if (mod == "ctrl")
            key.ctrl = true;
        else if (mod == "shift")
            key.shift = true;
        else if (mod == "alt")
            key.alt = true;
        else
            return "unknown modifier \"" + mod + "\"";
        rest = rest.substr(plus + 1);
    }
    key.name = rest;
    window_.handleKey(key);
    frame();
    return "";
}

std::optional<std::string> ScriptDriver::resizeCommand(const Words& w)
{
    std::vector<double> v;
    if (w.size() != 3 || !numbers(w, 1, 2, v) || v[0] < 1 || v[1] < 1)
        return std::nullopt;
    // A window manager keeps a window at its minimum size however small it is dragged.
    const foundation::Size minimum = backend::DeviceProfile::minimumSize;
    const foundation::Size size{std::max(v[0], minimum.width), std::max(v[1], minimum.height)};
    const double scale = window_.frameScale();
    if (std::ceil(size.width * scale) > maxPixelSide || std::ceil(size.height * scale) > maxPixelSide
        || std::ceil(size.width * scale) * std::ceil(size.height * scale) > maxPixels)
        return "resize: at most 16384 pixels a side and 67108864 pixels in all";
    window_.resize(size);
    frame();
    return "";
}

std::optional<std::string> ScriptDriver::holdCommand(const Words& w)
{
    std::vector<double> v;
    if (w.size() != 3 || !numbers(w, 1, 2, v))
        return std::nullopt;
    window_.touchesBegan({{nextTouchId_++, {v[0], v[1]}}}, dispatch::Clock::now());
    frame();
    return "";
}

std::optional<std::string> ScriptDriver::focusCommand(const Words& w)
{
    if (w.size() != 1)
        return std::nullopt;
    auto& app = ui::Application::shared();
    // As the real window reports the focus leaving and coming back.
    if (w[0] == "lose-focus") {
        app.resignActive();
    } else {
        app.enterForeground();
        app.becomeActive();
    }
    frame();
    return "";
}

std::optional<std::string> ScriptDriver::waitCommand(const Words& w)
{
    std::vector<double> v;
    if (w.size() != 2 || !numbers(w, 1, 1, v) || v[0] < 0 || v[0] > maxWait)
        return std::nullopt;
    backend_.advance(v[0]);
    return "";
}

std::optional<std::string> ScriptDriver::settleCommand(const Words& w)
{
    if (w.size() != 1)
        return std::nullopt;
    std::string reason;
    if (!backend_.settle(600, &reason))
        return "settle: still busy after 600 seconds: " + reason;
    return "";
}

std::optional<std::string> ScriptDriver::screenshotCommand(const Words& w)
{
    if (w.size() != 2)
        return std::nullopt;
    return screenshot(w[1]);
}

std::optional<std::string> ScriptDriver::dumpCommand(const Words& w)
{
    if (w.size() != 2)
        return std::nullopt;
    return dump(w[1]);
}

std::optional<std::string> ScriptDriver::expectVisibleCommand(const Words& w)
{
    if (w.size() < 2)
        return std::nullopt;
    const std::string id = restOfLine(w);
    // Both commands ask the same question and differ only in the answer they want. expect-hidden
    // also holds when no view has the identifier.
    const bool visible = findVisible(id) != nullptr;
    if (w[0] == "expect-visible" && !visible)
        return "expected \"" + id + "\" to be visible";
    if (w[0] == "expect-hidden" && visible)
        return "expected \"" + id + "\" to be hidden";
    return "";
}

std::optional<std::string> ScriptDriver::expectWholeCommand(const Words& w)
{
    // expect-whole ID: the view shows in full, nothing of it scrolled or clipped away.
    if (w.size() < 2)
        return std::nullopt;
    const std::string id = restOfLine(w);
    ui::View* view = findVisible(id);
    if (!view)
        return "no visible view \"" + id + "\"";
    const Rect whole = view->convertRectToView(view->bounds(), nullptr), shown = visibleRect(*view);
    constexpr double slack = 0.5;
    if (shown.width() < whole.width() - slack || shown.height() < whole.height() - slack)
        return "\"" + id + "\" shows only in part";
    return "";
}

std::optional<std::string> ScriptDriver::expectTextCommand(const Words& w)
{
    // expect-text ID TEXT: the visible view reads TEXT (a label's text, a button's title);
    // expect-text-has ID TEXT: TEXT is part of what it reads (a line of a longer text).
    if (w.size() < 3)
        return std::nullopt;
    const std::string text = restOfLine(Words(w.begin() + 1, w.end()));
    ui::View* view = findVisible(w[1]);
    if (!view)
        return "no visible view \"" + w[1] + "\"";
    auto* label = dynamic_cast<ui::Label*>(view);
    const std::string shown = label ? label->text() : view->accessibilityText();
    const bool whole = w[0] == "expect-text";
    if (whole ? shown != text : shown.find(text) == std::string::npos)
        return "\"" + w[1] + "\" reads \"" + shown + "\", expected " + (whole ? "" : "it to hold ") + "\"" + text
            + "\"";
    return "";
}

std::optional<std::string> ScriptDriver::expectPixelCommand(const Words& w)
{
    // expect-pixel FILE PX PY RRGGBB [TOLERANCE]: the image file's pixel has that colour,
    // each channel within TOLERANCE (saved artwork is JPEG, which moves colours a little).
    // expect-picture PX PY RRGGBB [TOLERANCE]: the open picture's pixel, as shown, has it.
    const bool file = w[0] == "expect-pixel";
    // at is the index of PX, one further on when FILE comes first. In "expect-pixel a.png 3 4
    // FF0000 8" n is 5 and at is 2, so the colour is w[4] and the tolerance w[5].
    const std::size_t n = w.size() - 1, at = file ? 2 : 1;
    std::vector<double> v;
    if ((n != at + 2 && n != at + 3) || !numbers(w, at, 2, v))
        return std::nullopt;
    const std::string& hex = w[at + 2];
    const std::optional<unsigned> expected = hexColour(hex);
    double tolerance = 0;
    if (!expected || (n == at + 3 && (!number(w[at + 3], tolerance) || tolerance < 0)))
        return std::nullopt;
    std::string what;
    graphics::ImagePtr image;
    if (file) {
        what = w[1];
        image = graphics::Image::fromFile(what);
        if (!image)
            return "cannot read image " + what;
    } else {
        what = "the picture";
        ui::View* canvas = findVisible("canvas");
        if (!canvas || !canvas->layer().contents())
            return "no picture is open (no visible view \"canvas\")";
        // The canvas's own image is read, not a drawing of the window, so zoom, scroll and views
        // on top make no difference.
        image = canvas->layer().contents();
    }
    // numbers() has bounded both values, so they fit an int. A fraction is dropped: 3.9 reads
    // pixel 3.
    int px = static_cast<int>(v[0]), py = static_cast<int>(v[1]);
    if (px < 0 || py < 0 || px >= image->pixelWidth() || py >= image->pixelHeight())
        return "pixel outside " + what;
    if (auto found = mismatch(image->pixel(px, py), *expected, tolerance))
        return what + " pixel (" + w[at] + ", " + w[at + 1] + ") is " + *found + ", expected " + hex;
    return "";
}

std::optional<std::string> ScriptDriver::expectZoomCommand(const Words& w)
{
    // expect-zoom MIN MAX: the open picture's zoom, 1 where it just fits its view, is between
    // MIN and MAX, the same on every device.
    std::vector<double> v;
    if (w.size() != 3 || !numbers(w, 1, 2, v))
        return std::nullopt;
    ui::View* canvas = findVisible("canvas");
    ui::ScrollView* zoomView = nullptr;
    // Climbs to the nearest scroll view around the canvas. With no canvas the loop does not start,
    // and the test below reports it.
    for (ui::View* up = canvas; up && !zoomView; up = up->superview())
        zoomView = dynamic_cast<ui::ScrollView*>(up);
    if (!canvas || !zoomView || canvas->bounds().isEmpty())
        return "no picture is open (no visible view \"canvas\")";
    // The smaller ratio is the scale at which the whole picture fits. A view of 800x600 and a
    // canvas of 1000x500 give 0.8 and 1.2, so fit is 0.8 and a zoomScale of 1.6 counts as zoom 2.
    const double fit = std::min(zoomView->bounds().width() / canvas->bounds().width(),
                                zoomView->bounds().height() / canvas->bounds().height());
    const double zoom = zoomView->zoomScale() / fit;
    // The small margin absorbs rounding in the divisions, so that "expect-zoom 1 1" can hold for a
    // picture that just fits.
    if (zoom < v[0] - 1e-6 || zoom > v[1] + 1e-6)
        return "the zoom is " + std::to_string(zoom) + ", expected " + w[1] + " to " + w[2];
    return "";
}

std::optional<std::string> ScriptDriver::expectLabelsFitCommand(const Words& w)
{
    if (w.size() != 1)
        return std::nullopt;
    return expectLabelsFit();
}

std::optional<std::string> ScriptDriver::expectApartCommand(const Words& w)
{
    if (w.size() != 3)
        return std::nullopt;
    return expectApart(w[1], w[2]);
}

std::optional<std::string> ScriptDriver::expectViewPixelCommand(const Words& w)
{
    // expect-view-pixel ID FX FY RRGGBB [TOLERANCE]: FX, FY are fractions of the view's size.
    const std::size_t n = w.size() - 1;
    std::vector<double> v;
    // The numbers start at w[2], so the identifier must be one word. FX and FY may lie outside 0
    // to 1; the point is then beside the view, and only the window's edge limits it.
    if ((n != 4 && n != 5) || !numbers(w, 2, 2, v))
        return std::nullopt;
    const std::optional<unsigned> rgb = hexColour(w[4]);
    double tolerance = 0;
    if (!rgb || (n == 5 && (!number(w[5], tolerance) || tolerance < 0)))
        return std::nullopt;
    return expectViewPixel(w[1], v[0], v[1], *rgb, tolerance);
}

std::optional<std::string> ScriptDriver::expectNoFileCommand(const Words& w)
{
    if (w.size() != 2)
        return std::nullopt;
    if (foundation::FileSystem::exists(w[1]))
        return "expected no file " + w[1];
    return "";
}

std::optional<std::string> ScriptDriver::expectMusicCommand(const Words& w)
{
    // expect-music on|off: whether the background music is playing now.
    if (w.size() != 2 || (w[1] != "on" && w[1] != "off"))
        return std::nullopt;
    const auto& player = sound::SoundManager::shared().audioPlayer;
    const bool playing = player && player->isPlaying();
    if (playing != (w[1] == "on"))
        return playing ? "expected no music, but it plays" : "expected music, but none plays";
    return "";
}

std::optional<std::string> ScriptDriver::dropCommand(const Words& w)
{
    if (w.size() < 2)
        return std::nullopt;
    // The same way in as a file dropped onto the real window.
    ui::Application::shared().openFile(restOfLine(w));
    // No frame is run here, so a script has to wait or settle before it checks what the drop led
    // to.
    return "";
}

std::optional<std::string> ScriptDriver::quitCommand(const Words& w)
{
    if (w.size() != 1)
        return std::nullopt;
    ui::Application::shared().terminate();
    // Ends the loop in run(), which then returns 0.
    quit_ = true;
    return "";
}

std::optional<std::string> ScriptDriver::memoryCommand(const Words& w)
{
    // The process's resident size as the kernel counts it, for the memory report of a session,
    // once the files handed to the save queue (and what it frees after them) are done with.
    content::ArtworkSaver::shared().waitForPendingSaves();
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmRSS:", 0) == 0) {
            std::printf("memory %s:%s\n", restOfLine(w).c_str(), line.substr(6).c_str());
            std::fflush(stdout);
            return "";
        }
    }
    return "memory: the resident size is not available here";
}

std::optional<std::string> ScriptDriver::killCommand(const Words& w)
{
    if (w.size() != 1)
        return std::nullopt;
    // As a crash or a power cut would: nothing is saved and nothing is cleaned up, so a test can
    // see what the files hold at this moment. Only what was already printed is flushed, for the
    // test's own log; background threads stop wherever they are.
    std::fflush(nullptr);
    std::raise(SIGKILL);
    // 137 is 128 + 9, the status a shell reports for a process ended by signal 9. _Exit runs no
    // exit handlers or static destructors, in keeping with the kill.
    std::_Exit(137); // Not reached: SIGKILL cannot be caught.
}

} // namespace app
