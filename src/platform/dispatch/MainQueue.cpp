#include "platform/dispatch/MainQueue.hpp"

#include "platform/dispatch/Clock.hpp"

#include <algorithm>
#include <atomic>
#include <thread>

namespace dispatch {

namespace {

std::atomic<std::thread::id> mainThreadId{};

// std::push_heap builds a max-heap; ordering by "later than" puts the earliest due (and, among
// equal times, the first submitted) block on top.
struct Later {
    template <typename Entry>
    bool operator()(const Entry& a, const Entry& b) const
    {
        if (a.due != b.due)
            return a.due > b.due;
        return a.sequence > b.sequence;
    }
};

// Due times and the clock are sums of doubles, so a block due after 0.6 s must not miss a
// clock advanced by 0.5 and then 0.1 s over a rounding error: anything due within a
// microsecond counts as ready.
constexpr double readinessTolerance = 1e-6;

bool isReady(double due)
{
    return due <= Clock::now() + readinessTolerance;
}

} // namespace

MainQueue& MainQueue::shared()
{
    static MainQueue* queue = [] {
        std::thread::id none{};
        mainThreadId.compare_exchange_strong(none, std::this_thread::get_id());
        return new MainQueue();
    }();
    return *queue;
}

void MainQueue::markMainThread()
{
    mainThreadId.store(std::this_thread::get_id());
}

bool MainQueue::isMainThread()
{
    return mainThreadId.load() == std::this_thread::get_id();
}

void MainQueue::async(Block block)
{
    add(Clock::now(), std::move(block));
}

void MainQueue::asyncAfter(double seconds, Block block)
{
    add(Clock::now() + std::max(0.0, seconds), std::move(block));
}

void MainQueue::add(double due, Block block)
{
    std::function<void()> wakeUp;
    {
        std::lock_guard guard(mutex_);
        entries_.push_back(Entry{due, nextSequence_++, std::move(block)});
        std::push_heap(entries_.begin(), entries_.end(), Later{});
        wakeUp = wakeUp_;
    }
    // Called outside the lock so the hook may itself look at the queue.
    if (wakeUp)
        wakeUp();
}

std::optional<MainQueue::Entry> MainQueue::popReady()
{
    std::lock_guard guard(mutex_);
    if (entries_.empty() || !isReady(entries_.front().due))
        return std::nullopt;
    std::pop_heap(entries_.begin(), entries_.end(), Later{});
    Entry entry = std::move(entries_.back());
    entries_.pop_back();
    return entry;
}

std::size_t MainQueue::drain()
{
    std::size_t count = 0;
    // Blocks run outside the lock, so a block may add more blocks; those run in this same
    // drain when they are already due.
    while (auto entry = popReady()) {
        if (entry->block)
            entry->block();
        ++count;
    }
    return count;
}

std::optional<double> MainQueue::nextDueTime() const
{
    std::lock_guard guard(mutex_);
    if (entries_.empty())
        return std::nullopt;
    return entries_.front().due;
}

bool MainQueue::hasPending() const
{
    std::lock_guard guard(mutex_);
    return !entries_.empty();
}

bool MainQueue::hasReady() const
{
    std::lock_guard guard(mutex_);
    return !entries_.empty() && isReady(entries_.front().due);
}

void MainQueue::setWakeUp(std::function<void()> wakeUp)
{
    std::lock_guard guard(mutex_);
    wakeUp_ = std::move(wakeUp);
}

} // namespace dispatch
