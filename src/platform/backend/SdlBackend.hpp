#pragma once
// Runs the application in a real window through SDL: the composed frame is shown through a
// streaming texture, finger events are touches, the mouse is one touch, the wheel scrolls and
// Ctrl+wheel zooms, keys go to the window's key handlers (F11 toggles full screen), focus and
// minimising map to the application's lifecycle, and closing the window terminates.
//
// A window keeps the profile's size in points. When that is larger than the display it opens
// on (a phone's 844 points on an 800-pixel screen), the window opens smaller, with the same
// proportions, and shows the whole frame shrunk: the app's layout stays that of the device, and
// the mouse's window coordinates are mapped back to points.

#include "platform/backend/DeviceProfile.hpp"
#include "platform/ui/views/Window.hpp"

#include <cstdint>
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
    std::shared_ptr<ui::Window> makeWindow();
    // The event loop; returns the exit status once the application terminates.
    int run();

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
    void signalFirstFrame();
    void handle(const SDL_Event& event);
    void resize();
    foundation::Point fingerPoint(float x, float y) const;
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
    // SDL window units per point, below 1 when the window was shrunk to fit its display, and the
    // size it was opened at.
    double windowZoom_ = 1;
    int openedWidth_ = 0, openedHeight_ = 0;
    bool initialised_ = false;
    bool presentedOnce_ = false;
    std::unique_ptr<SDL_Window, WindowDeleter> sdlWindow_;
    std::unique_ptr<SDL_Renderer, RendererDeleter> renderer_;
    std::unique_ptr<SDL_Texture, TextureDeleter> texture_;
    std::shared_ptr<ui::Window> window_;
    // On an X display the loop waits on the display's connection and on a descriptor of its own
    // that other threads write to. SDL's own wake-up would have them send to the X server, and
    // one that finds the server gone would end the process under the main thread's feet.
    int displayConnection_ = -1;
    std::shared_ptr<int> wakeDescriptor_;
    bool mouseDown_ = false;
    bool fullFrameNeeded_ = true;
};

} // namespace backend
