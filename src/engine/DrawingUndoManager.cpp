/*
 * Keeps the undo history as PNG files plus a list of their names and an index. A change is encoded
 * and written on a serial queue, joins the list once its file exists, and is then announced on the
 * main queue; undo and redo move the index and load the named file. Where both locks are held,
 * filesLock_ is taken before lock_, and the update callback runs under neither.
 */
#include "engine/DrawingUndoManager.hpp"

#include "platform/dispatch/MainQueue.hpp"
#include "platform/foundation/Bundle.hpp"
#include "platform/foundation/FileSystem.hpp"
#include "platform/foundation/Log.hpp"
#include "platform/foundation/UUID.hpp"
#include "platform/graphics/Codecs.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace engine {

using foundation::FileSystem;

namespace {

const std::string clearFailure = "Could not clear temp folder: ";

// "<uuid>.png" or "<uuid>@<N>x.png": the names snapshotName gives.
bool isSnapshotFileName(const std::string& name)
{
    constexpr std::size_t uuidLength = 36;
    if (name.size() < uuidLength + 4)
        return false;
    for (std::size_t i = 0; i < uuidLength; ++i) {
        const char c = name[i];
        const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
        if (dash ? c != '-' : !std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    std::string rest = name.substr(uuidLength);
    if (rest == ".png")
        return true;
    if (rest.size() < 7 || rest[0] != '@' || rest.compare(rest.size() - 5, 5, "x.png") != 0)
        return false;
    return std::all_of(rest.begin() + 1, rest.end() - 5,
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)); });
}

} // namespace

// An interrupted name loses eight characters before the second check: the leading dot, and the dot
// with six characters at the end.
bool DrawingUndoManager::isSnapshotFile(const std::string& name)
{
    if (isSnapshotFileName(name))
        return true;
    // What an interrupted atomic write of a snapshot leaves: ".<snapshot name>.XXXXXX".
    return FileSystem::isInterruptedWriteName(name) && isSnapshotFileName(name.substr(1, name.size() - 8));
}

DrawingUndoManager& DrawingUndoManager::shared()
{
    // Never destroyed: snapshot jobs may still be queued when the process ends.
    static DrawingUndoManager* instance = new DrawingUndoManager();
    return *instance;
}

DrawingUndoManager::DrawingUndoManager() : queue_("undo.snapshots")
{
}

void DrawingUndoManager::setOnUpdate(std::function<void()> onUpdate)
{
    std::lock_guard guard(lock_);
    onUpdate_ = std::move(onUpdate);
}

void DrawingUndoManager::notify()
{
    std::function<void()> callback;
    {
        std::lock_guard guard(lock_);
        // Copied so the call below runs without lock_, which is not recursive: a callback that
        // asks canUndo() would otherwise deadlock.
        callback = onUpdate_;
    }
    if (callback)
        callback();
}

std::string DrawingUndoManager::snapshotName(const std::string& uniqueString, double screenScale)
{
    const double truncated = std::isfinite(screenScale) ? std::trunc(screenScale) : 0;
    // The range is checked before the cast, since converting an out-of-range double is undefined.
    // A scale of 2.75 gives "@2x"; 0.5, NaN or 1e6 give 0 and so no suffix.
    const long long scale = truncated >= 1 && truncated < 1e6 ? static_cast<long long>(truncated) : 0;
    if (scale == 0)
        return uniqueString + ".png";
    return uniqueString + "@" + std::to_string(scale) + "x.png";
}

void DrawingUndoManager::clear()
{
    {
        // A write already holding this lock finishes first and its file is listed below; one that
        // gets the lock afterwards finds the generation changed and gives up.
        std::lock_guard files(filesLock_);
        {
            std::lock_guard guard(lock_);
            ++generation_;
        }
        const std::string folder = FileSystem::temporaryDirectory();
        std::string error = "no temporary folder";
        if (auto names = folder.empty() ? std::nullopt : FileSystem::listDirectory(folder, &error)) {
            for (const std::string& name : *names) {
                // Only what we wrote goes: whatever else shares the folder is not ours to delete.
                if (!isSnapshotFile(name))
                    continue;
                if (!FileSystem::remove(FileSystem::join(folder, name), &error)) {
                    foundation::log(clearFailure + error);
                    break;
                }
            }
        } else {
            foundation::log(clearFailure + error);
        }
        std::lock_guard guard(lock_);
        snapshots_.clear();
        undoIndex_ = -1;
        ++version_;
    }
    notify();
}

void DrawingUndoManager::addSnapshot(graphics::ImagePtr image)
{
    if (!image)
        return;
    std::uint64_t generation;
    {
        std::lock_guard guard(lock_);
        // Read when the snapshot is asked for, not when the job runs, so that a clear() in between
        // shows as a difference.
        generation = generation_;
    }
    queue_.async([this, image = std::move(image), generation] { writeSnapshot(image, generation); });
}

