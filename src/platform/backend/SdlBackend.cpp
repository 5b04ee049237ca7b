#include "platform/backend/SdlBackend.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Log.hpp"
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

// SDL window units per point for a window of `size` points on the display the window opens on:
// 1 when it fits, less when it must shrink to fit.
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
    if (SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11)
        return info.info.x11.display;
    return nullptr;
}

// SDL loads the X library itself when it drives an X display; it is looked up, not linked.
void* x11Symbol(const char* name)
{
    void* x11 = dlopen("libX11.so.6", RTLD_LAZY | RTLD_NOLOAD);
    return x11 ? dlsym(x11, name) : nullptr;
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
    return true;
}

} // namespace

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
    dispatch::MainQueue::shared().setWakeUp({});
    ui::Application::shared().presentFrame = nullptr;
    if (displayWasLost) {
        // Taking the window down waits for the server's answers, which never come; the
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
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    initialised_ = true;
    Uint32 flags = SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
    if (fullscreen)
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    windowZoom_ = fullscreen ? 1 : fittingZoom(profile.size);
    openedWidth_ = std::max(1, static_cast<int>(std::lround(profile.size.width * windowZoom_)));
    openedHeight_ = std::max(1, static_cast<int>(std::lround(profile.size.height * windowZoom_)));
    // A shrunk frame is drawn smoothly rather than by dropping pixels.
    if (windowZoom_ < 1)
        SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    sdlWindow_.reset(SDL_CreateWindow("Paintpot", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, openedWidth_,
                                      openedHeight_, flags));
    if (!sdlWindow_) {
        if (error)
            *error = SDL_GetError();
        return false;
    }
    renderer_.reset(SDL_CreateRenderer(sdlWindow_.get(), -1, SDL_RENDERER_PRESENTVSYNC));
    // A renderer the user chose (SDL_RENDER_DRIVER) is kept as it is.
    if (renderer_ && !SDL_GetHint(SDL_HINT_RENDER_DRIVER) && rasterisesOnTheProcessor(renderer_.get())) {
        // The software renderer made below, as for a window without OpenGL, takes its place.
        renderer_.reset();
        foundation::log(
            "SdlBackend: OpenGL is drawn by the processor here; frames are shown with SDL's software renderer");
    }
    if (!renderer_)
        renderer_.reset(SDL_CreateRenderer(sdlWindow_.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!renderer_) {
        if (error)
            *error = SDL_GetError();
        return false;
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
    return true;
}

std::shared_ptr<ui::Window> SdlBackend::makeWindow()
{
    int w = 0, h = 0, pw = 0, ph = 0;
    SDL_GetWindowSize(sdlWindow_.get(), &w, &h);
    SDL_GetRendererOutputSize(renderer_.get(), &pw, &ph);
    scale_ = requestedScale_.value_or(w > 0 ? std::max(1.0, std::round(double(pw) / w)) : 1.0);
    foundation::Size points = pointsForWindowSize(w, h);
    window_ = std::make_shared<ui::Window>(foundation::Rect(0, 0, points.width, points.height), scale_);
    ui::TraitCollection traits = window_->windowTraits();
    traits.userInterfaceIdiom = profile_.idiom;
    window_->setTraits(traits);
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     window_->compositor().pixelWidth(), window_->compositor().pixelHeight()));
    // Five full-screen blocks: the two resampled images (lines and colours) of an open
    // picture, a fade's group, and the stroke and its mask drawn apart while the brush paints.
    ui::SurfacePool::shared().reserve(std::size_t(4) * std::size_t(window_->compositor().pixelWidth())
                                          * std::size_t(window_->compositor().pixelHeight()),
                                      5);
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
    texture_.reset(SDL_CreateTexture(renderer_.get(), SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                     window_->compositor().pixelWidth(), window_->compositor().pixelHeight()));
    fullFrameNeeded_ = true;
}

void SdlBackend::present(ui::Window& window)
{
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
    return {w / windowZoom_, h / windowZoom_};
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
            app.resignActive();
            break;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            app.enterForeground();
            app.becomeActive();
            break;
        case SDL_WINDOWEVENT_MINIMIZED:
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
        long long id = static_cast<long long>(e.tfinger.fingerId) ^ (static_cast<long long>(e.tfinger.touchId) << 20);
        id &= 0x3FFFFFFFFFFFFFFFLL;
        std::vector<ui::TouchInput> t{{id, fingerPoint(e.tfinger.x, e.tfinger.y)}};
        if (e.type == SDL_FINGERDOWN)
            window_->touchesBegan(t, now);
        else if (e.type == SDL_FINGERMOTION)
            window_->touchesMoved(t, now);
        else
            window_->touchesEnded(t, now);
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
            bool full = SDL_GetWindowFlags(sdlWindow_.get()) & SDL_WINDOW_FULLSCREEN_DESKTOP;
            SDL_SetWindowFullscreen(sdlWindow_.get(), full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
            resize();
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
    while (!app.isTerminating()) {
        if (displayWasLost) {
            foundation::log("SdlBackend: the display went away; quitting");
            app.terminate();
            break;
        }
        bool painted = app.runOnce();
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
