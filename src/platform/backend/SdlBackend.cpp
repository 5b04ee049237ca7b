#include "platform/backend/SdlBackend.hpp"

#include "platform/backend/DesktopScale.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/graphics/Image.hpp"
#include "platform/ui/layers/Animator.hpp"
#include "platform/ui/layers/Compositor.hpp"
#include "platform/ui/layers/SurfacePool.hpp"
#include "platform/ui/views/Application.hpp"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <poll.h>
#include <string>
#include <sys/eventfd.h>
#include <unistd.h>
#include <vector>

namespace backend {

namespace {
// The mouse is a touch of its own, apart from every finger id.
constexpr long long mouseTouch = -1;
// Room kept above and below a window that has to be shrunk to fit, for its title bar.
constexpr int titleBarRoom = 32;

// The factor a window of `size` window units must shrink by to fit the display it opens on: 1
// when it fits.
double fittingZoom(foundation::Size size)
{
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) != 0 || usable.w <= 0 || usable.h <= titleBarRoom)
        return 1;
    return std::min({1.0, usable.w / size.width, (usable.h - titleBarRoom) / size.height});
}

// True when the renderer draws with OpenGL that the processor rasterises (Mesa's llvmpipe or
// softpipe: a display without a GPU, such as Xvfb, a virtual machine or a remote desktop). Its
// full-window copy then runs on rasteriser threads that compete with ours, and SDL's own
// software renderer presents the same frame in less time.
bool rasterisesOnTheProcessor(SDL_Renderer* renderer)
{
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer, &info) != 0 || !info.name || std::strncmp(info.name, "opengl", 6) != 0)
        return false;
    using GetString = const unsigned char* (*)(unsigned int);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    constexpr unsigned int glRenderer = 0x1F01;
    const unsigned char* name = getString ? getString(glRenderer) : nullptr;
    if (!name)
        return false;
    const std::string description(reinterpret_cast<const char*>(name));
    for (const char* software : {"llvmpipe", "softpipe", "Software Rasterizer"})
        if (description.find(software) != std::string::npos)
            return true;
    return false;
}

// A hang-up (the terminal or session that started us went away) ends the app as SIGTERM does:
// SDL turns SIGTERM into a quit event, and quitting saves the open picture.
void forwardHangUp(int)
{
    kill(getpid(), SIGTERM);
}

// Set by the X library's handler when the connection to the display is found lost. The main
// loop then quits, and quitting saves the open picture.
std::atomic<bool> displayWasLost{false};

int noteLostDisplay(void*)
{
    displayWasLost = true;
    return 0;
}

// Set when another client destroyed our window (a window manager, a tool, a session ending):
// the main loop then quits as closing the window does, which saves the open picture.
std::atomic<bool> windowWasDestroyed{false};
std::atomic<unsigned long> ourWindow{0};

// Set by the raise signal; the main loop, woken through `raiseWake`, then brings the window
// to the front.
std::atomic<bool> raiseRequested{false};
std::atomic<int> raiseWake{-1};

void noteRaiseRequest(int)
{
    raiseRequested = true;
    if (int fd = raiseWake; fd >= 0) {
        const std::uint64_t one = 1;
        (void)!write(fd, &one, sizeof one);
    }
}

void listenForRaiseRequests()
{
    struct sigaction action {};
    action.sa_handler = noteRaiseRequest;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SdlBackend::raiseSignal, &action, nullptr);
}

// The leading fields of the X library's XErrorEvent, which is a plain C struct.
struct XErrorFields {
    int type;
    void* display;
    unsigned long resourceid;
    unsigned long serial;
    unsigned char error_code;
    unsigned char request_code;
    unsigned char minor_code;
};

// The X library's own handler for a failed request prints it and ends the process with exit(1),
// in the middle of whatever made the request and without saving. A request that failed because
// our window is gone ends the app as closing the window would; any other failure is logged
// once and ignored (SDL installs handlers of its own around the calls that may fail on purpose).
int noteFailedRequest(void*, void* event)
{
    constexpr unsigned char badWindow = 3, badDrawable = 9;
    const auto* error = static_cast<const XErrorFields*>(event);
    const unsigned long window = ourWindow;
    if ((error->error_code == badWindow || error->error_code == badDrawable) && window != 0
        && error->resourceid == window) {
        windowWasDestroyed = true;
        return 0;
    }
    static std::atomic<bool> told{false};
    if (!told.exchange(true))
        std::fprintf(stderr, "SdlBackend: an X request failed (error %u, request %u); going on\n",
                     unsigned(error->error_code), unsigned(error->request_code));
    return 0;
}

// After the handler above the X library would end the process itself with exit(), in the
// middle of whatever called it: the program's destructors would run while other threads still
// use what they destroy, and the open picture would not be saved. Instead the failing call
// returns, every later call on the dead connection does nothing, and the app ends as a quit
// does.
void keepRunningWithoutDisplay(void*, void*)
{
}

