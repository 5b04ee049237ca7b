#include "content/ArtworkSaver.hpp"

#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"

#include <memory>
#include <optional>
#include <sys/resource.h>
#include <unistd.h>

namespace content {

namespace {

constexpr int backgroundNiceness = 10;

} // namespace

ArtworkSaver& ArtworkSaver::shared()
{
    static ArtworkSaver* saver = new ArtworkSaver();
    return *saver;
}

ArtworkSaver::ArtworkSaver()
{
    // Encoding a big picture takes a core for a good while; the main thread, which draws the
    // screen, should win whenever the two want the same core. Linux gives each thread its own
    // niceness.
    queue_.async([] { setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), backgroundNiceness); });
}

void ArtworkSaver::save(graphics::ImagePtr picture, dispatch::Block landed)
{
    if (!picture)
        return;
    // The job is taken before the picture is moved into the call: argument order is unspecified.
    DataManager::SaveJob job = DataManager::shared().saveJob(picture->scale());
    save(std::move(job), std::move(picture), std::move(landed));
}

void ArtworkSaver::save(DataManager::SaveJob job, graphics::ImagePtr picture, dispatch::Block landed)
{
    if (!picture)
        return;
    enqueueForPicture(
        std::move(job),
        [picture = std::move(picture)](const DataManager::SaveJob& queued) mutable {
            DataManager::performSave(queued, *picture);
            picture.reset();
        },
        std::move(landed));
}

void ArtworkSaver::remove(double pictureScale, dispatch::Block landed)
{
    DataManager::SaveJob job = DataManager::shared().saveJob(pictureScale);
    remove(std::move(job), std::move(landed));
}

void ArtworkSaver::remove(DataManager::SaveJob job, dispatch::Block landed)
{
    enqueueForPicture(
        std::move(job), [](const DataManager::SaveJob& queued) { DataManager::performRemove(queued); },
        std::move(landed));
}

void ArtworkSaver::enqueueForPicture(DataManager::SaveJob job, std::function<void(const DataManager::SaveJob&)> write,
                                     dispatch::Block landed)
{
    // The picture file's path stands for the picture: names can coincide (the later save wins,
    // as on disk), and two saves of one name must never race.
    const std::string key = job.picturePath.value_or(job.pictureFileName);
    std::uint64_t generation;
    {
        std::lock_guard guard(mutex_);
        generation = nextGeneration_++;
        newest_[key] = generation;
    }
    auto saved = std::make_shared<std::optional<Saved>>();
    enqueue(
        [this, job = std::move(job), key, generation, write = std::move(write), saved]() mutable {
            {
                std::lock_guard guard(mutex_);
                if (newest_[key] != generation)
                    return;
            }
            write(job);
            // What the writer holds (a picture) goes now, not when the queue is destroyed.
            write = nullptr;
            *saved = Saved{job.categoryIndex, job.imageIndex};
        },
        [this, saved, landed = std::move(landed)] {
            // An overtaken save wrote nothing and says nothing.
            if (!*saved)
                return;
            lastSaved_ = **saved;
            if (landed)
                landed();
            foundation::NotificationCenter::defaultCenter().post(didSaveNotification);
        });
}

void ArtworkSaver::async(dispatch::Block work, dispatch::Block landed)
{
    enqueue(std::move(work), std::move(landed));
}

void ArtworkSaver::enqueue(dispatch::Block work, dispatch::Block landed)
{
    {
        std::lock_guard guard(mutex_);
        ++pending_;
    }
    queue_.async([this, work = std::move(work), landed = std::move(landed)] {
        if (work)
            work();
        {
            std::lock_guard guard(mutex_);
            --pending_;
        }
        written_.notify_all();
        if (landed)
            dispatch::MainQueue::shared().async(landed);
    });
}

void ArtworkSaver::waitForPendingSaves()
{
    std::unique_lock guard(mutex_);
    written_.wait(guard, [this] { return pending_ == 0; });
}

} // namespace content
