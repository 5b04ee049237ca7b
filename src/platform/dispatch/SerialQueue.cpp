#include "platform/dispatch/SerialQueue.hpp"

#include "platform/dispatch/Idle.hpp"
#include "platform/foundation/Log.hpp"

namespace dispatch {

SerialQueue::SerialQueue(std::string name) : name_(std::move(name)), thread_([this] { work(); }) {}

SerialQueue::~SerialQueue()
{
    if (isCurrent())
        foundation::fatal("serial queue " + name_ + " destroyed by one of its own blocks");
    {
        std::lock_guard guard(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

bool SerialQueue::isCurrent() const { return std::this_thread::get_id() == thread_.get_id(); }

void SerialQueue::async(Block block)
{
    Idle::begin();
    {
        std::lock_guard guard(mutex_);
        blocks_.push_back(std::move(block));
    }
    wake_.notify_one();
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

void SerialQueue::work()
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
        block = nullptr;
        Idle::end();
    }
}

} // namespace dispatch