// An X library without a replaceable exit (before 1.7) ends the process after the handler:
// the picture is saved there, on the main thread, as a quit would. Nothing in saving needs
// the display.
int saveBeforeTheXLibraryExits(void*)
{
    if (dispatch::MainQueue::isMainThread())
        ui::Application::shared().terminate();
    return 0;
}

// The X library's connection behind an SDL window on an X display, else null.
void* x11Display(SDL_Window* window)
{
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
        ourWindow = static_cast<unsigned long>(info.info.x11.window);
        return info.info.x11.display;
    }
    return nullptr;
}

// SDL loads the X library itself when it drives an X display; it is looked up, not linked.
void* x11Symbol(const char* name)
{
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return x11 ? dlsym(x11, name) : nullptr;
}

// What the X display says of the desktop's scale: its Xft.dpi resource (the root window's
// RESOURCE_MANAGER, as xrdb sets it), else the dots per inch of its screen's size in pixels
// and millimetres (Xvfb -dpi sets those). Read through a connection of its own, before SDL's
// window exists.
std::optional<double> x11Scale()
{
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    using Resources = char* (*)(void*);
    using ScreenNumber = int (*)(void*);
    using Measure = int (*)(void*, int);
    auto open = reinterpret_cast<Open>(x11Symbol("XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<Close>(x11Symbol("XCloseDisplay"));
    auto resources = reinterpret_cast<Resources>(x11Symbol("XResourceManagerString"));
    auto defaultScreen = reinterpret_cast<ScreenNumber>(x11Symbol("XDefaultScreen"));
    auto widthPixels = reinterpret_cast<Measure>(x11Symbol("XDisplayWidth"));
    auto widthMillimetres = reinterpret_cast<Measure>(x11Symbol("XDisplayWidthMM"));
    if (!open || !closeDisplay || !resources || !defaultScreen || !widthPixels || !widthMillimetres)
        return std::nullopt;
    void* display = open(nullptr);
    if (!display)
        return std::nullopt;
    const char* text = resources(display);
    std::optional<double> scale = DesktopScale::fromResources(text ? text : "");
    const int screen = defaultScreen(display);
    if (const int mm = widthMillimetres(display, screen); !scale && mm > 0)
        scale = DesktopScale::fromDpi(widthPixels(display, screen) * 25.4 / mm);
    closeDisplay(display);
    return scale;
}

// The scale the desktop asks for, when it says: GDK_SCALE, else on X11 the display's own
// settings, else the display's dots per inch as SDL reads them.
std::optional<double> desktopScale()
{
    if (auto scale = DesktopScale::fromGdkScale(std::getenv("GDK_SCALE")))
        return scale;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return std::nullopt;
    if (auto scale = x11Scale())
        return scale;
    float dpi = 0;
    if (SDL_GetDisplayDPI(0, nullptr, &dpi, nullptr) == 0)
        return DesktopScale::fromDpi(dpi);
    return std::nullopt;
}

// The bundle's icon on the window (the title bar, the task switcher, the dock), in straight
// colour as SDL wants it: the decoded picture is premultiplied.
void showBundleIcon(SDL_Window* window)
{
    const auto path = foundation::Bundle::main().pathForResource("icon", "png");
    graphics::ImagePtr icon = path ? graphics::Image::fromFile(*path, 1024 * 1024) : nullptr;
    if (!icon)
        return;
    std::vector<std::uint32_t> pixels(icon->pixels());
    for (std::uint32_t& p : pixels) {
        const std::uint32_t a = p >> 24;
        if (a == 0 || a == 255)
            continue;
        auto straight = [a](std::uint32_t c) { return std::min<std::uint32_t>(255, (c * 255 + a / 2) / a); };
        p = (a << 24) | (straight((p >> 16) & 0xFF) << 16) | (straight((p >> 8) & 0xFF) << 8) | straight(p & 0xFF);
    }
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), icon->pixelWidth(), icon->pixelHeight(),
                                                              32, icon->pixelWidth() * 4, SDL_PIXELFORMAT_ARGB8888);
    if (!surface)
        return;
    SDL_SetWindowIcon(window, surface);
    SDL_FreeSurface(surface);
}

