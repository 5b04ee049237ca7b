#pragma once
// Runs the application in a real window through SDL: the composed frame is shown through a
// streaming texture, finger events are touches, the mouse is one touch, the wheel scrolls and
// Ctrl+wheel zooms, keys go to the window's key handlers (F11 toggles full screen), focus and
// minimising map to the application's lifecycle, and closing the window terminates.
//
// The scale is --scale's, else the desktop's (GDK_SCALE, Xft.dpi), else the system's; the window
// opens at the profile's size in points x scale pixels. Resizing it lays every screen out again
// at the new size in points, down to a minimum size. When the window is larger than the display it opens
// on (a phone's 844 points on an 800-pixel screen), the window opens smaller, with the same
// proportions, and shows the whole frame shrunk: the app's layout stays that of the device, and
// the mouse's window coordinates are mapped back to points.

#include "platform/backend/DeviceProfile.hpp"
#include "platform/ui/views/Window.hpp"

#include <csignal>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

// SDL's types are only named here, so that SDL's headers stay inside the platform.
struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;
union SDL_Event;

namespace backend {

class SdlBackend {
public:
    SdlBackend();
    ~SdlBackend();
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    // Opens a window of the profile's size (or the desktop's in full screen). The scale is the
    // display's pixels per point unless given.
    bool open(const DeviceProfile& profile, std::optional<double> scale, bool fullscreen, std::string* error);
    // True after open failed because there is no display to show a window on.
    bool noDisplay() const { return noDisplay_; }
    std::shared_ptr<ui::Window> makeWindow();
    // Whether the desktop's screen saver may blank the screen while the app is idle, and what
    // tells that sound is playing (which keeps the screen awake, as touches and animations do).
    void setScreenSaver(bool allowed, std::function<bool()> soundPlaying);
    // The event loop; returns the exit status once the application terminates.
    int run();

    // The signal another launch on the same documents sends the running copy to bring its
    // window to the front. Until a window is open the signal is ignored, never fatal; call this
    // before the copy can be found (before it takes the documents folder's lock).
    static constexpr int raiseSignal = SIGUSR1;
    static void ignoreRaiseSignal();

private:
    struct WindowDeleter {
        void operator()(SDL_Window* w) const;
    };
    struct RendererDeleter {
        void operator()(SDL_Renderer* r) const;
    };
    struct TextureDeleter {
        void operator()(SDL_Texture* t) const;
    };
    void present(ui::Window& window);
    // Without a renderer (no GPU): the frame's changes copied into the window's own surface.
    void presentIntoWindowSurface(const ui::Compositor& compositor);
    void signalFirstFrame();
    void handle(const SDL_Event& event);
    void resize();
    // Lets the screen saver run, or holds it off while the app is busy or the switch is off.
    void updateScreenSaver();
    // Full screen through SDL where a window manager runs; without one (a kiosk, a plain X
    // session) the window covers its display by itself.
    void setFullscreen(bool on);
    bool noWindowManager() const;
    foundation::Point fingerPoint(float x, float y) const;
    // Cancels the touches of fingers SDL no longer lists.
    void cancelLostFingers(double now);
    // A point of the SDL window (mouse coordinates) in the window's points.
    foundation::Point mousePoint(int x, int y) const;
    // The size in points of an SDL window of w x h.
    foundation::Size pointsForWindowSize(int w, int h) const;
    // The next event, waiting at most timeout milliseconds; false if none came (a block queued
    // by another thread also ends the wait).
    bool waitForEvent(SDL_Event& event, int timeout);

    DeviceProfile profile_;
    std::optional<double> requestedScale_;
    double scale_ = 1;
    // SDL window units per point (on X11 the scale, where a unit is a pixel), less when the
    // window was shrunk to fit its display, and the size it was opened at.
    double windowZoom_ = 1;
    // Pixels per window unit where the system scales windows itself (Wayland, macOS), else 1.
    double systemScale_ = 1;
    int openedWidth_ = 0, openedHeight_ = 0;
    // The smallest size in points the screens are laid out at.
    foundation::Size minimumPoints_;
    bool initialised_ = false;
    bool noDisplay_ = false;
    bool presentedOnce_ = false;
    std::unique_ptr<SDL_Window, WindowDeleter> sdlWindow_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    // The window surface last presented into, and its size: a new one needs the whole frame.
    const void* presentedSurface_ = nullptr;
    int presentedSurfaceWidth_ = 0, presentedSurfaceHeight_ = 0;
    std::shared_ptr<ui::Window> window_;
    // On an X display the loop waits on the display's connection and on a descriptor of its own
    // that other threads write to. SDL's own wake-up would have them send to the X server, and
    // one that finds the server gone would end the process under the main thread's feet.
    int displayConnection_ = -1;
    std::shared_ptr<int> wakeDescriptor_;
    bool screenSaverAllowed_ = true;
    std::function<bool()> soundPlaying_;
    // What was last asked of the screen saver: nothing yet, held off, or allowed.
    std::optional<bool> screenKeptAwake_;
    bool fullscreen_ = false;
    bool fullscreenWhenShown_ = false;
    // Where a window made full screen by hand goes back to.
    struct {
        int x = 0, y = 0, w = 0, h = 0;
    } restore_;
    bool mouseDown_ = false;
    // The fingers that are down, by touch id: their touch device and SDL finger.
    std::map<long long, std::pair<std::int64_t, std::int64_t>> fingers_;
    bool fullFrameNeeded_ = true;
};

} // namespace backend
