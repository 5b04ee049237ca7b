// Program entry: reads the command line, sets the switches and folders for this run, and
// starts the application loop with AppDelegate, in a window or headless.

#include "app/AppDelegate.hpp"
#include "app/CommandLine.hpp"
#include "app/ScriptDriver.hpp"
#include "content/DataManager.hpp"
#include "content/PageMoves.hpp"
#include "content/PictureImporter.hpp"
#include "picker/ColourPickerDemoView.hpp"
#include "platform/backend/HeadlessBackend.hpp"
#include "platform/backend/SdlBackend.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/InstanceLock.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/Memory.hpp"
#include "platform/foundation/SnapshotFolder.hpp"
#include "platform/foundation/Translation.hpp"
#include "platform/media/AudioPlayer.hpp"
#include "platform/media/AudioSession.hpp"
#include "platform/ui/controllers/ViewController.hpp"
#include "platform/ui/interface/Storyboard.hpp"
#include "platform/ui/views/Application.hpp"
#include "screens/colouring/ColouringClasses.hpp"
#include "screens/colouring/ColouringLaunch.hpp"
#include "screens/gallery/GalleryClasses.hpp"
#include "settings/SettingsManager.hpp"
#include "sound/SoundManager.hpp"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

using app::AppDelegate;
using app::CommandLine;
using app::ScriptDriver;
using colouring::registerColouringClasses;