// True when a window manager runs on the X display: it names its window in the root window's
// _NET_SUPPORTING_WM_CHECK. Without one, nobody acts on a request for full screen.
bool x11HasWindowManager(void* display)
{
    using InternAtom = unsigned long (*)(void*, const char*, int);
    using RootWindow = unsigned long (*)(void*);
    using GetProperty = int (*)(void*, unsigned long, unsigned long, long, long, int, unsigned long, unsigned long*,
                                int*, unsigned long*, unsigned long*, unsigned char**);
    using Free = int (*)(void*);
    auto internAtom = reinterpret_cast<InternAtom>(x11Symbol("XInternAtom"));
    auto rootWindow = reinterpret_cast<RootWindow>(x11Symbol("XDefaultRootWindow"));
    auto getProperty = reinterpret_cast<GetProperty>(x11Symbol("XGetWindowProperty"));
    auto xFree = reinterpret_cast<Free>(x11Symbol("XFree"));
    if (!display || !internAtom || !rootWindow || !getProperty || !xFree)
        return true;
    const unsigned long check = internAtom(display, "_NET_SUPPORTING_WM_CHECK", 1);
    if (check == 0)
        return false;
    constexpr unsigned long anyPropertyType = 0;
    unsigned long type = 0, items = 0, after = 0;
    int format = 0;
    unsigned char* data = nullptr;
    const int status = getProperty(display, rootWindow(display), check, 0, 1, 0, anyPropertyType, &type, &format,
                                   &items, &after, &data);
    if (data)
        xFree(data);
    return status == 0 && items > 0;
}

// Installs the handlers for a lost display; true when losing it leaves the process running.
bool saveOnHangUpAndLostDisplay(void* display)
{
    struct sigaction action {};
    action.sa_handler = forwardHangUp;
    sigemptyset(&action.sa_mask);
    sigaction(SIGHUP, &action, nullptr);
    using Handler = int (*)(void*);
    using ExitHandler = void (*)(void*, void*);
    auto setHandler = reinterpret_cast<Handler (*)(Handler)>(x11Symbol("XSetIOErrorHandler"));
    auto setExitHandler = reinterpret_cast<void (*)(void*, ExitHandler, void*)>(x11Symbol("XSetIOErrorExitHandler"));
    if (!display || !setHandler)
        return false;
    if (!setExitHandler) {
        setHandler(saveBeforeTheXLibraryExits);
        return false;
    }
    setExitHandler(display, keepRunningWithoutDisplay, nullptr);
    setHandler(noteLostDisplay);
    using ErrorHandler = int (*)(void*, void*);
    if (auto setErrorHandler = reinterpret_cast<ErrorHandler (*)(ErrorHandler)>(x11Symbol("XSetErrorHandler")))
        setErrorHandler(noteFailedRequest);
    return true;
}

} // namespace

void SdlBackend::ignoreRaiseSignal()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    sigaction(raiseSignal, &action, nullptr);
}

void SdlBackend::WindowDeleter::operator()(SDL_Window* w) const
{
    SDL_DestroyWindow(w);
}

void SdlBackend::RendererDeleter::operator()(SDL_Renderer* r) const
{
    SDL_DestroyRenderer(r);
}

void SdlBackend::TextureDeleter::operator()(SDL_Texture* t) const
{
    SDL_DestroyTexture(t);
}

SdlBackend::SdlBackend() = default;

