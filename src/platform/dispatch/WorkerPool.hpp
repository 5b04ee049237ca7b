#pragma once
// A list of blocks run by a fixed number of threads of its own, in the order they were added.
// With one thread the blocks never overlap (a serial queue); with several they run side by side
// (the global queue). Destruction runs every block already added, then joins the threads.

#include "platform/dispatch/Block.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace dispatch {

class WorkerPool {
public:
    explicit WorkerPool(unsigned threadCount);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // Adds a block; a free worker picks it up. Thread-safe.
    void async(Block block);
    // True on one of this pool's own threads.
    bool isWorkerThread() const;

private:
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Block> blocks_;
    bool stopping_ = false;
    std::vector<std::thread> workers_;
};

} // namespace dispatch
