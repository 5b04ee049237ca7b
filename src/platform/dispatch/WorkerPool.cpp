#include "platform/dispatch/WorkerPool.hpp"

#include "platform/dispatch/Idle.hpp"

#include <algorithm>

#if defined(__linux__)
#include <sys/resource.h>
#include <sys/syscall.h>
#include <unistd.h>
#endif

namespace dispatch {

namespace {

// Background work gives way to the main thread when both want a core: a frame held up by a
// decode, an encode or a buffer being made ready is a stutter the child sees, while the work
// itself finishing a few milliseconds later is not. Threads the work starts inherit the setting.
void giveWayToTheMainThread()
{
#if defined(__linux__)
    constexpr int backgroundNiceness = 10;
    // Lowering a thread's own priority is always allowed; should it fail, the thread simply
    // keeps the normal one.
    setpriority(PRIO_PROCESS, static_cast<id_t>(syscall(SYS_gettid)), backgroundNiceness);
#endif
}

} // namespace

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
    giveWayToTheMainThread();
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
