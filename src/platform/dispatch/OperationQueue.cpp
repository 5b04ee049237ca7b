/*
 * Runs operations either through the main queue or on the global pool, and lets callers wait until
 * none is left. Operations for the pool first go into a pending list; startMore hands them over
 * while there is room under the limit, and each one that finishes gives its place back and calls
 * startMore again, so the queue needs no thread of its own. The mutex in the shared state guards
 * the list and the counters, and waiters watch the count of unfinished operations.
 */
#include "platform/dispatch/OperationQueue.hpp"

#include "platform/dispatch/GlobalQueue.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/dispatch/MainQueue.hpp"

#include <algorithm>

namespace dispatch {

struct OperationQueue::State {
    std::mutex mutex;
    std::condition_variable finished;
    std::deque<Block> pending;
    int running = 0;
    int maxConcurrent = 1;
    // Operations added and not yet finished, whether waiting or running.
    int unfinished = 0;
};

OperationQueue::OperationQueue() : state_(std::make_shared<State>())
{
}

OperationQueue::OperationQueue(MainTag) : isMain_(true), state_(std::make_shared<State>())
{
}

OperationQueue::~OperationQueue()
{
    waitUntilAllOperationsAreFinished();
}

OperationQueue& OperationQueue::mainQueue()
{
    // Never destroyed, like the main queue it feeds.
    static OperationQueue* queue = new OperationQueue(MainTag{});
    return *queue;
}

void OperationQueue::setMaxConcurrentOperationCount(int count)
{
    {
        std::lock_guard guard(state_->mutex);
        state_->maxConcurrent = std::max(1, count);
    }
    // A higher limit may leave room for operations already pending, so they are started now and
    // not only when a running one ends.
    startMore(state_);
}

void OperationQueue::addOperationWithBlock(Block block)
{
    auto state = state_;
    if (isMain_) {
        {
            std::lock_guard guard(state->mutex);
            ++state->unfinished;
        }
        MainQueue::shared().async([state, block = std::move(block)] {
            if (block)
                block();
            {
                std::lock_guard guard(state->mutex);
                --state->unfinished;
            }
            state->finished.notify_all();
        });
        return;
    }
    // Counted from the moment of adding, so an operation held back by the limit already counts as
    // work. The matching Idle::end() comes last in the block given to the pool.
    Idle::begin();
    {
        std::lock_guard guard(state->mutex);
        state->pending.push_back(std::move(block));
        ++state->unfinished;
    }
    startMore(state);
}

void OperationQueue::startMore(const std::shared_ptr<State>& state)
{
    std::lock_guard guard(state->mutex);
    // With a limit of 2 and three operations added, two go to the pool and the third stays pending
    // until one finishes and running drops to 1.
    while (state->running < state->maxConcurrent && !state->pending.empty()) {
        Block block = std::move(state->pending.front());
        state->pending.pop_front();
        ++state->running;
        GlobalQueue::shared().async([state, block = std::move(block)]() mutable {
            if (block)
                block();
            // Releases the captures before the operation counts as finished, so a waiter does not
            // return while they still exist.
            block = nullptr;
            {
                std::lock_guard finishing(state->mutex);
                --state->running;
                --state->unfinished;
            }
            // Called after the lock above is released, because startMore takes the same mutex,
            // which is not recursive.
            startMore(state);
            state->finished.notify_all();
            Idle::end();
        });
    }
}

void OperationQueue::waitUntilAllOperationsAreFinished()
{
    if (isMain_ && MainQueue::isMainThread()) {
        // Waiting here would wait for ourselves: run the operations instead.
        for (;;) {
            {
                std::lock_guard guard(state_->mutex);
                if (state_->unfinished == 0)
                    return;
            }
            // Runs whatever is ready in the main queue, not just this queue's operations, so the
            // count is read again after each pass.
            MainQueue::shared().drain();
        }
    }
    std::unique_lock guard(state_->mutex);
    state_->finished.wait(guard, [this] { return state_->unfinished == 0; });
}

} // namespace dispatch