SdlBackend::~SdlBackend()
{
    ignoreRaiseSignal();
    raiseWake = -1;
    dispatch::MainQueue::shared().setWakeUp({});
    ui::Application::shared().presentFrame = nullptr;
    if (displayWasLost || windowWasDestroyed) {
        // Taking the window down waits for the server's answers, which never come (for a
        // window another program destroyed, the answer about it has already gone by); the
        // process is ending and the system takes everything back.
        (void)texture_.release();
        (void)renderer_.release();
        (void)sdlWindow_.release();
        return;
    }
    texture_.reset();
    renderer_.reset();
    sdlWindow_.reset();
    if (initialised_)
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

bool SdlBackend::open(const DeviceProfile& profile, std::optional<double> scale, bool fullscreen, std::string* error)
{
    profile_ = profile;
    requestedScale_ = scale;
    // Touch screens send both finger and synthetic mouse events; we want each only once.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // With no display to show a window on, SDL would pick its offscreen driver and the app
    // would run unseen until killed. A driver asked for by name (SDL_VIDEODRIVER) is used as it is.
    const char* requestedDriver = std::getenv("SDL_VIDEODRIVER");
    const bool driverRequested = requestedDriver && *requestedDriver;
    if (!driverRequested && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
        noDisplay_ = true;
        if (error)
            *error = "no display";
        return false;
    }
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    initialised_ = true;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driverRequested && driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
        noDisplay_ = true;
        if (error)
            *error = "no display";
        return false;
    }
    // Pixels per point: asked for, else what the desktop asks for. On X11 a window unit is a
    // pixel, so the window opens at points x scale units.
    const std::optional<double> wanted = requestedScale_ ? requestedScale_ : desktopScale();
    double unitsPerPoint = wanted.value_or(1);
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    // Without a window manager the window is made full screen by hand, once it exists.
    if (fullscreen && !noWindowManager()) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        fullscreen_ = true;
    }
    const double fit
        = fullscreen ? 1 : fittingZoom({profile.size.width * unitsPerPoint, profile.size.height * unitsPerPoint});
    windowZoom_ = unitsPerPoint * fit;
    openedWidth_ = std::max(1, static_cast<int>(std::lround(profile.size.width * windowZoom_)));
    openedHeight_ = std::max(1, static_cast<int>(std::lround(profile.size.height * windowZoom_)));
    sdlWindow_.reset(SDL_CreateWindow("Paintpot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, openedWidth_,
                                      openedHeight_, flags));
    if (!sdlWindow_) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    showBundleIcon(sdlWindow_.get());
    // Where the system scales windows itself (Wayland, macOS), a window unit is already
    // several pixels: the window is as many units smaller.
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(sdlWindow_.get(), &w, &h);
    SDL_GL_GetDrawableSize(sdlWindow_.get(), &pw, &ph);
    const double systemScale = w > 0 && pw > w ? double(pw) / w : 1;
    systemScale_ = systemScale;
    scale_ = wanted.value_or(std::max(1.0, std::round(systemScale)));
    if (systemScale > 1) {
        unitsPerPoint = scale_ / systemScale;
        windowZoom_ = unitsPerPoint * fit;
        openedWidth_ = std::max(1, static_cast<int>(std::lround(profile.size.width * windowZoom_)));
        openedHeight_ = std::max(1, static_cast<int>(std::lround(profile.size.height * windowZoom_)));
        if (!fullscreen)
            SDL_SetWindowSize(sdlWindow_.get(), openedWidth_, openedHeight_);
    }
    // A window is never made smaller than every screen can lay itself out in (a smaller
    // profile, given by --size, is its own minimum).
    const foundation::Size minimum{std::min(DeviceProfile::minimumSize.width, profile.size.width),
                                   std::min(DeviceProfile::minimumSize.height, profile.size.height)};
    minimumPoints_ = minimum;
    SDL_SetWindowMinimumSize(sdlWindow_.get(), std::max(1, static_cast<int>(std::lround(minimum.width * windowZoom_))),
                             std::max(1, static_cast<int>(std::lround(minimum.height * windowZoom_))));
    // A frame shown at another size than its own is drawn smoothly rather than by dropping pixels.
    if (fit < 1 || std::abs(scale_ - unitsPerPoint * systemScale) > 1e-9)
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Without a window manager, the window is made full screen once it is on the screen
    // (run's first turn): one not mapped yet stays where it was first put.
    fullscreenWhenShown_ = fullscreen && noWindowManager();
    renderer_.reset(SDL_CreateRenderer(sdlWindow_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    // A renderer the user chose (SDL_RENDER_DRIVER) is kept as it is.
    if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && rasterisesOnTheProcessor(renderer_.get())) {
        renderer_.reset();
        foundation::log("SdlBackend: OpenGL is drawn by the processor here; frames are copied into the window");
    }
    if (!renderer_) {
        // Without a GPU the frame is copied straight into the window's own pixels. SDL would
        // otherwise back that surface with a hidden OpenGL texture and pay for a second,
        // full-window copy through the processor's rasteriser on every present.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (!SDL_GetWindowSurface(sdlWindow_.get())) {
            if (error)
                *error = SDL_GetError();
            return false;
        }
    }
    void* display = x11Display(sdlWindow_.get());
    auto connectionNumber = reinterpret_cast<int (*)(void*)>(x11Symbol("XConnectionNumber"));
    const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (saveOnHangUpAndLostDisplay(display) && connectionNumber && wake >= 0) {
        displayConnection_ = connectionNumber(display);
        // Closed once the last copy of the wake-up is gone: a thread may still hold one.
        wakeDescriptor_ = std::shared_ptr<int>(new int(wake), [](int* fd) {
            close(*fd);
            delete fd;
        });
        dispatch::MainQueue::shared().setWakeUp([descriptor = wakeDescriptor_] {
            const std::uint64_t one = 1;
            (void)!write(*descriptor, &one, sizeof one);
        });
        raiseWake = wake;
        listenForRaiseRequests();
        return true;
    }
    if (wake >= 0)
        close(wake);
    const Uint32 wakeType = SDL_RegisterEvents(1);
    // Blocks added from other threads wake the loop so they run promptly.
    dispatch::MainQueue::shared().setWakeUp([wakeType] {
        SDL_Event e;
        std::memset(&e, 0, sizeof e);
        e.type = wakeType;
        SDL_PushEvent(&e);
    });
    // Without a wake-up descriptor the loop notices a raise request within its longest sleep.
    listenForRaiseRequests();
    return true;
}

