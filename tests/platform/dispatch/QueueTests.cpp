/*
 * Checks the dispatch queues, the lock and the idle wait, using a clock that moves only when a
 * test advances it. Blocks for the main queue run on the test's thread, when it drains the queue
 * or waits for idle, and delayed ones also need the clock to reach their time. The main and global
 * queues are shared between tests, so the fixture clears leftovers first. Blocks refer to locals
 * of their test, so a test has to see them finish before it returns.
 */
#include "platform/dispatch/Clock.hpp"
#include "platform/dispatch/GlobalQueue.hpp"
#include "platform/dispatch/Idle.hpp"
#include "platform/dispatch/Lock.hpp"
#include "platform/dispatch/MainQueue.hpp"
#include "platform/dispatch/OperationQueue.hpp"
#include "platform/dispatch/SerialQueue.hpp"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <thread>
#include <vector>

using namespace dispatch;

namespace {

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MainQueue::markMainThread();
        Clock::useVirtualTime();
        // Leave nothing from an earlier test behind.
        ASSERT_TRUE(Idle::waitUntilIdle(5));
        // Neither the wait nor the drain moves the clock, so a delayed block that is not yet due
        // survives both. Each test has to run its own delayed blocks to the end.
        MainQueue::shared().drain();
    }
};

TEST_F(DispatchTest, SerialQueueRunsBlocksOneAtATimeInOrder)
{
    SerialQueue queue("order");
    std::vector<int> seen;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    for (int i = 0; i < 500; ++i)
        queue.async([&, i] {
            // fetch_add returns the count before the addition, so anything but 0 means that
            // another block is still inside its body.
            if (running.fetch_add(1) != 0)
                overlapped = true;
            seen.push_back(i);
            running.fetch_sub(1);
        });
    // An empty block at the end of the queue: sync returns only after the 500 before it have run,
    // so seen can then be read here without a lock.
    queue.sync([] {});
    EXPECT_FALSE(overlapped);
    ASSERT_EQ(seen.size(), 500u);
    for (int i = 0; i < 500; ++i)
        ASSERT_EQ(seen[i], i);
}

TEST_F(DispatchTest, SyncFromInsideItsOwnQueueRunsAtOnce)
{
    SerialQueue queue("reentrant");
    std::vector<std::string> steps;
    queue.sync([&] {
        steps.push_back("outer");
        // Waiting for the queue to become free would never end, as the outer block still occupies
        // it. The inner block therefore runs in place, between "outer" and "after".
        queue.sync([&] { steps.push_back("inner"); });
        steps.push_back("after");
    });
    EXPECT_EQ(steps, (std::vector<std::string>{"outer", "inner", "after"}));
}

TEST_F(DispatchTest, DelayedBlocksRunOnlyOnceVirtualTimeHasPassed)
{
    auto& main = MainQueue::shared();
    std::vector<std::string> ran;
    double start = Clock::now();
    // The later block is added first, which shows that delayed blocks run by due time and not in
    // the order they were added.
    main.asyncAfter(2, [&] { ran.push_back("two"); });
    main.asyncAfter(0.6, [&] { ran.push_back("point six"); });
    main.async([&] { ran.push_back("now"); });

    EXPECT_EQ(main.drain(), 1u);
    EXPECT_EQ(ran, std::vector<std::string>{"now"});
    ASSERT_TRUE(main.nextDueTime());
    // With two blocks waiting, the earlier due time is given: start + 0.6, not start + 2.
    EXPECT_DOUBLE_EQ(*main.nextDueTime(), start + 0.6);

    Clock::advance(0.5);
    EXPECT_EQ(main.drain(), 0u);
    Clock::advance(0.1);
    EXPECT_EQ(main.drain(), 1u);
    Clock::advance(5);
    main.drain();
    EXPECT_EQ(ran, (std::vector<std::string>{"now", "point six", "two"}));
    EXPECT_FALSE(main.hasPending());
    EXPECT_FALSE(main.nextDueTime());
}

TEST_F(DispatchTest, DrainRunsBlocksAddedWhileDrainingOnlyWhenReady)
{
    auto& main = MainQueue::shared();
    std::vector<std::string> ran;
    main.async([&] {
        ran.push_back("first");
        main.async([&] { ran.push_back("added, ready"); });
        main.asyncAfter(1, [&] { ran.push_back("added, later"); });
    });
    // The count takes in the first block and the ready one it added, but not the one due a second
    // later.
    EXPECT_EQ(main.drain(), 2u);
    EXPECT_EQ(ran, (std::vector<std::string>{"first", "added, ready"}));
    EXPECT_TRUE(main.hasPending());
    EXPECT_FALSE(main.hasReady());
    Clock::advance(1);
    main.drain();
    EXPECT_EQ(ran.back(), "added, later");
}

TEST_F(DispatchTest, WakeUpIsCalledWhenAnotherThreadAddsABlock)
{
    auto& main = MainQueue::shared();
    std::atomic<int> wakeUps{0};
    // The hook is called on the adding thread, hence the atomic counter.
    main.setWakeUp([&] { wakeUps++; });
    bool ranOnMain = false;
    std::thread([&] {
        EXPECT_FALSE(MainQueue::isMainThread());
        main.async([&] { ranOnMain = MainQueue::isMainThread(); });
    }).join();
    // The hook refers to the local counter, so it is taken out before the test ends, and after the
    // join so that the other thread can no longer be calling it.
    main.setWakeUp({});
    EXPECT_EQ(wakeUps.load(), 1);
    main.drain();
    EXPECT_TRUE(ranOnMain);
}

