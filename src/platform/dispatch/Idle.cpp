#include "platform/dispatch/Idle.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dispatch {

namespace {

std::mutex changeMutex;
std::condition_variable changed;
std::size_t counter = 0;

} // namespace

void Idle::begin()
{
    std::lock_guard guard(changeMutex);
    ++counter;
}

void Idle::end()
{
    {
        std::lock_guard guard(changeMutex);
        --counter;
    }
    changed.notify_all();
}

std::size_t Idle::inFlight()
{
    std::lock_guard guard(changeMutex);
    return counter;
}

bool Idle::waitUntilIdle(double timeoutSeconds)
{
    // The timeout is measured on the steady clock: virtual time does not move while we wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    auto& main = MainQueue::shared();
    for (;;) {
        main.drain();
        {
            std::unique_lock guard(changeMutex);
            if (counter == 0 && !main.hasReady())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // A finished block notifies; a block posted to the main queue does not, so the
            // wait is also bounded by a short interval to look at the main queue again.
            changed.wait_for(guard, std::chrono::milliseconds(2));
        }
    }
}

} // namespace dispatch
