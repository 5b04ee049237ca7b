#pragma once
// The undo history of the open picture: one whole-picture snapshot file per change in the app's
// temporary folder, the list of their names (oldest first) and the index of the picture shown.
// At most 51 snapshots are kept: the current picture and 50 steps back. One instance for the
// whole process.
//
// Snapshots are stored as lossless PNG under "<uuid>@<N>x.png" (N the main screen's scale
// truncated; "<uuid>.png" at scale 0), so restoring one gives back exactly the colours that were
// painted and a cleared picture stays uncoloured after an undo.
//
// Threads: `addSnapshot` may be called from any thread; its encoding and writing run one at a
// time on the history's own serial queue, in the order the snapshots were asked for. `clear`,
// `undo` and `redo` run on the calling (main) thread. The list and index are guarded by one lock,
// and a snapshot joins the list only once its file is written, so undo and redo never point at a
// file still being written. A snapshot asked for before a `clear` never joins the history after
// it. A snapshot whose file cannot be written logs one line and does not join the history.
// `onUpdate` runs synchronously from clear, undo and redo, and on the main queue after a
// snapshot has been added.

#include "platform/dispatch/SerialQueue.hpp"
#include "platform/graphics/Image.hpp"

#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace engine {

class DrawingUndoManager {
public:
    static constexpr int maxSnapshots = 51;

    static DrawingUndoManager& shared();

    // Called after the history changes. Set it on the main thread.
    void setOnUpdate(std::function<void()> onUpdate);

    // Deletes the snapshot files of the temporary folder (names made by snapshotName, and the
    // leftovers of their interrupted writes; nothing else) and empties the history.
    void clear();
    // Encodes and writes the picture as the newest snapshot; returns at once. Entries ahead of the
    // current one (redo steps) are dropped and their files deleted; past 51 entries the oldest go.
    void addSnapshot(graphics::ImagePtr image);
    // One step back or forward: the snapshot to show, or nothing when there is no step in that
    // direction. When the snapshot file cannot be read the index goes back to where it was and
    // nothing is returned.
    graphics::ImagePtr undo();
    graphics::ImagePtr redo();
    // Deletes the named files from the temporary folder, logging each failure and going on.
    void removeFiles(const std::vector<std::string>& names);

    std::vector<std::string> snapshots() const;
    int undoIndex() const;
    bool canUndo() const;
    bool canRedo() const;

    // Waits until every snapshot asked for so far has been written (tests, leaving the screen).
    void waitForSnapshots();

    // The file name a new snapshot gets on a screen of the given scale.
    static std::string snapshotName(const std::string& uniqueString, double screenScale);
    // True for a name snapshotName makes from a UUID, or an interrupted write of one.
    static bool isSnapshotFile(const std::string& name);

private:
    DrawingUndoManager();
    graphics::ImagePtr step(int direction);
    void writeSnapshot(const graphics::ImagePtr& image, std::uint64_t generation);
    void notify();

    mutable std::mutex lock_; // guards everything below but the queue
    std::vector<std::string> snapshots_;
    int undoIndex_ = -1;
    // Bumped by clear(): snapshots asked for before it are dropped.
    std::uint64_t generation_ = 0;
    // Bumped by every change of the list, so a failed undo puts the index back only when nothing
    // else has changed the list meanwhile.
    std::uint64_t version_ = 0;
    std::function<void()> onUpdate_;
    // Held while files of the folder are written or deleted by clear(), so clearing never races
    // a snapshot being written.
    std::mutex filesLock_;
    dispatch::SerialQueue queue_;
};

} // namespace engine
