#pragma once
// The background concurrent queue: a fixed pool of max(2, hardware threads) workers that run
// blocks in the order they were added, several at a time.

#include "platform/dispatch/Block.hpp"
#include "platform/dispatch/WorkerPool.hpp"

namespace dispatch {

class GlobalQueue {
public:
    static GlobalQueue& shared();

    // Adds a block; a free worker picks it up. Thread-safe.
    void async(Block block) { pool_.async(std::move(block)); }

    GlobalQueue(const GlobalQueue&) = delete;
    GlobalQueue& operator=(const GlobalQueue&) = delete;

private:
    GlobalQueue();
    WorkerPool pool_;
};

} // namespace dispatch