std::shared_ptr<ui::Window> SdlBackend::makeWindow()
{
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow_.get(), &w, &h);
    foundation::Size points = pointsForWindowSize(w, h);
    // A window shrunk to fit its display shows fewer pixels than its points at the scale: the
    // frame is composed at the pixels it is shown at, instead of composed bigger and shrunk on
    // every present (at 3x in a window shrunk to a third, nine times the pixels).
    const double framePixelsPerPoint = windowZoom_ * systemScale_;
    std::optional<double> frameScale;
    if (std::abs(framePixelsPerPoint - scale_) > 1e-9)
        frameScale = framePixelsPerPoint;
    window_ = std::make_shared<ui::Window>(foundation::Rect(0, 0, points.width, points.height), scale_, frameScale);
    ui::TraitCollection traits = window_->windowTraits();
    traits.userInterfaceIdiom = profile_.idiom;
    window_->setTraits(traits);
    if (renderer_)
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         window_->compositor().pixelWidth(), window_->compositor().pixelHeight()));
    // Six full-screen blocks: the two resampled images (lines and colours) of an open
    // picture, a fade's group, the stroke and its mask drawn apart while the brush paints, and
    // a fill's cross-fade mixed from its two pictures.
    ui::SurfacePool::shared().reserve(std::size_t(4) * std::size_t(window_->compositor().pixelWidth())
                                          * std::size_t(window_->compositor().pixelHeight()),
                                      6);
    fullFrameNeeded_ = true;
    ui::Application::shared().presentFrame = [this](ui::Window& window) { present(window); };
    return window_;
}

void SdlBackend::resize()
{
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow_.get(), &w, &h);
    if (!window_ || w <= 0 || h <= 0)
        return;
    foundation::Size points = pointsForWindowSize(w, h);
    if (points == window_->bounds().size)
        return;
    window_->resize(points);
    if (renderer_)
        texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                         window_->compositor().pixelWidth(), window_->compositor().pixelHeight()));
    fullFrameNeeded_ = true;
}

void SdlBackend::present(ui::Window& window)
{
    if (!renderer_) {
        presentIntoWindowSurface(window.compositor());
        return;
    }
    if (!texture_)
        return;
    const ui::Compositor& c = window.compositor();
    const std::uint32_t* pixels = c.pixels();
    int pitch = c.pixelWidth() * 4;
    // The texture keeps the last frame, so only what changed is uploaded.
    if (fullFrameNeeded_) {
        SDL_UpdateTexture(texture_.get(), nullptr, pixels, pitch);
        fullFrameNeeded_ = false;
    } else {
        for (const foundation::Rect& r : c.lastDirtyRects()) {
            SDL_Rect rect{static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                          static_cast<int>(r.height())};
            SDL_UpdateTexture(texture_.get(), &rect, pixels + rect.y * c.pixelWidth() + rect.x, pitch);
        }
    }
    SDL_RenderClear(renderer_.get());
    SDL_RenderCopy(renderer_.get(), texture_.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer_.get());
    if (!presentedOnce_) {
        presentedOnce_ = true;
        signalFirstFrame();
    }
}

void SdlBackend::presentIntoWindowSurface(const ui::Compositor& c)
{
    // A resize or a change of full screen invalidates the window's surface; SDL makes a new one
    // here, and the new one holds nothing of the last frame.
    SDL_Surface* target = SDL_GetWindowSurface(sdlWindow_.get());
    if (!target || !c.pixels())
        return;
    if (target != presentedSurface_ || target->w != presentedSurfaceWidth_ || target->h != presentedSurfaceHeight_) {
        presentedSurface_ = target;
        presentedSurfaceWidth_ = target->w;
        presentedSurfaceHeight_ = target->h;
        fullFrameNeeded_ = true;
    }
    const int width = c.pixelWidth(), height = c.pixelHeight();
    // Our frames are 0xAARRGGBB words; a window surface of the same layout (with or without its
    // alpha) takes them row by row, any other is converted by SDL.
    const Uint32 format = target->format->format;
    const bool sameLayout = format == SDL_PIXELFORMAT_ARGB8888 || format == SDL_PIXELFORMAT_RGB888;
    SDL_Surface* source
        = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(c.pixels()), width, height, 32, width * 4,
                                             sameLayout ? format : Uint32(SDL_PIXELFORMAT_ARGB8888));
    if (!source)
        return;
    // Our frames are opaque: copied, never blended.
    SDL_SetSurfaceBlendMode(source, SDL_BLENDMODE_NONE);
    if (target->w != width || target->h != height) {
        // The window is shown at another size than the frame's (it was shrunk to fit its
        // display, or is between a resize and its next layout): the whole frame is resampled
        // smoothly to fill it.
        SDL_Rect whole{0, 0, target->w, target->h};
        if (!sameLayout || SDL_SoftStretchLinear(source, nullptr, target, &whole) != 0)
            SDL_BlitScaled(source, nullptr, target, &whole);
        SDL_UpdateWindowSurface(sdlWindow_.get());
        fullFrameNeeded_ = false;
    } else if (fullFrameNeeded_) {
        SDL_BlitSurface(source, nullptr, target, nullptr);
        SDL_UpdateWindowSurface(sdlWindow_.get());
        fullFrameNeeded_ = false;
    } else {
        // The window keeps the last frame, so only what changed is copied and shown.
        std::vector<SDL_Rect> rects;
        rects.reserve(c.lastDirtyRects().size());
        const SDL_Rect bounds{0, 0, width, height};
        for (const foundation::Rect& r : c.lastDirtyRects()) {
            const SDL_Rect wanted{static_cast<int>(r.x()), static_cast<int>(r.y()), static_cast<int>(r.width()),
                                  static_cast<int>(r.height())};
            SDL_Rect rect;
            if (!SDL_IntersectRect(&wanted, &bounds, &rect))
                continue;
            SDL_Rect destination = rect;
            SDL_BlitSurface(source, &rect, target, &destination);
            rects.push_back(rect);
        }
        if (!rects.empty())
            SDL_UpdateWindowSurfaceRects(sdlWindow_.get(), rects.data(), static_cast<int>(rects.size()));
    }
    SDL_FreeSurface(source);
    if (!presentedOnce_) {
        presentedOnce_ = true;
        signalFirstFrame();
    }
}

