// Sixteen timing sections; time of nested sections 0..9 is taken out of the
// sections 0..9 that enclose them.
#pragma once
#include "core/types.h"

struct ProfilerSection {
    u32 running;
    u32 resetInterval;
    u32 count;
    u32 last;
    u32 minimum;
    u32 maximum;
    u32 average;
    u32 total;
    u64 excluded;
    u64 startTicks;
    u64 stopTicks;
};

enum : int {
    PROFILE_FRAME_END = 0,
    PROFILE_EMULATED_FRAME = 1,
    PROFILE_SHOW_FRAME = 3,
    PROFILE_PICTURE_DECODE = 4,
    PROFILE_FRAME_WAIT = 9,
    PROFILE_LOOP = 15,
};

namespace Profiler {
constexpr int kSections = 16;
extern ProfilerSection gSections[kSections];
void start(int section);
void stop(int section);
void reset();
void resetSection(int section);
void value(u32 *out, int section, int field);
char *format(char out[8], int section, int field);
}  // namespace Profiler
