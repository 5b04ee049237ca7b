#include "content/ArtworkSaver.hpp"

#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/NotificationCenter.hpp"

ArtworkSaver& ArtworkSaver::shared()
{
    static ArtworkSaver* saver = new ArtworkSaver();
    return *saver;
}

ArtworkSaver::ArtworkSaver() = default;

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
    // The picture file's path stands for the picture: names can coincide (the later save wins,
    // as on disk), and two saves of one name must never race.
    const std::string key = job.picturePath.value_or(job.pictureFileName);
    std::uint64_t generation;
    {
        std::lock_guard guard(mutex_);
        generation = nextGeneration_++;
        newest_[key] = generation;
    }
    queue_.async([this, job = std::move(job), key, generation, picture = std::move(picture),
                  landed = std::move(landed)]() mutable {
        {
            std::lock_guard guard(mutex_);
            if (newest_[key] != generation)
                return;
        }
        DataManager::performSave(job, *picture);
        picture.reset();
        Saved saved{job.categoryIndex, job.imageIndex};
        dispatch::MainQueue::shared().async([this, saved, landed = std::move(landed)] {
            lastSaved_ = saved;
            if (landed)
                landed();
            foundation::NotificationCenter::defaultCenter().post(didSaveNotification);
        });
    });
}

void ArtworkSaver::async(dispatch::Block block)
{
    queue_.async(std::move(block));
}

void ArtworkSaver::waitForPendingSaves()
{
    queue_.sync({});
}
