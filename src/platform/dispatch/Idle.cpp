#include "platform/dispatch/Idle.hpp"

#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/MainQueue.hpp"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace dispatch {

namespace {

// Never destroyed: background threads may still finish blocks while the process exits.
struct Counter {
    std::mutex mutex;
    std::condition_variable changed;
    std::size_t count = 0;
};

Counter& counter()
{
    static Counter* shared = new Counter();
    return *shared;
}

} // namespace

void Idle::begin()
{
    auto& c = counter();
    std::lock_guard guard(c.mutex);
    ++c.count;
}

void Idle::end()
{
    auto& c = counter();
    {
        std::lock_guard guard(c.mutex);
        --c.count;
    }
    c.changed.notify_all();
}

std::size_t Idle::inFlight()
{
    auto& c = counter();
    std::lock_guard guard(c.mutex);
    return c.count;
}

bool Idle::waitUntilIdle(double timeoutSeconds)
{
    // The timeout is measured on the steady clock: virtual time does not move while we wait.
    auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeoutSeconds);
    auto& main = MainQueue::shared();
    auto& c = counter();
    for (;;) {
        main.drain();
        {
            std::unique_lock guard(c.mutex);
            if (c.count == 0 && !main.hasReady())
                return true;
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            // A finished block notifies; a block posted to the main queue does not, so the
            // wait is also bounded by a short interval to look at the main queue again.
            c.changed.wait_for(guard, std::chrono::milliseconds(2));
        }
    }
}

bool Idle::waitForBackgroundWork(double timeoutSeconds)
{
    auto& c = counter();
    std::unique_lock guard(c.mutex);
    return c.changed.wait_for(guard, std::chrono::duration<double>(timeoutSeconds), [&] { return c.count == 0; });
}

} // namespace dispatch
