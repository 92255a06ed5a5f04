#include "render/render_worker.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "render/soft_render.h"

namespace render {

namespace {

// A frame drawn faster than this is drawn on the caller's thread when the
// worker is idle: handing it over would cost more than the worker saves.
constexpr std::chrono::nanoseconds kHandOver = std::chrono::microseconds(150);
// A list this long wakes the worker before the next boundary.
constexpr size_t kWakeCalls = 4096;
constexpr size_t kWakeBlocks = (8u << 20) / sizeof(std::max_align_t);
// Clears the caller may queue beyond what the worker has reached.
constexpr unsigned long kClearsAhead = 16;

struct Call {
    std::function<void()> call;  // empty for a call with bytes
    BytesCall bytesCall = nullptr;
    u32 words[5] = {};
    size_t block = 0, size = 0;  // where its bytes are in the list
};

// Calls in order and the bytes they carry. Cleared lists keep their memory.
struct List {
    std::vector<Call> calls;
    std::vector<std::max_align_t> bytes;
    size_t used = 0;  // blocks of bytes in use

    size_t store(const void *data, size_t size) {
        const size_t blocks = (size + sizeof(std::max_align_t) - 1) / sizeof(std::max_align_t);
        if (used + blocks > bytes.size()) bytes.resize(std::max(2 * bytes.size(), used + blocks));
        if (size) std::memcpy(bytes.data() + used, data, size);
        used += blocks;
        return used - blocks;
    }
    bool large() const { return calls.size() >= kWakeCalls || used >= kWakeBlocks; }
    void run() {
        for (Call &c : calls) {
            if (c.call) c.call();
            else c.bytesCall(c.words, bytes.data() + c.block, c.size);
        }
        calls.clear();
        used = 0;
    }
};

class Worker {
public:
    Worker() {
        const char *env = std::getenv("PCFX_RENDER_THREAD");
        enabled_ = !(env && std::strcmp(env, "0") == 0);
    }
    ~Worker() { stop(); }

    void post(std::function<void()> call) {
        if (!enabled_) {
            call();
            return;
        }
        if (direct_) {
            const auto start = std::chrono::steady_clock::now();
            call();
            drawnHere_ += std::chrono::steady_clock::now() - start;
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        start();
        pending_.calls.push_back(Call{std::move(call)});
        wakeIfLarge(lock);
    }

    void postBytes(BytesCall call, const u32 (&words)[5], const void *bytes, size_t size) {
        if (!enabled_) {
            call(words, bytes, size);
            return;
        }
        if (direct_) {
            const auto start = std::chrono::steady_clock::now();
            call(words, bytes, size);
            drawnHere_ += std::chrono::steady_clock::now() - start;
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        start();
        Call c;
        c.bytesCall = call;
        std::memcpy(c.words, words, sizeof c.words);
        c.block = pending_.store(bytes, size);
        c.size = size;
        pending_.calls.push_back(std::move(c));
        wakeIfLarge(lock);
    }

    void drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!pending_.calls.empty()) {
            lock.unlock();
            wake_.notify_one();
            lock.lock();
        }
        idle_.wait(lock, [this] { return pending_.calls.empty() && !busy_; });
    }

