// The V810's arithmetic and flag rules, shared by the reference loop
// (v810_execute.cpp) and the decoded blocks (v810_blocks.cpp); the entry
// points of both loops.
#pragma once
#include <cmath>
#include <cstring>

#include "machine/v810.h"

namespace v810 {

inline i32 signExtend16(u32 v) { return static_cast<i16>(static_cast<u16>(v)); }
inline u32 signExtend5(u32 v) { return static_cast<u32>(static_cast<i32>(v << 27) >> 27); }

// The flags as the loop holds them in locals for the length of a slice; the
// record gets them back (flagsToRecord) before anything else may look.
struct Flags {
    u32 cy, ov, s, z;
};

inline Flags flagsFromRecord(const V810Core &c) { return {c.cy, c.ov, c.s, c.z}; }

inline void flagsToRecord(V810Core &c, const Flags &f) {
    c.cy = static_cast<u8>(f.cy);
    c.ov = static_cast<u8>(f.ov);
    c.s = static_cast<u8>(f.s);
    c.z = static_cast<u8>(f.z);
}

template <typename F>
inline void setZS(F &f, u32 v) {
    f.z = v == 0;
    f.s = static_cast<u8>(v >> 31);
}

// Carry and overflow come straight from the host's own flags.
inline u32 doAdd(Flags &f, u32 a, u32 b) {
    u32 r;
    i32 signedResult;
    f.cy = __builtin_add_overflow(a, b, &r);
    f.ov = __builtin_add_overflow(static_cast<i32>(a), static_cast<i32>(b), &signedResult);
    setZS(f, r);
    return r;
}

// a - b with the borrow in CY.
inline u32 doSub(Flags &f, u32 a, u32 b) {
    u32 r;
    i32 signedResult;
    f.cy = __builtin_sub_overflow(a, b, &r);
    f.ov = __builtin_sub_overflow(static_cast<i32>(a), static_cast<i32>(b), &signedResult);
    setZS(f, r);
    return r;
}

inline u32 doLogic(Flags &f, u32 r) {
    f.ov = 0;
    setZS(f, r);
    return r;
}

inline u32 doShl(Flags &f, u32 v, u32 n) {
    n &= 31;
    f.cy = n ? (v >> (32 - n)) & 1 : 0;
    return doLogic(f, v << n);
}

inline u32 doShr(Flags &f, u32 v, u32 n) {
    n &= 31;
    f.cy = n ? (v >> (n - 1)) & 1 : 0;
    return doLogic(f, v >> n);
}

inline u32 doSar(Flags &f, u32 v, u32 n) {
    n &= 31;
    f.cy = n ? (v >> (n - 1)) & 1 : 0;
    return doLogic(f, static_cast<u32>(static_cast<i32>(v) >> n));
}

// Conditions 0-7; 8-15 are their negations.
inline bool condition(const Flags &f, u32 cc) {
    bool base;
    switch (cc & 7) {
    case 0: base = f.ov; break;
    case 1: base = f.cy; break;
    case 2: base = f.z; break;
    case 3: base = f.cy | f.z; break;
    case 4: base = f.s; break;
    case 5: base = true; break;
    case 6: base = f.s ^ f.ov; break;
    default: base = (f.s ^ f.ov) | f.z; break;
    }
    return base ^ ((cc >> 3) & 1);
}

inline float asFloat(u32 v) {
    float f;
    std::memcpy(&f, &v, 4);
    return f;
}

inline u32 asBits(float f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    return v;
}

// NaN and values outside the 32-bit range give 0x80000000, as the host's
// own conversion does; nothing here is undefined.
inline u32 floatToInt(float f, bool truncate) {
    if (f != f) return 0x80000000u;
    double d = truncate ? std::trunc(static_cast<double>(f)) : std::nearbyint(static_cast<double>(f));
    if (d >= 2147483648.0 || d < -2147483648.0) return 0x80000000u;
    return static_cast<u32>(static_cast<i32>(d));
}

}  // namespace v810

// One instruction from gCpu.pc through the reference loop, whatever the budget.
void cpuStepReference();
// The reference loop until the budget is used up.
void cpuRunReference();

// Decoded blocks (v810_blocks.cpp): made at cpuInit, freed at cpuShutdown.
int cpuBlocksInit();
void cpuBlocksShutdown();
bool cpuBlocksReady();
void cpuRunBlocks();
// Passes of wait loops counted instead of run, since start-up.
u64 cpuBlocksPassesSkipped();

// Writes to RAM or ROM from outside the processor's own loops (DMA, the
// BIOS, patches), or a pointer handed out for them: every unit that writes
// memory behind the processor's back calls cpuMemoryWritten first, so that
// the decoded blocks look at their code again after a handler has run.
extern u32 gMemoryWrites;
inline void cpuMemoryWritten() { ++gMemoryWrites; }
