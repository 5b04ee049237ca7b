#pragma once
// Runs a script of user actions against the headless application: taps and drags by view
// identifier, window point or picture pixel, two-finger swipes and pinches, keys, the mouse
// wheel, virtual waits, screenshots, view-tree dumps and visibility, layout, text, pixel and
// zoom checks; `pick-sticker N` chooses a sticker on the sticker page and `sticker-pinch PX PY
// SCALE DEGREES` places it with a second finger that scales and turns it; `choose-kind fill|brush
// KIND` picks a kind of the fill or the brush through the tool bar; `resize W H` gives the window a new size in
// points as a user's resize does; `hold X Y` puts a finger down that is never lifted, and `lose-focus` and
// `regain-focus` do what another window taking the focus and giving it back does; `drop FILE` hands a file to the app
// as a drop onto the window does; `quit` closes the app as a user would, `kill` ends the process at once as a crash
// would (no save, no clean-up). One command per line; "#" starts a comment. The first failing command stops the script
// with "script line N: ..." on stderr.

#include "platform/backend/HeadlessBackend.hpp"
#include "platform/ui/views/Window.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

class ScriptDriver {
public:
    ScriptDriver(backend::HeadlessBackend& backend, ui::Window& window);

    // 0 when every command succeeded (or the script quit), 1 after a failure.
    int run(const std::string& script);
    bool didQuit() const { return quit_; }
    // Asks the running script to stop before its next command and quit as `quit` does (which
    // saves the open picture). Safe to call from a signal handler.
    static void requestQuit();

    // The view with the identifier that is visible on screen, else nullptr.
    ui::View* findVisible(const std::string& identifier) const;
    // Visible: in the window, neither it nor an ancestor hidden or transparent, and some of
    // it inside the window and inside every clipping ancestor.
    bool isVisible(const ui::View& view) const;
    // The part of the view on screen, in window points; empty when it is not visible.
    foundation::Rect visibleRect(const ui::View& view) const;
    // True when a label outside any scrolling content reaches past the window's edges.
    bool runsOffWindow(const ui::View& label) const;

private:
    using Words = std::vector<std::string>;
    // A command's handler answers nothing when its arguments do not fit its usage, an empty
    // string on success, else the reason it failed.
    using Handler = std::optional<std::string> (ScriptDriver::*)(const Words& words);
    struct Command {
        const char* name;
        const char* usage;
        Handler run;
    };
    static const std::vector<Command>& commands();
    // Runs one line's words (words[0] is the command); an empty string on success, else the reason.
    std::string execute(const Words& words);
    std::optional<std::string> tapCommand(const Words& w);
    // Picks a kind of the fill or the brush through the tool bar, as a child does.
    std::optional<std::string> chooseKindCommand(const Words& w);
    std::optional<std::string> tapAtCommand(const Words& w);
    std::optional<std::string> tapPictureCommand(const Words& w);
    std::optional<std::string> dragCommand(const Words& w);
    std::optional<std::string> swipe2Command(const Words& w);
    std::optional<std::string> pinchCommand(const Words& w);
    std::optional<std::string> pickStickerCommand(const Words& w);
    std::optional<std::string> stickerPinchCommand(const Words& w);
    std::optional<std::string> wheelCommand(const Words& w);
    std::optional<std::string> wheelOnCommand(const Words& w);
    std::optional<std::string> wheelPictureCommand(const Words& w);
    std::optional<std::string> keyCommand(const Words& w);
    std::optional<std::string> resizeCommand(const Words& w);
    std::optional<std::string> holdCommand(const Words& w);
    std::optional<std::string> focusCommand(const Words& w);
    std::optional<std::string> waitCommand(const Words& w);
    std::optional<std::string> settleCommand(const Words& w);
    std::optional<std::string> screenshotCommand(const Words& w);
    std::optional<std::string> dumpCommand(const Words& w);
    std::optional<std::string> expectVisibleCommand(const Words& w);
    std::optional<std::string> expectPixelCommand(const Words& w);
    std::optional<std::string> expectZoomCommand(const Words& w);
    std::optional<std::string> expectLabelsFitCommand(const Words& w);
    std::optional<std::string> expectApartCommand(const Words& w);
    std::optional<std::string> expectWholeCommand(const Words& w);
    std::optional<std::string> expectTextCommand(const Words& w);
    std::optional<std::string> expectViewPixelCommand(const Words& w);
    std::optional<std::string> expectNoFileCommand(const Words& w);
    std::optional<std::string> expectMusicCommand(const Words& w);
    std::optional<std::string> dropCommand(const Words& w);
    std::optional<std::string> memoryCommand(const Words& w);
    std::optional<std::string> quitCommand(const Words& w);
    std::optional<std::string> killCommand(const Words& w);

    // Each returns an empty string on success, else the reason.
    std::string tapAt(foundation::Point p);
    std::string dragAlong(foundation::Point a, foundation::Point b, int steps);
    std::string twoFingers(foundation::Point a0, foundation::Point a1, foundation::Point b0, foundation::Point b1,
                           int steps);
    std::string pictureToWindow(double px, double py, foundation::Point& out) const;
    // Turns the wheel at the point by the notches in words[from], with Ctrl when words[from + 1] is "ctrl".
    std::string wheel(foundation::Point p, const std::vector<std::string>& words, std::size_t from);
    std::string screenshot(const std::string& path);
    std::string dump(const std::string& path);
    // Fails naming every label on screen whose text is cut short at the window's scale.
    std::string expectLabelsFit();
    // Fails unless the two views are visible and do not overlap on screen.
    std::string expectApart(const std::string& first, const std::string& second);
    // Fails unless the window shows `rgb` (each channel within `tolerance`) at the point of a
    // visible view that lies at fractions (fx, fy) of its width and height.
    std::string expectViewPixel(const std::string& id, double fx, double fy, std::uint32_t rgb, double tolerance);
    void frame();

    backend::HeadlessBackend& backend_;
    ui::Window& window_;
    bool quit_ = false;
    long long nextTouchId_ = 1;
};

} // namespace app