void DrawingUndoManager::writeSnapshot(const graphics::ImagePtr& image, std::uint64_t generation)
{
    // Encoding happens before either lock is taken, so it holds up neither clear() nor undo and
    // redo.
    const auto data = graphics::encodePNG(*image);
    if (!data || data->empty())
        return;

    std::vector<std::string> leaving;
    {
        std::lock_guard files(filesLock_);
        {
            std::lock_guard guard(lock_);
            // filesLock_ stays held from this check until the name is in the list, so clear()
            // cannot come in between.
            if (generation != generation_)
                return;
        }
        const std::string name = snapshotName(foundation::makeUUID(), foundation::Screen::mainScale());
        // A snapshot that cannot be written does not join the history, so every entry can be
        // undone to; the picture on screen then simply has one step fewer behind it.
        const std::string folder = FileSystem::temporaryDirectory();
        std::string error = "no temporary folder";
        if (folder.empty() || !FileSystem::writeAtomically(FileSystem::join(folder, name), *data, &error)) {
            foundation::log("Could not write undo snapshot: " + error);
            return;
        }

        // undo() and redo() do not take filesLock_, so the index may have moved during the write
        // and is read only now.
        std::lock_guard guard(lock_);
        const int keepBack = maxSnapshots - 2; // 49: with the new one, 51 entries at most
        // With 51 entries and index 50, one name is dropped from the front and the index stays 50,
        // just past the 50 left, where the new name goes. With 50 entries and index 49, nothing is
        // dropped and the index becomes 50.
        if (undoIndex_ > keepBack) {
            const auto drop = static_cast<std::size_t>(undoIndex_ - keepBack);
            leaving.insert(leaving.end(), snapshots_.begin(), snapshots_.begin() + static_cast<std::ptrdiff_t>(drop));
            snapshots_.erase(snapshots_.begin(), snapshots_.begin() + static_cast<std::ptrdiff_t>(drop));
        } else {
            ++undoIndex_;
        }
        // The redo steps ahead of the current picture are gone with a new change.
        const auto ahead = snapshots_.begin() + std::min<std::ptrdiff_t>(undoIndex_, std::ptrdiff_t(snapshots_.size()));
        leaving.insert(leaving.end(), ahead, snapshots_.end());
        snapshots_.erase(ahead, snapshots_.end());
        snapshots_.push_back(name);
        undoIndex_ = int(snapshots_.size()) - 1;
        ++version_;
    }
    // cppcheck-suppress invalidContainer ; the names were copied out of snapshots_, not pointed at.
    removeFiles(leaving);
    // This runs on the snapshot queue, so the callback is handed to the main queue.
    dispatch::MainQueue::shared().async([this] { notify(); });
}

void DrawingUndoManager::removeFiles(const std::vector<std::string>& names)
{
    const std::string folder = FileSystem::temporaryDirectory();
    for (const std::string& name : names) {
        std::string error;
        if (!FileSystem::remove(FileSystem::join(folder, name), &error))
            foundation::log(clearFailure + error);
    }
}

graphics::ImagePtr DrawingUndoManager::undo()
{
    return step(-1);
}

graphics::ImagePtr DrawingUndoManager::redo()
{
    return step(+1);
}

graphics::ImagePtr DrawingUndoManager::step(int direction)
{
    std::string name;
    std::uint64_t version;
    {
        std::lock_guard guard(lock_);
        const int target = undoIndex_ + direction;
        // With three entries, undo at index 0 would reach -1 and redo at 2 would reach 3, so both
        // are refused. An empty list has index -1, and redo's target 0 is already past its end.
        if (target < 0 || target >= int(snapshots_.size()) || (direction < 0 && undoIndex_ < 1))
            return nullptr;
        undoIndex_ = target;
        name = snapshots_[std::size_t(target)];
        version = ++version_;
    }
    notify();
    graphics::ImagePtr image = graphics::Image::fromFile(FileSystem::join(FileSystem::temporaryDirectory(), name));
    if (image)
        return image;
    // The snapshot cannot be read: the picture on screen did not change, so neither does the index.
    bool restored = false;
    {
        std::lock_guard guard(lock_);
        // A different version means a snapshot, a clear() or another step came in during the load,
        // and the index now belongs to that newer state. Otherwise the move is reversed: a failed
        // undo from 2 to 1 gives 1 - (-1) = 2.
        if (version_ == version) {
            undoIndex_ -= direction;
            ++version_;
            restored = true;
        }
    }
    if (restored)
        notify();
    return nullptr;
}

std::vector<std::string> DrawingUndoManager::snapshots() const
{
    std::lock_guard guard(lock_);
    return snapshots_;
}

int DrawingUndoManager::undoIndex() const
{
    std::lock_guard guard(lock_);
    return undoIndex_;
}

bool DrawingUndoManager::canUndo() const
{
    std::lock_guard guard(lock_);
    return undoIndex_ >= 1;
}

bool DrawingUndoManager::canRedo() const
{
    std::lock_guard guard(lock_);
    // The cast keeps the arithmetic signed: an empty list compares -1 < -1, which is false, where
    // an unsigned size() - 1 would wrap.
    return undoIndex_ < int(snapshots_.size()) - 1;
}

void DrawingUndoManager::waitForSnapshots()
{
    // The queue is serial, so this empty job runs only after the writes queued before it. Their
    // onUpdate calls go through the main queue and may still be pending.
    queue_.sync([] {});
}

} // namespace engine
