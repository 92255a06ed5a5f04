/*
 * Times sections in host ticks and keeps statistics for each. stop turns the ticks since start
 * into a sample, less the time charged by nested sections. reset gives the minimum its high
 * starting value, so it has to run before the first sample.
 */
#include "core/profiler.h"

#include "core/format.h"
#include "core/host.h"

namespace Profiler {

ProfilerSection gSections[kSections];

void start(int section) {
    ProfilerSection &s = gSections[section];
    s.running = 1;
    hostGetTicks(&s.startTicks);
}

void stop(int section) {
    ProfilerSection &s = gSections[section];
    if (!s.running) return;
    hostGetTicks(&s.stopTicks);
    u64 duration = s.stopTicks - s.startTicks - s.excluded;
    // With an interval of 1024, sample 1025 starts fresh statistics; 0 lets them run on.
    if (s.resetInterval != 0 && s.count == s.resetInterval) {
        s.count = 0;
        s.total = 0;
        s.minimum = 999999999;
        s.maximum = 0;
    }
    s.running = 0;
    s.excluded = 0;
    ++s.count;
    s.total += static_cast<u32>(duration);
    s.last = static_cast<u32>(duration);
    s.average = s.total / s.count;
    if (duration < s.minimum) s.minimum = static_cast<u32>(duration);
    if (duration > s.maximum) s.maximum = static_cast<u32>(duration);
    // Own time is charged, not elapsed time: if A holds B and B holds C, with 100, 50 and 20 ticks
    // elapsed, C charges 20 to both, B charges 30 to A, and A keeps 50.
    if (section <= 9) {
        for (int i = 0; i <= 9; ++i)
            if (gSections[i].running == 1) gSections[i].excluded += duration;
    }
}

void resetSection(int section) {
    ProfilerSection &s = gSections[section];
    s.running = 0;
    s.resetInterval = 1024;
    s.count = 0;
    s.last = 0;
    s.minimum = 999999999;
    s.maximum = 0;
    s.average = 0;
    s.total = 0;
    s.excluded = 0;
}

void reset() {
    for (int i = 0; i < kSections; ++i) resetSection(i);
}

void value(u32 *out, int section, int field) {
    const ProfilerSection &s = gSections[section];
    switch (field) {
    case 0: *out = s.last; break;
    case 1: *out = s.minimum; break;
    case 2: *out = s.maximum; break;
    case 3: *out = s.average; break;
    case 4: *out = s.total; break;
    default: *out = 0; break;
    }
}

char *format(char out[8], int section, int field) {
    u32 v;
    value(&v, section, field);
    // 12345 prints as " 12.345", which with its terminator fills the 8 bytes.
    coreFormat(out, 8, "%3i.%03i", static_cast<int>(v / 1000), static_cast<int>(v % 1000));
    return out;
}

}  // namespace Profiler
