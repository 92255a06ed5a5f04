// Worker threads and mutexes.
// A worker runs its procedure once per posted message, in posting order, one at
// a time; hostThreadDestroy drops what was not started, raises the abort flag of
// the running message and joins.
#include <array>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "host_groups.h"

using namespace linuxhost;

namespace {

constexpr int kMaxWorkers = 64;
constexpr std::size_t kMaxQueued = 64;
constexpr int kMaxMutexes = 256;

struct Worker {
    WorkerProc proc = nullptr;
    void *context = nullptr;
    std::mutex lock;
    std::condition_variable wake;  // a message or the quit request
    std::condition_variable done;  // a message finished
    std::deque<int> queue;
    bool running = false;
    bool quit = false;
    volatile int abort = 0;  // handed to the procedure; written with atomics
    std::thread thread;
};

std::mutex gWorkersLock;
// Shared so a call racing a destroy on another thread never touches freed memory.
std::array<std::shared_ptr<Worker>, kMaxWorkers> gWorkers;

std::shared_ptr<Worker> workerOf(u32 handle) {
    if (handle == 0 || handle > kMaxWorkers) return nullptr;
    std::lock_guard<std::mutex> lock(gWorkersLock);
    return gWorkers[handle - 1];
}

void setAbort(Worker *w, int value) { __atomic_store_n(&w->abort, value, __ATOMIC_RELEASE); }

void workerLoop(std::shared_ptr<Worker> self) {
    Worker *w = self.get();
    clockMarkHostThread();
    std::unique_lock<std::mutex> lock(w->lock);
    for (;;) {
        w->wake.wait(lock, [&w] { return w->quit || !w->queue.empty(); });
        if (w->quit) break;
        int message = w->queue.front();
        w->queue.pop_front();
        w->running = true;
        setAbort(w, 0);
        lock.unlock();
        w->proc(w->context, message, &w->abort);
        lock.lock();
        w->running = false;
        w->done.notify_all();
    }
    w->running = false;
    w->done.notify_all();
}

u32 threadCreate(int, WorkerProc proc, void *context) {
    if (!proc) return 0;
    std::lock_guard<std::mutex> lock(gWorkersLock);
    for (int i = 0; i < kMaxWorkers; ++i) {
        if (gWorkers[i]) continue;
        auto w = std::make_shared<Worker>();
        w->proc = proc;
        w->context = context;
        try {
            w->thread = std::thread(workerLoop, w);
        } catch (...) {
            return 0;
        }
        gWorkers[i] = std::move(w);
        return static_cast<u32>(i + 1);
    }
    return 0;
}

int threadBusy(u32 handle) {
    std::shared_ptr<Worker> w = workerOf(handle);
    if (!w) return 0;
    std::lock_guard<std::mutex> lock(w->lock);
    return w->running || !w->queue.empty() ? 1 : 0;
}

// Waits until everything posted has run. From the worker itself it would never
// return, so it refuses.
int threadWait(u32 handle) {
    std::shared_ptr<Worker> w = workerOf(handle);
    if (!w || std::this_thread::get_id() == w->thread.get_id()) return 0;
    std::unique_lock<std::mutex> lock(w->lock);
    w->done.wait(lock, [&w] { return w->quit || (!w->running && w->queue.empty()); });
    return 1;
}

void threadAbort(u32 handle, int wait) {
    std::shared_ptr<Worker> w = workerOf(handle);
    if (!w) return;
    std::unique_lock<std::mutex> lock(w->lock);
    if (!w->running) return;
    setAbort(w.get(), 1);
    if (wait && std::this_thread::get_id() != w->thread.get_id()) w->done.wait(lock, [&w] { return !w->running; });
}

int threadPost(u32 handle, int message, int) {
    std::shared_ptr<Worker> w = workerOf(handle);
    if (!w) return 0;
    std::lock_guard<std::mutex> lock(w->lock);
    if (w->quit || w->queue.size() >= kMaxQueued) return 0;
    w->queue.push_back(message);
    w->wake.notify_one();
    return 1;
}

void threadDestroy(u32 handle) {
    std::shared_ptr<Worker> w;
    {
        std::lock_guard<std::mutex> lock(gWorkersLock);
        if (handle == 0 || handle > kMaxWorkers) return;
        w = std::move(gWorkers[handle - 1]);
    }
    if (!w) return;
    {
        std::lock_guard<std::mutex> lock(w->lock);
        w->quit = true;
        w->queue.clear();
        setAbort(w.get(), 1);
        w->wake.notify_all();
    }
    // Destroyed from its own procedure: it ends when that returns, keeping itself alive.
    if (std::this_thread::get_id() == w->thread.get_id()) w->thread.detach();
    else w->thread.join();
}

// Mutexes: not recursive; a lock by the owner or an unlock by another thread is refused
// instead of being undefined.
struct HostMutex {
    std::mutex lock;
    std::condition_variable freed;
    bool held = false;
    std::thread::id owner;
};

std::mutex gMutexesLock;
std::array<std::shared_ptr<HostMutex>, kMaxMutexes> gMutexes;

std::shared_ptr<HostMutex> mutexOf(u32 handle) {
    if (handle == 0 || handle > kMaxMutexes) return nullptr;
    std::lock_guard<std::mutex> lock(gMutexesLock);
    return gMutexes[handle - 1];
}

u32 mutexCreate() {
    std::lock_guard<std::mutex> lock(gMutexesLock);
    for (int i = 0; i < kMaxMutexes; ++i) {
        if (gMutexes[i]) continue;
        gMutexes[i] = std::make_shared<HostMutex>();
        return static_cast<u32>(i + 1);
    }
    return 0;
}

void mutexDestroy(u32 handle) {
    if (handle == 0 || handle > kMaxMutexes) return;
    std::lock_guard<std::mutex> lock(gMutexesLock);
    gMutexes[handle - 1].reset();
}

// timeout 0 tries once, a positive timeout waits that many milliseconds, a negative one for ever.
int mutexLock(u32 handle, int timeout) {
    std::shared_ptr<HostMutex> m = mutexOf(handle);
    if (!m) return 0;
    std::unique_lock<std::mutex> lock(m->lock);
    auto me = std::this_thread::get_id();
    if (m->held && m->owner == me) return 0;
    auto isFree = [&m] { return !m->held; };
    if (timeout < 0) m->freed.wait(lock, isFree);
    else if (!m->freed.wait_for(lock, std::chrono::milliseconds(timeout), isFree)) return 0;
    m->held = true;
    m->owner = me;
    return 1;
}

void mutexUnlock(u32 handle) {
    std::shared_ptr<HostMutex> m = mutexOf(handle);
    if (!m) return;
    std::lock_guard<std::mutex> lock(m->lock);
    if (!m->held || m->owner != std::this_thread::get_id()) return;
    m->held = false;
    m->freed.notify_one();
}

}  // namespace

void linuxhost::threadsReset() {
    for (int i = 1; i <= kMaxWorkers; ++i) threadDestroy(static_cast<u32>(i));
    std::lock_guard<std::mutex> lock(gMutexesLock);
    for (auto &m : gMutexes) m.reset();
}

void linuxhost::threadsFill(HostServices &table) {
    table.hostMutexCreate = mutexCreate;
    table.hostMutexDestroy = mutexDestroy;
    table.hostMutexLock = mutexLock;
    table.hostMutexUnlock = mutexUnlock;
    table.hostThreadCreate = threadCreate;
    table.hostThreadBusy = threadBusy;
    table.hostThreadWait = threadWait;
    table.hostThreadAbort = threadAbort;
    table.hostThreadPost = threadPost;
    table.hostThreadDestroy = threadDestroy;
}
