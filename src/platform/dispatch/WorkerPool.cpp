#include "platform/dispatch/WorkerPool.hpp"

#include "platform/dispatch/Idle.hpp"

#include <algorithm>

namespace dispatch {

WorkerPool::WorkerPool(unsigned threadCount)
{
    workers_.reserve(threadCount);
    for (unsigned i = 0; i < threadCount; ++i)
        workers_.emplace_back([this] { work(); });
}

WorkerPool::~WorkerPool()
{
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    for (auto& worker : workers_)
        worker.join();
}

void WorkerPool::async(Block block)
{
    Idle::begin();
    {
        std::lock_guard guard(mutex_);
        blocks_.push_back(std::move(block));
    }
    wake_.notify_one();
}

bool WorkerPool::isWorkerThread() const
{
    auto me = std::this_thread::get_id();
    return std::any_of(workers_.begin(), workers_.end(), [me](const std::thread& t) { return t.get_id() == me; });
}

void WorkerPool::work()
{
    for (;;) {
        Block block;
        {
            std::unique_lock guard(mutex_);
            wake_.wait(guard, [this] { return stopping_ || !blocks_.empty(); });
            // Blocks added before destruction still run, in order.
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
