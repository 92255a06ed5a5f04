// Worker threads (post, busy, wait, abort, destroy) and mutexes with time-out.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "core/host.h"
#include "support/test_host.h"

namespace {

// Drives the host's worker threads and mutexes from real threads. Most worker tests post messages
// to recordProc, which holds each one until the test sets release or the host raises the abort
// flag, so the test decides when a message ends. Work carries the results back: the atomics may be
// read at any time, but order only once the worker is idle. A Work must outlive its worker, since
// the procedure keeps a bare pointer to it.
struct Work {
    std::atomic<int> runs{0};
    std::atomic<int> lastMessage{0};
    std::atomic<bool> release{false};
    std::atomic<bool> sawAbort{false};
    std::vector<int> order;  // written on the worker only
    // A default id means no message has started yet; tests spin on this before they abort or
    // destroy.
    std::atomic<std::thread::id> thread{};
};

// An aborted message leaves the loop early but is still recorded, so runs counts messages that
// started and ended, aborted or not.
int recordProc(void *context, int message, volatile int *abort) {
    auto *w = static_cast<Work *>(context);
    w->thread.store(std::this_thread::get_id());
    while (!w->release.load()) {
        // The flag is written by another thread: read it atomically.
        if (abort && __atomic_load_n(abort, __ATOMIC_ACQUIRE)) {
            w->sawAbort.store(true);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    w->order.push_back(message);
    w->lastMessage.store(message);
    w->runs.fetch_add(1);
    return 1;
}

}  // namespace

TEST(Threads, PostRunsEachMessageOnceOnTheWorkerInOrder) {
    TestHost host;
    Work work;
    u32 t = hostThreadCreate(0, recordProc, &work);
    ASSERT_NE(t, 0u);
    EXPECT_EQ(hostThreadBusy(t), 0);
    ASSERT_TRUE(hostThreadPost(t, 0x21, 0));
    // Certain, not a race: release is still false, so the first message cannot have ended.
    EXPECT_EQ(hostThreadBusy(t), 1);
    ASSERT_TRUE(hostThreadPost(t, 0x22, 0));
    work.release.store(true);
    // Returns only when the queue is empty too, which makes it possible to read order from this
    // thread.
    EXPECT_TRUE(hostThreadWait(t));
    EXPECT_EQ(hostThreadBusy(t), 0);
    EXPECT_EQ(work.runs.load(), 2);
    EXPECT_EQ(work.order, (std::vector<int>{0x21, 0x22}));
    EXPECT_NE(work.thread.load(), std::this_thread::get_id());
    hostThreadDestroy(t);
}

TEST(Threads, AbortRaisesTheFlagOfTheRunningMessage) {
    TestHost host;
    Work work;
    u32 t = hostThreadCreate(1, recordProc, &work);
    // The message must be seen running before the abort, or there might be no procedure to notice
    // the flag.
    ASSERT_TRUE(hostThreadPost(t, 0x10, 0));
    while (work.thread.load() == std::thread::id{}) std::this_thread::yield();
    hostThreadAbort(t, 1);  // waits for the message to end
    EXPECT_TRUE(work.sawAbort.load());
    EXPECT_EQ(work.runs.load(), 1);
    // The next message starts with the flag down.
    work.sawAbort.store(false);
    work.release.store(true);
    ASSERT_TRUE(hostThreadPost(t, 0x11, 0));
    EXPECT_TRUE(hostThreadWait(t));
    EXPECT_FALSE(work.sawAbort.load());
    hostThreadDestroy(t);
}

// Destroy joins: the procedure has returned when it comes back, and what was
// queued behind it never runs.
TEST(Threads, DestroyEndsTheRunningMessageAndJoins) {
    TestHost host;
    Work work;
    u32 t = hostThreadCreate(0, recordProc, &work);
    ASSERT_TRUE(hostThreadPost(t, 1, 0));
    // Stays queued, because the first message is held by release; runs being 1 at the end shows it
    // was dropped.
    ASSERT_TRUE(hostThreadPost(t, 2, 0));
    while (work.thread.load() == std::thread::id{}) std::this_thread::yield();
    hostThreadDestroy(t);
    EXPECT_EQ(work.runs.load(), 1);
    EXPECT_EQ(hostThreadBusy(t), 0);
    EXPECT_EQ(hostThreadPost(t, 3, 0), 0);
    EXPECT_EQ(hostThreadCreate(0, nullptr, nullptr), 0u);
}

// Work is declared outside the block because the host's destructor is what aborts and joins the
// worker, which still uses it until then.
TEST(Threads, ShutdownJoinsWorkersStillAlive) {
    Work work;
    {
        TestHost host;
        u32 t = hostThreadCreate(0, recordProc, &work);
        ASSERT_TRUE(hostThreadPost(t, 5, 0));
        while (work.thread.load() == std::thread::id{}) std::this_thread::yield();
    }
    EXPECT_TRUE(work.sawAbort.load());
    EXPECT_EQ(work.runs.load(), 1);
}

TEST(Threads, MutexTryLockAndTimeOut) {
    TestHost host;
    u32 m = hostMutexCreate();
    ASSERT_NE(m, 0u);
    ASSERT_TRUE(hostMutexLock(m, 0));
    EXPECT_FALSE(hostMutexLock(m, 0));  // not recursive: the owner is refused too

    // -1 is neither success nor refusal, so a thread that stored nothing is noticed.
    std::atomic<int> tryResult{-1}, waitResult{-1};
    std::atomic<long> waitedMs{0};
    std::thread other([&] {
        tryResult.store(hostMutexLock(m, 0));
        auto start = std::chrono::steady_clock::now();
        // The main thread holds the mutex throughout, so this must run the full 30 ms and fail;
        // the check below accepts 25 to allow for timer rounding.
        waitResult.store(hostMutexLock(m, 30));
        waitedMs.store(static_cast<long>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count()));
        hostMutexUnlock(m);  // not the owner: ignored
    });
    other.join();
    EXPECT_EQ(tryResult.load(), 0);
    EXPECT_EQ(waitResult.load(), 0);
    EXPECT_GE(waitedMs.load(), 25);
    hostMutexUnlock(m);

    // Shows that the mutex is free after the owner's unlock, and that a thread other than the
    // first can own and release it.
    std::thread taker([&] {
        waitResult.store(hostMutexLock(m, 1000));
        hostMutexUnlock(m);
    });
    taker.join();
    EXPECT_EQ(waitResult.load(), 1);
    EXPECT_TRUE(hostMutexLock(m, 0));
    hostMutexUnlock(m);
    hostMutexDestroy(m);
    // A destroyed handle and handle 0 are refused at once instead of blocking.
    EXPECT_FALSE(hostMutexLock(m, 0));
    EXPECT_FALSE(hostMutexLock(0, 0));
}

// A lock released by its holder hands over to a waiter well before the time-out.
TEST(Threads, MutexWaiterGetsItWhenReleased) {
    TestHost host;
    u32 m = hostMutexCreate();
    ASSERT_TRUE(hostMutexLock(m, 0));
    std::atomic<int> got{-1};
    std::thread waiter([&] {
        got.store(hostMutexLock(m, 5000));
        hostMutexUnlock(m);
    });
    // Gives the waiter time to block first. If it is late, it finds the mutex free and the result
    // is the same.
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    hostMutexUnlock(m);
    waiter.join();
    EXPECT_EQ(got.load(), 1);
    hostMutexDestroy(m);
}

// A procedure may end its own worker; the thread then finishes on its own.
TEST(Threads, DestroyFromTheWorkersOwnProcedure) {
    TestHost host;
    struct Self {
        u32 handle = 0;
        std::atomic<bool> done{false};
        static int proc(void *context, int, volatile int *) {
            auto *self = static_cast<Self *>(context);
            // Destroy must not join here: the worker would wait for itself and done would never be
            // set.
            hostThreadDestroy(self->handle);
            self->done.store(true);
            return 1;
        }
    } self;
    // The handle is stored before the post, so the procedure finds it set.
    self.handle = hostThreadCreate(0, Self::proc, &self);
    ASSERT_TRUE(hostThreadPost(self.handle, 0x10, 0));
    while (!self.done.load()) std::this_thread::yield();
    EXPECT_EQ(hostThreadPost(self.handle, 0x10, 0), 0);
    EXPECT_EQ(hostThreadBusy(self.handle), 0);
}
