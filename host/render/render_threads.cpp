/*
 * Splits a job into numbered bands that run at the same time on the caller and a set of parked
 * threads. A run publishes the job under the mutex and raises a generation count that wakes the
 * helpers, then the caller does band 0 and blocks until the pending count is zero.
 */
#include "render/render_threads.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace render {

namespace {

class Pool {
public:
    // Destroying a std::thread that is still joinable would terminate the program.
    ~Pool() { resize(0); }

    void resize(int count) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread &t : threads_) t.join();
        threads_.clear();
        stop_ = false;
        for (int i = 0; i < count; ++i) threads_.emplace_back([this, i] { work(i + 1); });
    }

    int size() const { return static_cast<int>(threads_.size()); }

    void run(int bands, const std::function<void(int)> &band) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            job_ = &band;
            bands_ = bands;
            // Band 0 is the caller's and is not counted: 4 bands leave 3 pending.
            pending_ = bands - 1;
            ++generation_;
        }
        wake_.notify_all();
        band(0);
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return pending_ == 0; });
        job_ = nullptr;
    }

private:
    void work(int index) {
        unsigned long seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            // With 3 helpers and 2 bands, helpers 2 and 3 skip the job and leave pending_ alone.
            if (index >= bands_) continue;
            const std::function<void(int)> *job = job_;
            // Held during the call, the lock would make the bands run one after another.
            lock.unlock();
            (*job)(index);
            lock.lock();
            if (--pending_ == 0) done_.notify_one();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void(int)> *job_ = nullptr;
    int bands_ = 0, pending_ = 0;
    unsigned long generation_ = 0;
    bool stop_ = false;
};

Pool &pool() {
    static Pool p;
    return p;
}

}  // namespace

void setHelperThreads(int count) {
    count = count < 0 ? 0 : count > 15 ? 15 : count;
    if (count != pool().size()) pool().resize(count);
}

int helperThreads() { return pool().size(); }

void runBands(int bands, const std::function<void(int)> &band) {
    // A band without a helper would keep pending_ above zero and run() waiting.
    int most = pool().size() + 1;
    if (bands > most) bands = most;
    if (bands <= 1) {
        band(0);
        return;
    }
    pool().run(bands, band);
}

}  // namespace render