namespace {

// The short tour that scripts/run shows when there is no display: the gallery, the first
// picture opened, a fill of the background near the picture's left edge, and the gallery
// again with its thumbnail.
std::string demoScript(const std::string& folder)
{
    return "wait 0.5\n"
           "screenshot "
        + folder
        + "/01-gallery.png\n"
          "dump "
        + folder
        + "/01-gallery.json\n"
          "tap thumb.0\n"
          "settle\n"
          "screenshot "
        + folder
        + "/02-picture.png\n"
          "tap fill\n"
          "tap-picture 60 900\n"
          "settle\n"
          "screenshot "
        + folder
        + "/03-filled.png\n"
          "tap back\n"
          "settle\n"
          "screenshot "
        + folder
        + "/04-gallery-again.png\n"
          "quit\n";
}

void applySwitches(const CommandLine& cl)
{
    if (cl.bundle)
        foundation::Bundle::setMainPath(*cl.bundle);
    if (cl.documents)
        foundation::FileSystem::setDocumentsDirectory(*cl.documents);
    if (cl.temp)
        foundation::FileSystem::setTemporaryDirectory(*cl.temp);
    auto& settings = settings::SettingsManager::shared();
    if (cl.soundEffects)
        settings.soundEffects = *cl.soundEffects;
    if (cl.smartBorders)
        settings.smartBorders = *cl.smartBorders;
    if (cl.undoSwipe)
        settings.undoSwipe = *cl.undoSwipe;
    if (cl.mute)
        media::AudioSession::setMuted(true);
}

// A save killed half-way leaves its temporary files beside the artwork: complete ones newer
// than their files are put in place, the rest removed; only files of that exact pattern are
// touched, never anything else of the folder. Only the copy holding the folder's lock does this.
void recoverInterruptedSaves()
{
    const std::string documents = foundation::FileSystem::documentsDirectory();
    auto recovery = content::DataManager::recoverInterruptedSaves(documents);
    if (recovery.kept > 0)
        foundation::log("Completed " + std::to_string(recovery.kept) + " interrupted saves in " + documents);
    if (recovery.removed > 0)
        foundation::log("Removed " + std::to_string(recovery.removed) + " unfinished files of interrupted saves from "
                        + documents);
}

// Saved work is named by its page's place in the book: when this book moved pages since the
// documents folder was last used, each page's work is moved to its new place (or set aside when
// the page left the book) before anything reads it. Only the copy holding the folder's lock
// does this.
void movePagesSavedWork()
{
    const std::string documents = foundation::FileSystem::documentsDirectory();
    auto outcome = content::PageMoves::apply(documents, content::PageMoves::fromBundle());
    if (outcome.moved > 0 || outcome.setAside > 0)
        foundation::log("Moved " + std::to_string(outcome.moved) + " saved files to their pages' new places and set "
                        + std::to_string(outcome.setAside) + " aside in " + documents + "/"
                        + content::PageMoves::setAsideFolderName);
}

// The screens of the main storyboard (the first screen with the gallery above it), or the
// colour panel alone for --demo colour-picker.
void showFirstScreen(const CommandLine& cl, ui::Window& window)
{
    // The gallery's cells load their thumbnails as the screens are built, and a picture's files
    // are named by the density of its line art, so the screen's scale must be known first.
    foundation::Screen::setMainScale(window.scale());
    if (cl.demo) {
        window.setRootView(picker::makeColourPickerDemo());
        return;
    }
    // Every screen's classes, before any storyboard is read: the gallery segues to the colouring screen.
    gallery::registerGalleryClasses();
    registerColouringClasses();
    ui::ViewController::setRootViewController(window,
                                              ui::Storyboard::named("Main")->instantiateInitialViewController());
}

ui::LaunchOptions launchOptions(const CommandLine& cl)
{
    ui::LaunchOptions options;
    if (cl.open)
        options["open"] = std::to_string(cl.open->first) + "," + std::to_string(cl.open->second);
    return options;
}

// Opens the picture of --open over the first screens; false after saying why it could not.
bool openRequestedPicture(const CommandLine& cl, ui::Window& window)
{
    if (!cl.open)
        return true;
    std::string error;
    if (colouring::openPicture(window, cl.open->first, cl.open->second, &error))
        return true;
    std::fprintf(stderr, "paintpot: --open: %s\n", error.c_str());
    return false;
}

int runHeadless(const CommandLine& cl, const backend::DeviceProfile& profile)
{
    // Nobody listens to a headless run: sound goes to the silent output unless told otherwise.
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // SIGTERM (and a hang-up) end a headless run as `quit` does, saving the open picture; the
    // handler is in place before the audio starts, so the sound library leaves it alone.
    struct sigaction action {};
    action.sa_handler = [](int) { ScriptDriver::requestQuit(); };
    sigemptyset(&action.sa_mask);
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
    backend::HeadlessBackend backend(profile, cl.scale.value_or(1));
    auto window = backend.makeWindow();
    showFirstScreen(cl, *window);
    AppDelegate delegate;
    auto& app = ui::Application::shared();
    app.launch(delegate, window, launchOptions(cl));
    if (!openRequestedPicture(cl, *window))
        return 1;

    std::string script;
    if (cl.script) {
        std::string error;
        auto text = foundation::FileSystem::readText(*cl.script, &error);
        if (!text) {
            std::fprintf(stderr, "paintpot: cannot read script %s: %s\n", cl.script->c_str(), error.c_str());
            return 1;
        }
        script = *text;
    } else if (cl.demoOut) {
        if (!foundation::FileSystem::createDirectories(*cl.demoOut)) {
            std::fprintf(stderr, "paintpot: cannot create %s\n", cl.demoOut->c_str());
            return 1;
        }
        script = demoScript(*cl.demoOut);
    } else {
        script = "settle\n";
    }
    ScriptDriver driver(backend, *window);
    int status = driver.run(script);
    if (!driver.didQuit())
        app.terminate();
    if (status == 0 && cl.demoOut && !cl.script)
        std::printf("demo: screenshots written to %s\n", cl.demoOut->c_str());
    return status;
}

} // namespace

namespace {

// Background work still queued or running (a picture being prepared, a sound being decoded)
// finishes before the program's globals are destroyed under it.
int afterBackgroundWork(int status)
{
    // A family picture being converted is abandoned, not waited for: its child is killed.
    content::PictureImporter::shared().stop();
    if (!dispatch::Idle::waitForBackgroundWork(10))
        std::fprintf(stderr, "paintpot: background work did not finish before exit\n");
    return status;
}

} // namespace

