#include "render/render_worker.h"

#include "render/soft_render.h"

#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

namespace render {

namespace {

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
        std::unique_lock<std::mutex> lock(mutex_);
        if (!thread_.joinable()) thread_ = std::thread([this] { run(); });
        // The core fills one list while the worker runs the other.
        const bool wasEmpty = pending_.empty();
        pending_.push_back(std::move(call));
        lock.unlock();
        if (wasEmpty) wake_.notify_one();
    }

    void drain() {
        std::unique_lock<std::mutex> lock(mutex_);
        idle_.wait(lock, [this] { return pending_.empty() && !busy_; });
    }

    // The frame target and the uploads are in two lists at most: the one the
    // worker draws and the one the core fills.
    void frameQueued() {
        if (!enabled_) return;
        std::unique_lock<std::mutex> lock(mutex_);
        const unsigned long wanted = ++framesQueued_;
        // The boundary marks itself done when the worker reaches it.
        pending_.push_back([this, wanted] {
            std::lock_guard<std::mutex> inner(mutex_);
            framesDone_ = wanted;
            frameDone_.notify_all();
        });
        if (pending_.size() == 1) wake_.notify_one();
        frameDone_.wait(lock, [this, wanted] { return framesDone_ + 1 >= wanted; });
    }

    void setEnabled(bool on) {
        drain();
        if (!on) stop();
        std::lock_guard<std::mutex> lock(mutex_);
        enabled_ = on;
    }

    bool enabled() {
        std::lock_guard<std::mutex> lock(mutex_);
        return enabled_;
    }

private:
    void run() {
        std::vector<std::function<void()>> batch;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return quit_ || !pending_.empty(); });
            if (pending_.empty() && quit_) return;
            batch.swap(pending_);
            busy_ = true;
            lock.unlock();
            for (std::function<void()> &call : batch) call();
            batch.clear();
            lock.lock();
            busy_ = false;
            if (pending_.empty()) idle_.notify_all();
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
    unsigned long framesQueued_ = 0, framesDone_ = 0;
    std::vector<std::function<void()>> pending_;
    std::thread thread_;
    bool busy_ = false, quit_ = false, enabled_ = true;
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
// The caller then reads or changes the renderer: a held frame is drawn first.
void drain() {
    worker().drain();
    releaseHeld();
}
void frameQueued() { worker().frameQueued(); }

}  // namespace render

void hostRenderSetWorker(int on) { render::worker().setEnabled(on != 0); }
int hostRenderWorker() { return render::worker().enabled() ? 1 : 0; }
