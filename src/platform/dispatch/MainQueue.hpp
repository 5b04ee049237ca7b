#pragma once
// The queue of blocks that run on the main thread. Any thread may add blocks; the event loop
// (or the headless driver) calls drain() on the main thread to run the ones that are ready.

#include "platform/dispatch/Block.hpp"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace dispatch {

class MainQueue {
public:
    // The one main queue. The thread that first calls this (or markMainThread) is the main thread.
    static MainQueue& shared();
    // Declares the calling thread the main thread; the program entry calls it first thing.
    static void markMainThread();
    static bool isMainThread();

    // Adds a block to run on the next drain. Thread-safe.
    void async(Block block);
    // Adds a block that runs on the first drain after Clock::now() has reached now + seconds.
    void asyncAfter(double seconds, Block block);

    // Runs, in order of due time and then of submission, every block whose time has come,
    // including blocks added while draining as long as they are ready. Returns how many ran.
    // Call on the main thread only.
    std::size_t drain();

    // The earliest due time of a waiting block (Clock time), for the event loop to sleep until.
    std::optional<double> nextDueTime() const;
    bool hasPending() const;
    // True when a block is due now.
    bool hasReady() const;

    // Called (from the adding thread) whenever a block is added, so a sleeping event loop can
    // wake up. The SDL backend pushes an event from it. Pass an empty function to remove it.
    void setWakeUp(std::function<void()> wakeUp);

private:
    MainQueue() = default;

    struct Entry {
        double due;
        std::uint64_t sequence;
        Block block;
    };

    void add(double due, Block block);
    std::optional<Entry> popReady();

    mutable std::mutex mutex_;
    std::vector<Entry> entries_; // A min-heap on (due, sequence).
    std::uint64_t nextSequence_ = 0;
    std::function<void()> wakeUp_;
};

} // namespace dispatch