void SdlBackend::signalFirstFrame()
{
    // PAINTPOT_FIRST_FRAME_FD=N: one byte is written to descriptor N once the first frame is on
    // screen, so a launcher can time the start-up from exec to a visible window. Measurement
    // only; off by default.
    const char* text = std::getenv("PAINTPOT_FIRST_FRAME_FD");
    if (!text || !*text)
        return;
    char* end = nullptr;
    const long fd = std::strtol(text, &end, 10);
    if (*end != '\0' || fd < 3 || fd > 1023)
        return;
    (void)!write(static_cast<int>(fd), "1", 1);
    close(static_cast<int>(fd));
}

void SdlBackend::setScreenSaver(bool allowed, std::function<bool()> soundPlaying)
{
    screenSaverAllowed_ = allowed;
    soundPlaying_ = std::move(soundPlaying);
}

void SdlBackend::updateScreenSaver()
{
    // Held off while a finger is down, an animation runs or sound plays; the desktop's own idle
    // time then decides when to blank.
    const bool awake = !screenSaverAllowed_ || (window_ && window_->hasTouches())
        || ui::Animator::shared().isAnimating() || (soundPlaying_ && soundPlaying_());
    if (screenKeptAwake_ == awake)
        return;
    screenKeptAwake_ = awake;
    if (awake)
        SDL_DisableScreenSaver();
    else
        SDL_EnableScreenSaver();
}

bool SdlBackend::noWindowManager() const
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0)
        return false;
    // A connection of its own before the window exists; the window's afterwards.
    if (sdlWindow_)
        return !x11HasWindowManager(x11Display(sdlWindow_.get()));
    using Open = void* (*)(const char*);
    using Close = int (*)(void*);
    auto open = reinterpret_cast<Open>(x11Symbol("XOpenDisplay"));
    auto closeDisplay = reinterpret_cast<Close>(x11Symbol("XCloseDisplay"));
    void* display = open ? open(nullptr) : nullptr;
    if (!display)
        return false;
    const bool none = !x11HasWindowManager(display);
    closeDisplay(display);
    return none;
}