int main(int argc, char** argv)
{
    foundation::useLargePagesForPictures(argv);
    foundation::keepPictureMemory();
    dispatch::MainQueue::markMainThread();
    std::string error;
    auto cl = CommandLine::parse(std::vector<std::string>(argv + 1, argv + argc), &error);
    if (!cl) {
        std::fprintf(stderr, "paintpot: %s\n%s", error.c_str(), CommandLine::usage().c_str());
        return 2;
    }
    if (cl->help) {
        std::fputs(CommandLine::helpText().c_str(), stdout);
        return 0;
    }
    if (cl->version) {
        std::fputs(CommandLine::versionText().c_str(), stdout);
        return 0;
    }
    if (cl->demo) {
        if (*cl->demo != "colour-picker") {
            std::fprintf(stderr, "paintpot: unknown demo \"%s\"\n%s", cl->demo->c_str(), CommandLine::usage().c_str());
            return 2;
        }
    }
    // Without a documents folder nothing can be kept; no folder relative to wherever we were
    // started is used in its place.
    if (!cl->documents && !foundation::FileSystem::defaultDocumentsDirectory(&error)) {
        std::fprintf(stderr, "paintpot: %s\n", error.c_str());
        return 2;
    }
    applySwitches(*cl);
    // Two copies on one documents folder would save over each other's pictures and clear each
    // other's undo: a second copy stops here, before it touches any file, and asks the running
    // one to bring its window to the front. The running copy is the process holding the lock,
    // so the signal can only reach a copy of the app, which never dies of it.
    backend::SdlBackend::ignoreRaiseSignal();
    pid_t holder = 0;
    auto lock = foundation::InstanceLock::acquire(foundation::FileSystem::documentsDirectory(), &holder);
    if (!lock) {
        if (holder > 0)
            kill(holder, backend::SdlBackend::raiseSignal);
        std::fputs("Paintpot is already open\n", stderr);
        return 0;
    }
    recoverInterruptedSaves();
    // Undo snapshots go to a folder of this run's own, removed when it ends; those of copies
    // that are gone are swept first.
    auto snapshots = foundation::SnapshotFolder::make(foundation::FileSystem::temporaryDirectory());
    if (snapshots)
        foundation::FileSystem::useOwnTemporaryFolder(snapshots->path());
    // Without its bundle the app has nothing to show: one line that says where it looked.
    if (const std::string bundle = foundation::Bundle::main().path(); !foundation::FileSystem::isDirectory(bundle))
        foundation::exitForDamagedBundle("No bundle at " + bundle
                                         + ": reinstall Paintpot, or give the bundle's folder with --bundle DIR");
    movePagesSavedWork();
    // The family's language for every text shown; the bundle holds the message catalogues.
    foundation::Translation::start(foundation::FileSystem::join(foundation::Bundle::main().path(), "locale"));
    backend::DeviceProfile profile = *backend::DeviceProfile::named(cl->device);
    if (cl->size)
        profile.size = *cl->size;
    if (cl->headless)
        return afterBackgroundWork(runHeadless(*cl, profile));

    backend::SdlBackend sdl;
    if (!sdl.open(profile, cl->scale, cl->fullscreen, &error)) {
        if (sdl.noDisplay()) {
            std::fputs("no display: use --headless for scripted runs\n", stderr);
            return 2;
        }
        std::fprintf(stderr, "paintpot: cannot open a window: %s\n", error.c_str());
        return 1;
    }
    sdl.setScreenSaver(cl->screenSaver, [] {
        const auto& sounds = sound::SoundManager::shared();
        return (sounds.audioPlayer && sounds.audioPlayer->isPlaying())
            || (sounds.playOnceAudioPlayer && sounds.playOnceAudioPlayer->isPlaying());
    });
    auto window = sdl.makeWindow();
    showFirstScreen(*cl, *window);
    AppDelegate delegate;
    ui::Application::shared().launch(delegate, window, launchOptions(*cl));
    if (!openRequestedPicture(*cl, *window))
        return afterBackgroundWork(1);
    return afterBackgroundWork(sdl.run());
}
