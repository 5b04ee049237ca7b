#include "platform/dispatch/Clock.hpp"

#include <atomic>
#include <chrono>

namespace dispatch {

namespace {

// Virtual time is kept as a double behind an atomic so readers on worker threads never see a
// torn value; only the main thread advances it.
std::atomic<bool> virtualMode{false};
std::atomic<double> virtualNow{0};

double realNow()
{
    using namespace std::chrono;
    static const steady_clock::time_point origin = steady_clock::now();
    return duration<double>(steady_clock::now() - origin).count();
}

} // namespace

double Clock::now()
{
    if (virtualMode.load(std::memory_order_acquire))
        return virtualNow.load(std::memory_order_acquire);
    return realNow();
}

void Clock::useVirtualTime()
{
    if (virtualMode.load())
        return;
    virtualNow.store(realNow());
    virtualMode.store(true, std::memory_order_release);
}

bool Clock::isVirtual()
{
    return virtualMode.load(std::memory_order_acquire);
}

void Clock::advance(double seconds)
{
    if (!isVirtual() || !(seconds > 0))
        return;
    double current = virtualNow.load();
    while (!virtualNow.compare_exchange_weak(current, current + seconds)) {}
}

} // namespace dispatch