void SdlBackend::setFullscreen(bool on)
{
    SDL_Window* w = sdlWindow_.get();
    if (!noWindowManager()) {
        SDL_SetWindowFullscreen(w, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
        fullscreen_ = on;
        return;
    }
    // Nobody would act on SDL's request: the window covers its display itself, and goes back
    // to where it was. A window without a manager has no frame to take off.
    if (on && !fullscreen_) {
        SDL_GetWindowPosition(w, &restore_.x, &restore_.y);
        SDL_GetWindowSize(w, &restore_.w, &restore_.h);
        SDL_Rect display;
        if (SDL_GetDisplayBounds(std::max(0, SDL_GetWindowDisplayIndex(w)), &display) != 0)
            return;
        SDL_SetWindowPosition(w, display.x, display.y);
        SDL_SetWindowSize(w, display.w, display.h);
    } else if (!on && fullscreen_) {
        SDL_SetWindowSize(w, restore_.w, restore_.h);
        SDL_SetWindowPosition(w, restore_.x, restore_.y);
    }
    fullscreen_ = on;
}

void SdlBackend::cancelLostFingers(double now)
{
    // A finger SDL no longer lists was lifted or taken by the system without an event saying
    // so (a compositor that takes over a touch sends no finger-up): it is cancelled.
    std::vector<long long> lost;
    for (auto it = fingers_.begin(); it != fingers_.end();) {
        const auto [device, finger] = it->second;
        bool listed = false;
        for (int i = 0, count = SDL_GetNumTouchFingers(device); i < count && !listed; ++i) {
            const SDL_Finger* f = SDL_GetTouchFinger(device, i);
            listed = f && f->id == finger;
        }
        if (listed) {
            ++it;
            continue;
        }
        lost.push_back(it->first);
        it = fingers_.erase(it);
    }
    window_->cancelTouches(lost, now);
}

foundation::Point SdlBackend::fingerPoint(float x, float y) const
{
    return {x * window_->bounds().width(), y * window_->bounds().height()};
}

foundation::Point SdlBackend::mousePoint(int x, int y) const
{
    int w = 0, h = 0;
    SDL_GetWindowSize(sdlWindow_.get(), &w, &h);
    if (w <= 0 || h <= 0)
        return {double(x), double(y)};
    return {x * window_->bounds().width() / w, y * window_->bounds().height() / h};
}

foundation::Size SdlBackend::pointsForWindowSize(int w, int h) const
{
    // The window as it opened is exactly the profile's size, whatever rounding made of it.
    if (w == openedWidth_ && h == openedHeight_)
        return profile_.size;
    // A window made smaller than its minimum anyway (a window manager that lets a program's
    // own resize through, or none at all) shows the screens laid out at the minimum, shrunk.
    return {std::max(w / windowZoom_, minimumPoints_.width), std::max(h / windowZoom_, minimumPoints_.height)};
}

void SdlBackend::handle(const SDL_Event& e)
{
    auto& app = ui::Application::shared();
    double now = dispatch::Clock::now();
    switch (e.type) {
    case SDL_QUIT:
        app.terminate();
        break;
    case SDL_DROPFILE:
        if (e.drop.file) {
            const std::string path = e.drop.file;
            SDL_free(e.drop.file);
            app.openFile(path);
        }
        break;
    case SDL_APP_WILLENTERBACKGROUND:
        app.resignActive();
        break;
    case SDL_APP_DIDENTERBACKGROUND:
        app.enterBackground();
        break;
    case SDL_APP_WILLENTERFOREGROUND:
        app.enterForeground();
        break;
    case SDL_APP_DIDENTERFOREGROUND:
        app.becomeActive();
        break;
    case SDL_WINDOWEVENT:
        switch (e.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST:
        case SDL_WINDOWEVENT_HIDDEN:
            // Resigning cancels the touches that are down; the mouse's ends with them.
            mouseDown_ = false;
            fingers_.clear();
            app.resignActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            app.enterForeground();
            app.becomeActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
            mouseDown_ = false;
            fingers_.clear();
            app.enterBackground();
            break;
        case SDL_WINDOWEVENT_RESTORED:
            app.enterForeground();
            app.becomeActive();
            fullFrameNeeded_ = true;
            break;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            resize();
            break;
        case SDL_WINDOWEVENT_EXPOSED:
            fullFrameNeeded_ = true;
            present(*window_);
            break;
        case SDL_WINDOWEVENT_CLOSE:
            app.terminate();
            break;
        default:
            break;
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
        // Only a touch screen gives touches: a touchpad's fingers come as the mouse and its wheel.
        if (SDL_GetTouchDeviceType(e.tfinger.touchId) != SDL_TOUCH_DEVICE_DIRECT)
            break;
        cancelLostFingers(now);
        long long id = static_cast<long long>(e.tfinger.fingerId) ^ (static_cast<long long>(e.tfinger.touchId) << 20);
        id &= 0x3FFFFFFFFFFFFFFFLL;
        std::vector<ui::TouchInput> t{{id, fingerPoint(e.tfinger.x, e.tfinger.y)}};
        if (e.type == SDL_FINGERDOWN) {
            fingers_[id] = {e.tfinger.touchId, e.tfinger.fingerId};
            window_->touchesBegan(t, now);
        } else if (e.type == SDL_FINGERMOTION) {
            window_->touchesMoved(t, now);
        } else {
            fingers_.erase(id);
            window_->touchesEnded(t, now);
        }
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            mouseDown_ = true;
            window_->touchesBegan({{mouseTouch, mousePoint(e.button.x, e.button.y)}}, now);
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID && mouseDown_)
            window_->touchesMoved({{mouseTouch, mousePoint(e.motion.x, e.motion.y)}}, now);
        break;
    case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
            mouseDown_ = false;
            window_->touchesEnded({{mouseTouch, mousePoint(e.button.x, e.button.y)}}, now);
        }
        break;
    case SDL_MOUSEWHEEL: {
        int mx = 0, my = 0;
        SDL_GetMouseState(&mx, &my);
        float right = e.wheel.preciseX, up = e.wheel.preciseY;
        if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) {
            right = -right;
            up = -up;
        }
        window_->handleScroll(ui::ScrollEvent::wheel(mousePoint(mx, my), right, -up, SDL_GetModState() & KMOD_CTRL));
        break;
    }
    case SDL_KEYDOWN: {
        SDL_Keycode sym = e.key.keysym.sym;
        if (sym == SDLK_F11) {
            // The screens are laid out again when the window's new size arrives.
            setFullscreen(!fullscreen_);
            break;
        }
        // Holding Escape goes back once, not through every screen behind.
        if (e.key.repeat && sym == SDLK_ESCAPE)
            break;
        ui::KeyEvent key;
        key.name = SDL_GetKeyName(sym);
        std::transform(key.name.begin(), key.name.end(), key.name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        SDL_Keymod mod = static_cast<SDL_Keymod>(e.key.keysym.mod);
        key.ctrl = mod & KMOD_CTRL;
        key.shift = mod & KMOD_SHIFT;
        key.alt = mod & KMOD_ALT;
        window_->handleKey(key);
        break;
    }
    default:
        break;
    }
}

