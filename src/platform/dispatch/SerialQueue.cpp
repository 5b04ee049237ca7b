#include "platform/dispatch/SerialQueue.hpp"

#include "platform/dispatch/Idle.hpp"
#include "platform/foundation/Log.hpp"

namespace dispatch {

SerialQueue::SerialQueue(std::string name) : name_(std::move(name))
{
}

SerialQueue::~SerialQueue()
{
    if (isCurrent())
        foundation::fatal("serial queue " + name_ + " destroyed by one of its own blocks");
    // The pool runs every block already added before its thread stops.
}

bool SerialQueue::isCurrent() const
{
    return pool_.isWorkerThread();
}

void SerialQueue::async(Block block)
{
    pool_.async(std::move(block));
}

void SerialQueue::sync(Block block)
{
    if (isCurrent()) {
        if (block)
            block();
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneSignal;
    bool done = false;
    async([&] {
        if (block)
            block();
        // Notifying under the lock keeps the waiter, whose stack holds the signal, from
        // returning before the notification is over.
        std::lock_guard guard(doneMutex);
        done = true;
        doneSignal.notify_one();
    });
    std::unique_lock guard(doneMutex);
    doneSignal.wait(guard, [&] { return done; });
}

} // namespace dispatch
