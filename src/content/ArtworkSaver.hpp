#pragma once
// Writes the child's pictures off the main thread. Going back to the gallery, the autosave of a
// picture left alone, quitting and the sharing screen's export all hand their work to one serial
// background queue, so the screen never waits for an encoder or a disk, and no two of them ever
// write the same file at once.
//
// The newest picture always wins: each save of a picture carries a generation number, and a
// save that a newer one of the same picture has overtaken while it waited in the queue writes
// nothing (the newer one, behind it in the queue, writes instead). Since the queue runs in the
// order work was added, an older picture can never land after a newer one.
//
// Called on the main thread, apart from waitForPendingSaves, which any thread but the queue's
// own may call.

#include "content/DataManager.hpp"
#include "platform/dispatch/Block.hpp"
#include "platform/dispatch/SerialQueue.hpp"
#include "platform/graphics/Image.hpp"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>

namespace content {

class ArtworkSaver {
public:
    // The queue the app uses; never destroyed, so a save still running at exit is not cut off
    // by a static destructor (the program waits for it instead).
    static ArtworkSaver& shared();
    // Tests make their own, and wait for it and drain the main queue before destroying it.
    ArtworkSaver();

    // Hands the coloured picture of the selected picture to the queue and returns at once. The
    // names are taken now (the selection may change before the files are written). Once both
    // files are written, `landed` runs on the main queue and didSaveNotification is posted, with
    // lastSaved() naming the picture; an overtaken save does neither.
    void save(graphics::ImagePtr picture, dispatch::Block landed = {});
    // The same for a job worked out by a given store.
    void save(DataManager::SaveJob job, graphics::ImagePtr picture, dispatch::Block landed = {});
    // Queues the removal of the selected picture's saved work at every density, for a picture
    // left with no colour; `pictureScale` is the scale its save would have had. It takes its place in the picture's
    // order like a save: it overtakes an earlier save still waiting, and a later save overtakes it. Once done, `landed`
    // runs and didSaveNotification is posted, so the gallery shows the bare line art again.
    void remove(double pictureScale, dispatch::Block landed = {});
    void remove(DataManager::SaveJob job, dispatch::Block landed = {});
    // Adds other writing (the sharing screen's export) to the same queue, in order; `landed`
    // then runs on the main queue.
    void async(dispatch::Block work, dispatch::Block landed = {});
    // Returns once everything handed in so far has been written. It does not wait for the
    // main-queue announcements: the app may be quitting from inside the window system's event
    // handling (a lost display), where the thread that posts to the main queue could wait on
    // the very lock the quitting thread holds.
    void waitForPendingSaves();

    // The picture of the last save that landed, for observers of didSaveNotification.
    struct Saved {
        std::int64_t categoryIndex = -1, imageIndex = -1;
    };
    Saved lastSaved() const { return lastSaved_; }
    static constexpr const char* didSaveNotification = "artworkDidSaveNotification";

private:
    // Queues `write` for the job's picture with a new generation; it runs only when no newer
    // generation of that picture was handed in meanwhile.
    void enqueueForPicture(DataManager::SaveJob job, std::function<void(const DataManager::SaveJob&)> write,
                           dispatch::Block landed);
    // Runs `work`, counts it written, then posts `landed` to the main queue.
    void enqueue(dispatch::Block work, dispatch::Block landed);

    dispatch::SerialQueue queue_{"artwork saves"};
    std::mutex mutex_;
    std::condition_variable written_;
    // Work handed in and not yet written.
    std::size_t pending_ = 0;
    // The newest generation handed in for each picture file.
    std::map<std::string, std::uint64_t> newest_;
    std::uint64_t nextGeneration_ = 1;
    Saved lastSaved_;
};

} // namespace content
