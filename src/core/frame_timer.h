// The pacing clock of the main loop: frame periods of a fixed length in
// microseconds since start-up, read from hostGetTicks.
#pragma once
#include "core/types.h"

void u64Subtract(u64 *out, const u64 *a, const u64 *b);
void u64Divide(u32 *out, const u64 *a, u32 b);
u32 u64DivMod(u64 *remainder, const u64 *a, u32 b);

class FrameTimer {
public:
    static constexpr u32 kDefaultPeriod = 16712;
    static constexpr u32 kStalledReadings = 4096;

    u64 start = 0;
    u32 period_ = kDefaultPeriod;
    u32 frameIndex_ = 0;

    int init();
    u32 frameIndex();
    u32 elapsedMs() const;
    u32 period() const { return period_; }
    void setPeriod(u32 microseconds) { period_ = microseconds ? microseconds : 1; }
    // Waits until period target has begun; returns the index for the next wait.
    u32 waitFrame(u32 target);
    u32 resync() { return waitFrame(frameIndex()); }
    void shutdown() {}

private:
    bool clockStands_ = false;  // the clock once stood still for kStalledReadings
    u32 indexAt(u64 now);
};
