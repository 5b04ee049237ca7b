#pragma once
// A queue of operations. The main operation queue hands its operations to the main queue;
// a constructed queue runs at most maxConcurrentOperationCount of them at once on the
// background pool, starting them in the order they were added.

#include "platform/dispatch/Block.hpp"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace dispatch {

class OperationQueue {
public:
    OperationQueue();
    // Waits for the operations already added, because they may refer to the queue's owner.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    // The queue whose operations run on the main thread through the main queue.
    static OperationQueue& mainQueue();

    void addOperationWithBlock(Block block);

    // At least 1; counts below are raised to 1.
    void setMaxConcurrentOperationCount(int count);

    // Blocks the caller until every operation added so far has finished. On the main operation
    // queue, called from the main thread, it drains the main queue instead of waiting for itself.
    void waitUntilAllOperationsAreFinished();

private:
    struct MainTag {};
    explicit OperationQueue(MainTag);

    // The state lives in a shared block so workers still running never touch a dead queue.
    struct State;
    static void startMore(const std::shared_ptr<State>& state);

    bool isMain_ = false;
    std::shared_ptr<State> state_;
};

} // namespace dispatch
