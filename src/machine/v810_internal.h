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

// Z and S of a record with both (the processor's, the reference loop's).
template <typename F>
inline void setZS(F &f, u32 v) {
    f.z = v == 0;
    f.s = static_cast<u8>(v >> 31);
}

// The flags as the reference loop holds them in locals for the length of a
// slice, each 0 or 1; the record gets them back (flagsToRecord) before
// anything else may look.
struct Flags {
    u32 cy, ov, s, z;
    void result(u32 r) { setZS(*this, r); }  // Z and S from a result
    bool zero() const { return z; }
    bool sign() const { return s; }
};

inline Flags flagsFromRecord(const V810Core &c) { return {c.cy, c.ov, c.s, c.z}; }

inline void flagsToRecord(V810Core &c, const Flags &f) {
    c.cy = static_cast<u8>(f.cy);
    c.ov = static_cast<u8>(f.ov);
    c.s = static_cast<u8>(f.s);
    c.z = static_cast<u8>(f.z);
}

// The flags as the decoded blocks hold them: CY and OV, and the last result
// that sets Z and S (Z when it is 0, S its bit 31), so most instructions set
// them with plain moves. Z and S both set have no such form.
struct LazyFlags {
    u32 cy, ov, zs;
    void result(u32 r) { zs = r; }
    bool zero() const { return zs == 0; }
    bool sign() const { return zs >> 31; }
};

inline LazyFlags lazyFromRecord(const V810Core &c) { return {c.cy, c.ov, c.z ? 0u : c.s ? 0x80000000u : 1u}; }

inline void lazyToRecord(V810Core &c, const LazyFlags &f) {
    c.cy = static_cast<u8>(f.cy);
    c.ov = static_cast<u8>(f.ov);
    c.s = static_cast<u8>(f.sign());
    c.z = static_cast<u8>(f.zero());
}

// The operations below set the flags of either form (F is Flags or
// LazyFlags), so both loops share one definition of each rule.

// Carry and overflow come straight from the host's own flags.
template <typename F>
inline u32 doAdd(F &f, u32 a, u32 b) {
    u32 r;
    i32 signedResult;
    f.cy = __builtin_add_overflow(a, b, &r);
    f.ov = __builtin_add_overflow(static_cast<i32>(a), static_cast<i32>(b), &signedResult);
    f.result(r);
    return r;
}

// a - b with the borrow in CY.
template <typename F>
inline u32 doSub(F &f, u32 a, u32 b) {
    u32 r;
    i32 signedResult;
    f.cy = __builtin_sub_overflow(a, b, &r);
    f.ov = __builtin_sub_overflow(static_cast<i32>(a), static_cast<i32>(b), &signedResult);
    f.result(r);
    return r;
}

template <typename F>
inline u32 doLogic(F &f, u32 r) {
    f.ov = 0;
    f.result(r);
    return r;
}

// The shifts by n & 31 work in 64 bits: the last bit shifted out (CY, 0 for
// a shift by 0) is then bit 32 of a left shift of v, or bit 31 of a right
// shift of v placed in the upper half.
template <typename F>
inline u32 doShl(F &f, u32 v, u32 n) {
    u64 w = static_cast<u64>(v) << (n & 31);
    f.cy = static_cast<u32>(w >> 32) & 1;
    return doLogic(f, static_cast<u32>(w));
}

template <typename F>
inline u32 doShr(F &f, u32 v, u32 n) {
    u64 w = (static_cast<u64>(v) << 32) >> (n & 31);
    f.cy = static_cast<u32>(w >> 31) & 1;
    return doLogic(f, static_cast<u32>(w >> 32));
}

template <typename F>
inline u32 doSar(F &f, u32 v, u32 n) {
    i64 w = static_cast<i64>(static_cast<u64>(v) << 32) >> (n & 31);
    f.cy = static_cast<u32>(static_cast<u64>(w) >> 31) & 1;
    return doLogic(f, static_cast<u32>(static_cast<u64>(w) >> 32));
}

// Conditions 0-7; 8-15 are their negations.
template <typename F>
inline bool condition(const F &f, u32 cc) {
    bool base;
    switch (cc & 7) {
    case 0: base = f.ov; break;
    case 1: base = f.cy; break;
    case 2: base = f.zero(); break;
    case 3: base = f.cy | f.zero(); break;
    case 4: base = f.sign(); break;
    case 5: base = true; break;
    case 6: base = f.sign() ^ f.ov; break;
    default: base = (f.sign() ^ f.ov) | f.zero(); break;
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
// BIOS, patches, state loads, a reset, a run of the reference loop alone),
// or a pointer handed out for them: every writer behind the decoded blocks'
// back calls cpuMemoryWritten, so that they look at their code again after
// a handler has run or before the next call runs.
extern u32 gMemoryWrites;
inline void cpuMemoryWritten() { ++gMemoryWrites; }

// The decoded blocks' marks (a byte per RAM word: the low byte of the epoch
// in which code there was last checked) and the low byte of the epoch the
// blocks run in. A store by the reference loop is a write behind their back
// only when it lands on code checked in that epoch (any store, without
// the blocks' memory).
extern const u8 *gCodeMarks;
extern u8 gCodeEpoch;
inline void cpuRamStored(u32 address) {
    if (!gCodeMarks || gCodeMarks[address >> 2] == gCodeEpoch) cpuMemoryWritten();
}
