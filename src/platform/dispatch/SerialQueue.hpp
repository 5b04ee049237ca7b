#pragma once
// A named queue whose blocks run one at a time, in the order they were added, on a background
// thread of its own. Used to keep writers of shared state from overlapping.

#include "platform/dispatch/Block.hpp"
#include "platform/dispatch/WorkerPool.hpp"

#include <mutex>
#include <string>
#include <thread>

namespace dispatch {

class SerialQueue {
public:
    explicit SerialQueue(std::string name);
    // Runs every block already added, then stops the thread.
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    const std::string& name() const { return name_; }

    // Adds a block and returns at once. Thread-safe.
    void async(Block block);
    // Adds a block and waits until it has run. Called from a block of this same queue it runs
    // the block at once instead of waiting for itself forever.
    void sync(Block block);
    // True on this queue's own thread.
    bool isCurrent() const;

private:
    std::string name_;
    WorkerPool pool_{1};
};

} // namespace dispatch
