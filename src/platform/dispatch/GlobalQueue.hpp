#pragma once
// The background concurrent queue: a fixed pool of max(2, hardware threads) workers that run
// blocks in the order they were added, several at a time.

#include "platform/dispatch/Block.hpp"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace dispatch {

class GlobalQueue {
public:
    static GlobalQueue& shared();

    // Adds a block; a free worker picks it up. Thread-safe.
    void async(Block block);

    ~GlobalQueue();
    GlobalQueue(const GlobalQueue&) = delete;
    GlobalQueue& operator=(const GlobalQueue&) = delete;

private:
    GlobalQueue();
    void work();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Block> blocks_;
    std::vector<std::thread> workers_;
    bool stopping_ = false;
};

} // namespace dispatch
