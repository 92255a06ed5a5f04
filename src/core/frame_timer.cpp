#include "core/frame_timer.h"

#include "core/host.h"
#include "core/profiler.h"

void u64Subtract(u64 *out, const u64 *a, const u64 *b) { *out = *a - *b; }

void u64Divide(u32 *out, const u64 *a, u32 b) { *out = static_cast<u32>(*a / b); }

u32 u64DivMod(u64 *remainder, const u64 *a, u32 b) {
    *remainder = *a % b;
    return static_cast<u32>(*a / b);
}

static u64 ticksNow() {
    u64 now = 0;
    hostGetTicks(&now);
    return now;
}

int FrameTimer::init() {
    start = 0;
    period_ = kDefaultPeriod;
    frameIndex_ = 0;
    clockStands_ = false;
    start = ticksNow();
    frameIndex();
    resync();
    Profiler::reset();
    return 1;
}

u32 FrameTimer::indexAt(u64 now) {
    u64 elapsed;
    u64Subtract(&elapsed, &now, &start);
    u64Divide(&frameIndex_, &elapsed, period_);
    return frameIndex_;
}

u32 FrameTimer::frameIndex() { return indexAt(ticksNow()); }

u32 FrameTimer::elapsedMs() const {
    u64 now = ticksNow();
    return static_cast<u32>((now - start) / 1000);
}

u32 FrameTimer::waitFrame(u32 target) {
    u64 now = ticksNow();
    u64 elapsed, remainder;
    u64Subtract(&elapsed, &now, &start);
    u64DivMod(&remainder, &elapsed, period_);
    u32 ms = static_cast<u32>((period_ - remainder) / 1000);
    if (ms > 2) {
        u32 index = frameIndex();
        if (index == target) return target + 1;
        if (index > target) return index;
        hostSleep(static_cast<int>(ms - 1));
    }
    // A microsecond counter moves within a few dozen readings; one that stands
    // still for thousands (a host's virtual clock, which moves only by sleeps)
    // would hold the loop for ever, so then give it a millisecond. Once seen
    // standing, it gets the millisecond at the first reading that repeats.
    u64 last = 0;
    u32 unchanged = 0;
    const u32 stalled = clockStands_ ? 1 : kStalledReadings;
    for (;;) {
        u64 now = ticksNow();
        u32 index = indexAt(now);
        if (index == target) return index + 1;
        if (index > target) return index;
        if (now != last) {
            last = now;
            unchanged = 0;
        } else if (++unchanged >= stalled) {
            clockStands_ = true;
            hostSleep(1);
            unchanged = 0;
        }
    }
}
