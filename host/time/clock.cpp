// Time slots: a monotonic microsecond clock, or a virtual one for repeatable runs.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "host_groups.h"

using namespace linuxhost;

namespace {

bool gVirtual = false;
std::atomic<u64> gVirtualMicros{0};
std::chrono::steady_clock::time_point gStart;
thread_local bool tHostThread = false;

void getTicks(u64 *ticks) {
    if (ticks) *ticks = clockMicros();
}

// Virtual time moves only with the thread that drives the core; a worker's
// sleep (the drive scanner's 100 ms) stays a real pause, so it cannot race time ahead.
void sleepSlot(int milliseconds) {
    if (milliseconds < 0) milliseconds = 0;
    if (gVirtual && !tHostThread) {
        gVirtualMicros.fetch_add(static_cast<u64>(milliseconds) * 1000, std::memory_order_acq_rel);
        soundCatchUp();
        return;
    }
    if (milliseconds == 0) std::this_thread::yield();
    else std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

// "hh:mm:ss"; the virtual clock counts from midnight.
void localTime(char *buffer16) {
    if (!buffer16) return;
    if (gVirtual) {
        u64 seconds = gVirtualMicros.load() / 1000000;
        std::snprintf(buffer16, 16, "%02u:%02u:%02u", static_cast<unsigned>(seconds / 3600 % 24),
                      static_cast<unsigned>(seconds / 60 % 60), static_cast<unsigned>(seconds % 60));
        return;
    }
    std::time_t now = std::time(nullptr);
    std::tm parts{};
    localtime_r(&now, &parts);
    if (!std::strftime(buffer16, 16, "%H:%M:%S", &parts)) buffer16[0] = 0;
}

}  // namespace

void linuxhost::clockStart(bool virtualClock) {
    gVirtual = virtualClock;
    gVirtualMicros.store(0);
    gStart = std::chrono::steady_clock::now();
}

bool linuxhost::clockIsVirtual() { return gVirtual; }

u64 linuxhost::clockMicros() {
    if (gVirtual) return gVirtualMicros.load(std::memory_order_acquire);
    auto elapsed = std::chrono::steady_clock::now() - gStart;
    return static_cast<u64>(std::chrono::duration_cast<std::chrono::microseconds>(elapsed).count());
}

void linuxhost::clockMarkHostThread() { tHostThread = true; }

u64 linuxHostTicks() { return clockMicros(); }

void linuxHostAdvanceClock(u64 micros) {
    if (!gVirtual) return;
    gVirtualMicros.fetch_add(micros, std::memory_order_acq_rel);
    soundCatchUp();
}

void linuxhost::clockFill(HostServices &table) {
    table.hostGetTicks = getTicks;
    table.hostGetLocalTime = localTime;
    table.hostSleep = sleepSlot;
}