TEST_F(DispatchTest, TryLockFailsWhileAnotherThreadHoldsTheLock)
{
    Lock lock;
    // taken tells the test that the lock is held, and release tells the holder to let go, so the
    // outcome depends on no sleep or timing.
    std::promise<void> taken, release;
    std::thread holder([&] {
        lock.lock();
        taken.set_value();
        release.get_future().wait();
        lock.unlock();
    });
    taken.get_future().wait();
    EXPECT_FALSE(lock.tryLock());
    release.set_value();
    holder.join();
    EXPECT_TRUE(lock.tryLock());
    EXPECT_FALSE(lock.tryLock()); // not recursive
    lock.unlock();
}

TEST_F(DispatchTest, WaitUntilIdleFollowsWorkAcrossQueuesBackToTheMainThread)
{
    // Background work hands a result to the main thread, which starts more background work
    // that reports back again: the wait covers the whole chain.
    SerialQueue serial("chain");
    // Only main queue blocks write here, and the idle wait runs them itself, which is why no drain
    // follows it.
    std::vector<std::string> steps;
    GlobalQueue::shared().async([&] {
        serial.async([&] {
            MainQueue::shared().async([&] {
                steps.push_back("main 1");
                GlobalQueue::shared().async([&] { MainQueue::shared().async([&] { steps.push_back("main 2"); }); });
            });
        });
    });
    ASSERT_TRUE(Idle::waitUntilIdle(10));
    EXPECT_EQ(steps, (std::vector<std::string>{"main 1", "main 2"}));
    EXPECT_EQ(Idle::inFlight(), 0u);
}

TEST_F(DispatchTest, WaitUntilIdleGivesUpWhileWorkIsStillRunning)
{
    std::promise<void> release;
    // A shared future can be copied into the block, which a plain future does not allow.
    auto released = release.get_future().share();
    GlobalQueue::shared().async([released] { released.wait(); });
    EXPECT_FALSE(Idle::waitUntilIdle(0.05));
    release.set_value();
    // Lets the released block finish, so that it does not occupy the global queue in later tests.
    EXPECT_TRUE(Idle::waitUntilIdle(10));
}

TEST_F(DispatchTest, WaitUntilIdleDoesNotMoveVirtualTime)
{
    bool ran = false;
    MainQueue::shared().asyncAfter(1, [&] { ran = true; });
    double before = Clock::now();
    EXPECT_TRUE(Idle::waitUntilIdle(5));
    EXPECT_FALSE(ran);
    // The waiting delayed block does not count as work in progress, so the wait succeeds without
    // it. Exact comparison is fine because the clock is not touched.
    EXPECT_EQ(Clock::now(), before);
    Clock::advance(1);
    MainQueue::shared().drain();
    EXPECT_TRUE(ran);
}

TEST_F(DispatchTest, OperationQueueRespectsItsConcurrencyLimit)
{
    for (int limit : {1, 2}) {
        OperationQueue queue;
        queue.setMaxConcurrentOperationCount(limit);
        std::atomic<int> running{0}, peak{0}, done{0};
        std::vector<int> order;
        std::mutex orderMutex;
        for (int i = 0; i < 40; ++i)
            queue.addOperationWithBlock([&, i] {
                int now = running.fetch_add(1) + 1;
                int seen = peak.load();
                // Raises peak to now unless it is already as high. A failed exchange reloads seen
                // with the current peak, so the loop ends once another thread has stored an equal
                // or higher count.
                while (now > seen && !peak.compare_exchange_weak(seen, now)) {}
                {
                    // With a limit of 2, two operations may append at the same time.
                    std::lock_guard guard(orderMutex);
                    order.push_back(i);
                }
                running.fetch_sub(1);
                done++;
            });
        queue.waitUntilAllOperationsAreFinished();
        EXPECT_EQ(done.load(), 40) << "limit " << limit;
        EXPECT_LE(peak.load(), limit);
        // Order is fixed only when operations run singly; with a limit of 2 the test checks just
        // the count and the peak.
        if (limit == 1) {
            for (int i = 0; i < 40; ++i)
                ASSERT_EQ(order[i], i);
        }
    }
}

TEST_F(DispatchTest, MainOperationQueueRunsOperationsOnTheMainThread)
{
    std::atomic<bool> onMain{false};
    OperationQueue worker;
    worker.addOperationWithBlock(
        [&] { OperationQueue::mainQueue().addOperationWithBlock([&] { onMain = MainQueue::isMainThread(); }); });
    worker.waitUntilAllOperationsAreFinished();
    // The worker has only handed the operation over. It runs during the wait on the main operation
    // queue below.
    EXPECT_FALSE(onMain);
    OperationQueue::mainQueue().waitUntilAllOperationsAreFinished();
    EXPECT_TRUE(onMain);
}

TEST_F(DispatchTest, ADestroyedSerialQueueFirstRunsWhatWasAdded)
{
    std::atomic<int> count{0};
    {
        // The inner scope destroys the queue before count is read, and count lives outside it so
        // that the last blocks can still write to it.
        SerialQueue queue("finishing");
        for (int i = 0; i < 100; ++i)
            queue.async([&] { count++; });
    }
    EXPECT_EQ(count.load(), 100);
}

} // namespace
