#include "platform/dispatch/GlobalQueue.hpp"

#include <algorithm>
#include <thread>

namespace dispatch {

GlobalQueue& GlobalQueue::shared()
{
    // Never destroyed: blocks may still be running while the process exits, and joining them
    // from a static destructor could hang the exit.
    static GlobalQueue* queue = new GlobalQueue();
    return *queue;
}

GlobalQueue::GlobalQueue() : pool_(std::max(2u, std::thread::hardware_concurrency()))
{
}

} // namespace dispatch
