#pragma once
// A non-recursive lock. Unlike a scoped guard it may be taken in one call and released in a
// later one, as long as the same thread does both.

#include <mutex>

namespace dispatch {

class Lock {
public:
    void lock() { mutex_.lock(); }
    void unlock() { mutex_.unlock(); }
    // Takes the lock if it is free; never waits.
    bool tryLock() { return mutex_.try_lock(); }

private:
    std::mutex mutex_;
};

} // namespace dispatch
