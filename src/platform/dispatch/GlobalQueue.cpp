#include "platform/dispatch/GlobalQueue.hpp"

#include "platform/dispatch/Idle.hpp"

#include <algorithm>

namespace dispatch {

GlobalQueue& GlobalQueue::shared()
{
    // Never destroyed: blocks may still be running while the process exits, and joining them
    // from a static destructor could hang the exit.
    static GlobalQueue* queue = new GlobalQueue();
    return *queue;
}

GlobalQueue::GlobalQueue()
{
    unsigned count = std::max(2u, std::thread::hardware_concurrency());
    workers_.reserve(count);
    for (unsigned i = 0; i < count; ++i)
        workers_.emplace_back([this] { work(); });
}

GlobalQueue::~GlobalQueue()
{
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void GlobalQueue::async(Block block)
{
    Idle::begin();
    {
        std::lock_guard guard(mutex_);
        blocks_.push_back(std::move(block));
    }
    wake_.notify_one();
}

void GlobalQueue::work()
{
    for (;;) {
        Block block;
        {
            std::unique_lock guard(mutex_);
            wake_.wait(guard, [this] { return stopping_ || !blocks_.empty(); });
            if (blocks_.empty())
                return;
            block = std::move(blocks_.front());
            blocks_.pop_front();
        }
        if (block)
            block();
        // The block's captures are released before the work counts as done, so whatever they
        // own is gone by the time a waiter sees the queues idle.
        block = nullptr;
        Idle::end();
    }
}

} // namespace dispatch