    // The core fills one list while the worker runs the other: a present
    // waits for the present before it, so the worker may still be drawing the
    // frame before while the core composes this one, however many clears a
    // frame holds. A clear waits only when the worker lags kClearsAhead
    // boundaries behind (a caller that clears and never presents). Only a
    // present, or a wait, wakes the worker. The caller draws a frame itself
    // when the timing says handing over does not pay, and a light frame while
    // the worker is idle.
    void frameQueued(bool present) {
        if (!enabled_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        const unsigned long wanted = ++framesQueued_;
        if (direct_) {  // drawn already, call by call, and timed
            framesDone_ = wanted;
            if (!present) return;
            lastPresent_ = wanted;
            lastDraw_ = drawnHere_;
            drawnHere_ = std::chrono::nanoseconds(0);
            const bool callerDraws = handOver_.present(HandOver::Clock::now());
            direct_ = callerDraws || lastDraw_ < kHandOver;
            return;
        }
        const unsigned long needed = present ? lastPresent_ : wanted > kClearsAhead ? wanted - kClearsAhead : 0;
        if (present) lastPresent_ = wanted;
        // The boundary marks itself done when the worker reaches it.
        pending_.calls.push_back(Call{[this, wanted] {
            {
                std::lock_guard<std::mutex> inner(mutex_);
                framesDone_ = wanted;
            }
            frameDone_.notify_all();
        }});
        // Once the caller has drawn a frame itself, the worker is idle and
        // nothing is queued: the calls of the next frame run straight away,
        // as with the worker off, until a present hands frames over again.
        if (present && handOver_.present(HandOver::Clock::now())) {
            idle_.wait(lock, [this] { return !busy_; });
            runPending(lock, own_);
            direct_ = true;
            return;
        }
        if (present && !busy_ && lastDraw_ < kHandOver) {
            runPending(lock, own_);
            direct_ = true;
            return;
        }
        // The worker is woken with the lock let go: woken under it, it would
        // take the caller's core only to wait for the lock.
        const auto ready = [this, needed] { return framesDone_ >= needed; };
        const bool wait = !ready();
        lock.unlock();
        if (present || wait) wake_.notify_one();
        if (!wait) return;
        lock.lock();
        frameDone_.wait(lock, ready);
    }

    void setEnabled(bool on) {
        drain();
        if (!on) stop();
        std::lock_guard<std::mutex> lock(mutex_);
        enabled_ = on;
        direct_ = false;
        handOver_ = HandOver();
        lastDraw_ = drawnHere_ = std::chrono::nanoseconds(0);
    }

    bool enabled() {
        std::lock_guard<std::mutex> lock(mutex_);
        return enabled_;
    }

private:
    void start() {
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
    }

    // Takes the pending calls into the list and runs them with the renderer
    // to itself (busy_ set, the lock let go), keeping the time they took.
    void runPending(std::unique_lock<std::mutex> &lock, List &list) {
        std::swap(list, pending_);
        busy_ = true;
        lock.unlock();
        const auto start = std::chrono::steady_clock::now();
        list.run();
        lastDraw_ = std::chrono::steady_clock::now() - start;
        lock.lock();
        busy_ = false;
        idle_.notify_all();
    }

    void wakeIfLarge(std::unique_lock<std::mutex> &lock) {
        const bool large = pending_.large();
        lock.unlock();
        if (large) wake_.notify_one();
    }

    void run() {
        List batch;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || !pending_.calls.empty(); });
            if (pending_.calls.empty() && quit_) return;
            runPending(lock, batch);
        }
    }

    void stop() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (!thread_.joinable()) return;
            quit_ = true;
        }
        wake_.notify_one();
        thread_.join();
        std::lock_guard<std::mutex> lock(mutex_);
        thread_ = std::thread();
        quit_ = false;
    }

    std::mutex mutex_;
    std::condition_variable wake_, idle_, frameDone_;
    unsigned long framesQueued_ = 0, framesDone_ = 0, lastPresent_ = 0;  // boundaries
    List pending_, own_;                                                 // own_: a frame the caller draws
    HandOver handOver_;
    // How long the last list took (or the last frame's calls, run here);
    // read and written only with busy_ held, or by the caller in direct mode.
    std::chrono::nanoseconds lastDraw_{0};
    std::thread thread_;
    bool busy_ = false, quit_ = false, enabled_ = true;
    // The calls run on the caller's thread as they come (set and read by the
    // caller only, with the worker idle and nothing queued).
    bool direct_ = false;
    std::chrono::nanoseconds drawnHere_{0};  // the calls run so since the last present
};

// The renderer is built before the worker, so at exit the worker finishes and
// joins while the renderer it draws into still exists.
Worker &worker() {
    renderer();
    static Worker w;
    return w;
}

}  // namespace

void post(std::function<void()> call) { worker().post(std::move(call)); }
void postBytes(BytesCall call, const u32 (&words)[5], const void *bytes, size_t size) {
    worker().postBytes(call, words, bytes, size);
}
// The caller then reads or changes the renderer: a held frame is drawn first.
void drain() {
    worker().drain();
    releaseHeld();
}
void frameQueued(bool present) { worker().frameQueued(present); }

}  // namespace render

void hostRenderSetWorker(int on) { render::worker().setEnabled(on != 0); }
int hostRenderWorker() { return render::worker().enabled() ? 1 : 0; }