bool SdlBackend::waitForEvent(SDL_Event& event, int timeout)
{
    if (displayConnection_ < 0)
        return SDL_WaitEventTimeout(&event, timeout);
    // Only this thread talks to the X server: SDL reads what the connection holds when polled.
    if (SDL_PollEvent(&event))
        return true;
    pollfd sources[2] = {{displayConnection_, POLLIN, 0}, {*wakeDescriptor_, POLLIN, 0}};
    if (poll(sources, 2, timeout) > 0 && (sources[1].revents & POLLIN)) {
        std::uint64_t count;
        (void)!read(*wakeDescriptor_, &count, sizeof count);
    }
    return SDL_PollEvent(&event);
}

int SdlBackend::run()
{
    auto& app = ui::Application::shared();
    // PAINTPOT_FRAME_TIMES=FILE records how long the main thread was busy in each turn of the
    // loop that painted a frame or took a millisecond or more (events, main-queue blocks,
    // animations, layout, composition and upload), one line per turn: the milliseconds, then
    // the wall-clock time in seconds when the turn ended, so turns can be matched to what a
    // tester did. Written when the loop ends. A turn that paints nothing can still hold up the next frame, so it
    // counts too. Measurement only; off by default.
    const char* frameLog = std::getenv("PAINTPOT_FRAME_TIMES");
    std::vector<std::pair<double, double>> frameTimes;
    auto busyFrom = std::chrono::steady_clock::now();
    if (fullscreenWhenShown_) {
        SDL_PumpEvents();
        setFullscreen(true);
    }
    while (!app.isTerminating()) {
        if (displayWasLost) {
            foundation::log("SdlBackend: the display went away; quitting");
            app.terminate();
            break;
        }
        if (raiseRequested.exchange(false) && sdlWindow_) {
            // Another launch on the same documents: the child wants this window.
            SDL_RestoreWindow(sdlWindow_.get());
            SDL_RaiseWindow(sdlWindow_.get());
            foundation::log("SdlBackend: brought the window to the front for another launch");
        }
        if (windowWasDestroyed) {
            foundation::log("SdlBackend: the window was destroyed by another program; quitting");
            app.terminate();
            break;
        }
        bool painted = app.runOnce();
        updateScreenSaver();
        if (frameLog) {
            auto now = std::chrono::steady_clock::now();
            const double busy = std::chrono::duration<double, std::milli>(now - busyFrom).count();
            if (painted || busy >= 1) {
                const double wall
                    = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
                frameTimes.emplace_back(busy, wall);
            }
        }
        // Animations want the next frame soon; otherwise sleep until the next timed block or
        // an event (blocks from other threads push one).
        int timeout = 1000;
        if (app.hasWorkNow()) {
            timeout = 8;
        } else if (auto due = app.nextWakeTime()) {
            timeout = std::clamp(static_cast<int>(std::ceil((*due - dispatch::Clock::now()) * 1000)), 0, 1000);
        }
        SDL_Event event;
        bool woke = waitForEvent(event, timeout);
        busyFrom = std::chrono::steady_clock::now();
        if (woke) {
            handle(event);
            while (!app.isTerminating() && SDL_PollEvent(&event))
                handle(event);
        }
    }
    if (frameLog) {
        if (FILE* out = std::fopen(frameLog, "w")) {
            for (auto [ms, wall] : frameTimes)
                std::fprintf(out, "%.3f %.3f\n", ms, wall);
            std::fclose(out);
        }
    }
    return displayWasLost ? 1 : 0;
}

} // namespace backend
