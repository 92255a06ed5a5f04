// Decoded blocks: straight runs of V810 code decoded once into records of a
// handler number and its fields, run without fetching or decoding again.
//
// A block runs from its start address up to and including the first branch
// or jump, or the first instruction the blocks leave to the reference loop
// (system, divide, float, bit-string, port and BIOS instructions, anything
// that writes r0). It goes on through a JR, a JAL (r31 set by a plain move)
// or an unconditional branch to code outside what it holds, and through a
// JMP [r31] that returns from a call it followed itself, so a call and a
// short routine make one block; its code then lies in a few spans. A block
// keeps a copy of the code it was decoded from and is used only while memory
// still holds those bytes, so a write by any path (store, DMA, the BIOS, a
// state load) makes it decode again. Cycle costs and interrupt points are
// those of the reference loop: a block is entered only when its whole cost
// fits in the budget (no instruction inside would end the slice), and it is
// left right after any bus, port or BIOS handler has run, or after a store
// into its own code.
//
// At decode: an op whose flags a later op of the block sets again before
// anything reads them takes a form without flag work (flags are live at the
// block's end and wherever it may be left, unless the op that set them last
// can have them worked out again there: an add or subtract whose values are
// still in their registers, or a shift that keeps the value it shifted); a
// compare, or an add of a 5-bit value, and the conditional branch after it
// make one record, and so do a move and a shift of its copy, a MOVHI and
// MOVEA that make one value, a load or store and an add of a 5-bit value
// after it, two word loads through one base, a load, an add and a store back
// to the same place, and an add and the store of its sum; a branch back to
// the block's own start loops with a budget check alone (a compare with a
// value a MOVEA has just set is one record with it), and does the flag work
// of its compare or add only on the ways out when the block sets every flag
// again before it reads one or may be left (a loop that may be left before
// it sets them keeps its body twice, the second copy taking the branch's
// flags on those ways out); and a wait loop that comes back to the state it
// started from is counted, not run (waitLoopSkip).
#include <cstring>

#include "core/host.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "machine/v810.h"
#include "machine/v810_internal.h"

namespace {

using namespace v810;

// clang-format off
enum Handler : u16 {
    H_MOV, H_ADD, H_SUB, H_CMP, H_SHL, H_SHR, H_SAR, H_MUL, H_MULU, H_OR, H_AND, H_XOR, H_NOT,
    H_MOVI, H_ADDI5, H_SETF, H_CMPI5, H_SHLI, H_SHRI, H_SARI,
    H_MOVEA, H_ADDI, H_ORI, H_ANDI, H_XORI, H_MOVHI,
    H_LDB, H_LDH, H_LDW, H_STB, H_STH, H_STW,
    H_BCOND, // + condition 0-15
    H_JMP = H_BCOND + 16, H_JR, H_JAL,
    H_CMPF, H_CVTWS, H_CVTSW, H_TRNCSW, H_ADDF, H_SUBF, H_MULF, H_DIVF,
    H_INB, H_INH, H_INW, H_OUTB, H_OUTH, H_OUTW, // end the block like H_REFERENCE
    H_END,      // the block ends without a branch: continue after it
    H_REFERENCE, // this instruction goes through the reference loop
    // The same operations where a later one in the block sets the flags
    // again before anything reads them: no flag work.
    H_ADD_NF, H_SUB_NF, H_SHL_NF, H_SHR_NF, H_SAR_NF, H_MUL_NF, H_MULU_NF,
    H_OR_NF, H_AND_NF, H_XOR_NF, H_NOT_NF, H_ADDI5_NF, H_SHLI_NF, H_SHRI_NF, H_SARI_NF,
    H_ADDI_NF, H_ORI_NF, H_ANDI_NF, H_XORI_NF,
    H_NOP,      // a compare whose flags nothing reads
    // A compare, or an add of a 5-bit value, and the conditional branch
    // after it, as one record; the immediate forms keep the 5-bit value in
    // reg1 (as a signed byte).
    H_CMPB,     // + condition 0-15
    H_CMPIB = H_CMPB + 16, // + condition 0-15
    H_ADDIB = H_CMPIB + 16, // + condition 0-15
    // The same three where the branch goes back to the block's own start
    // (and the block is no wait loop): no target to look at.
    H_LOOPB = H_ADDIB + 16, // + 0-47, as from H_CMPB
    H_LOOPBC = H_LOOPB + 48, // + condition 0-15: a plain conditional branch, the same way
    // A move and a shift of its copy by a 5-bit count (reg1 the source, imm
    // the count), with the flags and without.
    H_MSHLI = H_LOOPBC + 16, H_MSHRI, H_MSARI, H_MSHLI_NF, H_MSHRI_NF, H_MSARI_NF,
    // A 16-bit value put in a register (reg1) by MOVEA from r0, then compared
    // with reg2, and the branch back to the block's start (imm the value).
    H_LOOPMCB, // + condition 0-15
    // A load or store and the add of a 5-bit value after it, which stays in
    // the block as the op after: LD.B to ST.W, then the same without flags.
    H_MEMADD = H_LOOPMCB + 16,
    H_MEMADD_NF = H_MEMADD + 6,
    // A shift of a register by a 5-bit count without flag work that keeps
    // the value it shifted, for a later op that may leave the block to work
    // the flags out from.
    H_SHLI_SV = H_MEMADD_NF + 6, H_SHRI_SV, H_SARI_SV,
    // The loop forms (compare, add, or move and compare, and the branch
    // home) of a block that sets every flag again before it reads one or
    // may be left: no flag work on the way round, only on the ways out.
    H_LOOPB_NF, // + 0-47, as H_LOOPB
    H_LOOPMCB_NF = H_LOOPB_NF + 48, // + condition 0-15
    // An add that works out Z and S alone, for a plain branch home that reads
    // only them and works the rest out on its ways out (H_LOOPBC_NF); as a
    // record, and after a load or store (LD.B to ST.W).
    H_ADDI5_ZS = H_LOOPMCB_NF + 16, H_ADD_ZS,
    H_MEMADD_ZS,
    H_LOOPBC_NF = H_MEMADD_ZS + 6, // + condition 0-15
    // A load, an add to the value it loaded and a store of the sum back to
    // the same place, as one record (the add's and the store's stay, for
    // the ways out): + 3 * form + width (LD.B to LD.W), the forms an add of
    // a 5-bit value with, without and with Z and S alone of its flags, then
    // the same three of an add of a register.
    H_RMW = H_LOOPBC_NF + 16,
    // Two word loads through one base register the first leaves alone (the
    // second's record stays).
    H_LDW2 = H_RMW + 18,
    // An add without flag work of a register or a 5-bit value, and a store
    // of its sum (the store's record stays): + ST.B to ST.W.
    H_ADDST,
    H_ADDI5ST = H_ADDST + 3,
    H_COUNT = H_ADDI5ST + 3
};
// clang-format on

// Flags an operation sets and reads, for the liveness pass.
constexpr u8 kFlagCy = 1, kFlagOv = 2, kFlagZs = 4, kFlagAll = 7;

struct FlagUse {
    u8 sets, reads;
    u16 noFlags;  // noFlags: the handler without flag work, or 0 for none
};

// Anything that may leave the block (loads and stores through the bus, ports,
// the reference loop, the end) reads every flag: they must be right there.
constexpr FlagUse flagUse(u32 h) {
    switch (h) {
    case H_MOV:
    case H_MOVI:
    case H_MOVEA:
    case H_MOVHI: return {0, 0, 0};
    case H_ADD: return {kFlagAll, 0, H_ADD_NF};
    case H_SUB: return {kFlagAll, 0, H_SUB_NF};
    case H_CMP: return {kFlagAll, 0, H_NOP};
    case H_SHL: return {kFlagAll, 0, H_SHL_NF};
    case H_SHR: return {kFlagAll, 0, H_SHR_NF};
    case H_SAR: return {kFlagAll, 0, H_SAR_NF};
    case H_MUL: return {kFlagOv | kFlagZs, 0, H_MUL_NF};
    case H_MULU: return {kFlagOv | kFlagZs, 0, H_MULU_NF};
    case H_OR: return {kFlagOv | kFlagZs, 0, H_OR_NF};
    case H_AND: return {kFlagOv | kFlagZs, 0, H_AND_NF};
    case H_XOR: return {kFlagOv | kFlagZs, 0, H_XOR_NF};
    case H_NOT: return {kFlagOv | kFlagZs, 0, H_NOT_NF};
    case H_ADDI5: return {kFlagAll, 0, H_ADDI5_NF};
    case H_CMPI5: return {kFlagAll, 0, H_NOP};
    case H_SHLI: return {kFlagAll, 0, H_SHLI_NF};
    case H_SHRI: return {kFlagAll, 0, H_SHRI_NF};
    case H_SARI: return {kFlagAll, 0, H_SARI_NF};
    case H_ADDI: return {kFlagAll, 0, H_ADDI_NF};
    case H_ORI: return {kFlagOv | kFlagZs, 0, H_ORI_NF};
    case H_ANDI: return {kFlagOv | kFlagZs, 0, H_ANDI_NF};
    case H_XORI: return {kFlagOv | kFlagZs, 0, H_XORI_NF};
    case H_CMPF:
    case H_ADDF:
    case H_SUBF:
    case H_MULF:
    case H_DIVF: return {kFlagAll, 0, 0};
    case H_CVTWS:
    case H_CVTSW:
    case H_TRNCSW: return {kFlagOv | kFlagZs, 0, 0};
    default:
        // A compare or add and branch reads only the flags it has just set.
        if (h >= H_MSHLI && h <= H_MSARI) return {kFlagAll, 0, static_cast<u16>(h + 3)};
        if ((h >= H_CMPB && h < H_LOOPBC) || h >= H_LOOPMCB) return {kFlagAll, 0, 0};
        return {0, kFlagAll, 0};
    }
}

struct Op {
    const void *go;  // the handler's label, filled from the block's handler list by the loop
    u32 imm;         // immediate, displacement or branch target, ready to use
    u8 reg1, reg2;
    u16 costBefore;  // cycles of the instructions before it in the block
};

static_assert(sizeof(Op) == 16);

constexpr u32 kMaxOps = 32;  // the terminating op included
constexpr u32 kMaxBytes = 4 * (kMaxOps - 1);
constexpr u32 kBlockCount = 4096;
constexpr u32 kNoBlock = 0xFFFFFFFFu;

// A stretch of code a block was decoded from: a block goes on through a
// jump or call whose target it knows, so its code may lie in a few places.
struct Span {
    u32 start;
    u16 bytes;
    u16 at;                 // where its bytes begin in the block's copy
    u32 granule, granules;  // the RAM words it covers (none in ROM)
};

constexpr u32 kMaxSpans = 6;

struct Block {
    Op ops[kMaxOps];
    u32 opPc[kMaxOps];  // each op's instruction address
    Span spans[kMaxSpans];
    const Op *loopTo;  // where the branch home goes: the first op, or the second copy of a loop's body
    u32 pc;            // start address, kNoBlock when empty
    u32 checked;       // the run epoch in which the code was last found unchanged
    u32 next;          // the address after its last instruction
    i32 maxCost;       // cycles of the whole block at most
    u32 count;         // ops, the terminating one included
    u32 spanCount;
    u32 written;  // of a wait loop: the registers it writes (bit n for rn)
    u8 waitLoop;  // branches back to its start with only register work and loads before
    u16 handler[kMaxOps];
    u8 recover[kMaxOps];  // of a load, store or port write: 1 + the op whose flags it works out again on leaving, or 0
    u8 code[kMaxBytes + 8];
    u8 pad[22];  // to 1024 bytes, so that a slot is found with a shift
};

static_assert(sizeof(Block) == 1024);
Block *gBlocks = nullptr;

// Run epochs: a new one starts whenever memory may have changed behind the
// blocks' back (a call of the loop after a write reported since the last
// one, each reference step, a bus or port handler that wrote memory through
// a unit that reports it, a store into a word of checked code). Within one epoch a checked block needs no second
// look at its bytes. The marks are per 4-byte word, so data kept beside code
// costs a check on each store, not the end of the block and a new epoch.
// A mark holds the low byte of the epoch: a stale mark that happens to
// match only starts a new epoch, and a block checked in this one always
// matches.
constexpr u32 kGranuleShift = 2;
static_assert(kGranuleShift == 2, "cpuRamStored looks at the marks by word");
u8 *gWordEpochs = nullptr;  // per RAM word: the epoch of the last check of code in it
u32 gEpoch = 0;
u32 gWritesAtExit = 0;  // gMemoryWrites when the loop last returned

void resetEpochs() {
    for (u32 i = 0; i < kBlockCount; ++i) gBlocks[i].checked = 0;
    std::memset(gWordEpochs, 0, kBusRamSize >> kGranuleShift);
    gEpoch = 0;
}

inline void markChecked(Block &b, u32 epoch) {
    b.checked = epoch;
    for (u32 k = 0; k < b.spanCount; ++k)
        std::memset(gWordEpochs + b.spans[k].granule, static_cast<u8>(epoch), b.spans[k].granules);
}

// Wait loops. Within one call of the loop nothing but the processor changes
// memory: events, interrupts and DMA run between slices (machineRun calls
// the event handlers only after cpuExecute returns), any bus, port or BIOS
// handler (which may raise an interrupt or start a transfer) ends the block,
// and the CD read thread fills only its own buffers. So a wait loop (only
// register work and direct loads) that leaves its registers and flags as it
// found them will do so on every further pass, and those passes can be
// counted instead of run. The state at one pass back to the start is kept
// here; any other way into a block forgets it.
struct WaitSnapshot {
    u32 r[32];
    u32 cy, ov, zs;
};
WaitSnapshot gSnapshot;
const Block *gSnapshotOf = nullptr;
u64 gPassesSkipped = 0;

// At the branch back to the start of a wait loop with `budget` left: the
// cycles of the passes the loop would still make (each entered only with
// more budget than its cost), or 0 when it is not at a fixed point yet.
[[gnu::noinline]] i32 waitLoopSkip(const Block &b, const u32 *r, LazyFlags f, i32 budget) {
    if (gSnapshotOf == &b) {
        bool same = f.cy == gSnapshot.cy && f.ov == gSnapshot.ov && f.zs == gSnapshot.zs;
        for (u32 m = b.written; same && m; m &= m - 1) {
            u32 n = static_cast<u32>(__builtin_ctz(m));
            same = r[n] == gSnapshot.r[n];
        }
        if (same) {
            i32 passes = (budget - 1) / b.maxCost;
            gPassesSkipped += static_cast<u64>(passes);
            return passes * b.maxCost;
        }
    }
    gSnapshotOf = &b;
    for (u32 m = b.written; m; m &= m - 1) {
        u32 n = static_cast<u32>(__builtin_ctz(m));
        gSnapshot.r[n] = r[n];
    }
    gSnapshot.cy = f.cy;
    gSnapshot.ov = f.ov;
    gSnapshot.zs = f.zs;
    return 0;
}

// The value the last shift that keeps it shifted (in memory: a local
// would take one of the loop's registers).
u32 gKept = 0;

// The flags of an op done without them, worked out again from the values
// still in their registers (or the value a shift kept); an op that did its
// flag work left them right already.
inline void recoverFlags(const Op &s, u32 h, const u32 *r, u32 kept, LazyFlags &f) {
    if (h >= H_ADDST && h < H_ADDST + 3) h = H_ADD_NF;  // an add with the store of its sum
    else if (h >= H_ADDI5ST && h < H_ADDI5ST + 3) h = H_ADDI5_NF;
    switch (h) {
    case H_ADD_NF:
    case H_ADD_ZS: doAdd(f, r[s.reg2] - r[s.reg1], r[s.reg1]); break;
    case H_SUB_NF: doSub(f, r[s.reg2] + r[s.reg1], r[s.reg1]); break;
    case H_ADDI5_NF:
    case H_ADDI5_ZS: doAdd(f, r[s.reg2] - s.imm, s.imm); break;
    case H_ADDI_NF: doAdd(f, s.reg1 == s.reg2 ? r[s.reg2] - s.imm : r[s.reg1], s.imm); break;
    case H_MSHLI_NF: doShl(f, r[s.reg1], s.imm); break;
    case H_MSHRI_NF: doShr(f, r[s.reg1], s.imm); break;
    case H_MSARI_NF: doSar(f, r[s.reg1], s.imm); break;
    case H_SHLI_SV: doShl(f, kept, s.reg1); break;
    case H_SHRI_SV: doShr(f, kept, s.reg1); break;
    case H_SARI_SV: doSar(f, kept, s.reg1); break;
    default:
        if (h >= H_LOOPB_NF && h < H_LOOPB_NF + 48) {
            const u32 imm5 = static_cast<u32>(static_cast<i32>(static_cast<i8>(s.reg1)));
            if (h < H_LOOPB_NF + 16) doSub(f, r[s.reg2], r[s.reg1]);
            else if (h < H_LOOPB_NF + 32) doSub(f, r[s.reg2], imm5);
            else doAdd(f, r[s.reg2] - imm5, imm5);
        } else if (h >= H_LOOPMCB_NF && h < H_LOOPMCB_NF + 16) {
            doSub(f, r[s.reg2], s.imm);
        }
        break;
    }
}

// The registers an op that sets every flag needs unchanged for recoverFlags
// to work them out later (bit n for rn), or -1 when it cannot.
i64 recoverableFrom(u32 h, const Op &o) {
    const u32 r1 = 1u << (o.reg1 & 31), r2 = 1u << o.reg2;  // reg1 of some ops holds a value
    switch (h) {
    case H_ADD:
    case H_SUB: return o.reg1 != o.reg2 ? static_cast<i64>(r1 | r2) : -1;
    case H_ADDI5: return r2;
    case H_ADDI: return o.reg1 != o.reg2 ? r1 : r2;
    case H_MSHLI:
    case H_MSHRI:
    case H_MSARI: return o.reg1 != o.reg2 ? static_cast<i64>(r1) : -1;
    case H_SHLI:
    case H_SHRI:
    case H_SARI: return 0;  // the shift keeps its value
    default:
        // The branches home: a compare of two registers, or of one with a
        // value, or an add of a value.
        if (h >= H_LOOPB && h < H_LOOPB + 16) return r1 | r2;
        if ((h >= H_LOOPB + 16 && h < H_LOOPB + 48) || (h >= H_LOOPMCB && h < H_LOOPMCB + 16)) return r2;
        return -1;
    }
}

// Code below index 0x300000 (ROM and RAM) may be decoded.
constexpr u32 kCodeEnd = 0x300000;

bool writesR0(u32 op, u32 reg2, u32 low) {
    if (reg2 != 0) return false;
    switch (op) {
    case 0x03:
    case 0x13:  // CMP
    case 0x20:
    case 0x21:
    case 0x22:
    case 0x23:
    case 0x24:
    case 0x25:
    case 0x26:
    case 0x27:
    case 0x2A:
    case 0x2B:
    case 0x06:  // branches, jumps
    case 0x34:
    case 0x35:
    case 0x37:  // stores
    case 0x3C:
    case 0x3D:
    case 0x3F:  // OUT
        return false;
    case 0x3E:  // CMPF.S writes no register
        return (low >> 10) != 0;
    default: return true;
    }
}

// Ops that write their reg2 (in a block, before its last op).
bool writesRegister(u32 h) {
    return h != H_CMP && h != H_CMPI5 && h != H_NOP && h != H_CMPF && !(h >= H_STB && h <= H_STW);
}

// A jump, call or return the block goes on through: to a target outside
// the code it has so far (its own start stays a loop), while it has room.
bool mayFollow(const Block &b, u32 spanStart, u32 end, u32 target) {
    if (target == b.pc || b.spanCount + 1 >= kMaxSpans || target + 0x100000 + 4 > kCodeEnd) return false;
    if (target - spanStart < end - spanStart) return false;
    for (u32 k = 0; k < b.spanCount; ++k)
        if (target - b.spans[k].start < b.spans[k].bytes) return false;
    return true;
}

// A block that branches home (a plain branch on Z or S, the last op) and
// sets every flag again before it reads one or may be left: when the last
// flag work before the branch is an add whose registers the ops after it
// leave alone, and those ops may be left only through a way that works the
// add's flags out again, the add works out Z and S alone and the branch the
// rest on its ways out.
void zsOnlyCounter(Block &b, u32 count) {
    int s = static_cast<int>(count) - 2;
    for (; s >= 0; --s) {
        const u16 h = b.handler[s];
        if (h == H_ADDI5 || (h == H_ADD && b.ops[s].reg1 != b.ops[s].reg2)) break;
        const bool exit = (h >= H_LDB && h <= H_STW) || h == H_OUTH || h == H_OUTW;
        if (!exit && h != H_MOV && h != H_MOVI && h != H_MOVEA && h != H_MOVHI && h != H_NOP) return;
    }
    if (s < 0) return;
    const Op &add = b.ops[s];
    for (u32 k = static_cast<u32>(s) + 1; k + 1 < count; ++k) {
        const u16 h = b.handler[k];
        const bool exit = (h >= H_LDB && h <= H_STW) || h == H_OUTH || h == H_OUTW;
        if (exit && b.recover[k] != s + 1) return;
        const bool writes = (!exit || h <= H_LDW) && h != H_NOP;  // moves and loads
        if (writes && (b.ops[k].reg2 == add.reg2 || (b.handler[s] == H_ADD && b.ops[k].reg2 == add.reg1))) return;
    }
    b.handler[s] = b.handler[s] == H_ADDI5 ? H_ADDI5_ZS : H_ADD_ZS;
    b.recover[count - 1] = static_cast<u8>(s + 1);
    b.handler[count - 1] = static_cast<u16>(b.handler[count - 1] - H_LOOPBC + H_LOOPBC_NF);
}

// The flag work of a block's first `count` ops, and the flags live on entry
// to op `at`.
u8 flagWork(Block &b, u32 count, u32 at) {
    // A load, store or 16- or 32-bit port write that leaves the block
    // (through the bus or a port handler, or after a store into code) after
    // an op that set every flag and whose values are still in their registers
    // works those flags out again (recoverFlags), so it needs none of them
    // kept.
    std::memset(b.recover, 0, sizeof b.recover);
    bool recovered[kMaxOps] = {};
    int setter = -1;
    i64 needs = -1;  // the registers the setter needs unchanged, or -1
    for (u32 k = 0; k < count; ++k) {
        u32 h = b.handler[k];
        const Op &o = b.ops[k];
        const bool out = h == H_OUTH || h == H_OUTW;
        if (((h >= H_LDB && h <= H_STW) || out) && needs >= 0) {
            b.recover[k] = static_cast<u8>(setter + 1);
            recovered[setter] = true;
        }
        if (flagUse(h).sets) {
            setter = static_cast<int>(k);
            needs = flagUse(h).sets == kFlagAll ? recoverableFrom(h, o) : -1;
        } else if (needs > 0 && !out && writesRegister(h) && (needs >> o.reg2 & 1)) {
            needs = -1;
        }
    }
    // Flags are live at the end; an op whose flags are all set again before
    // anything reads them does no flag work (a shift that an op may leave
    // after keeps its value for it).
    u8 live = kFlagAll, liveAt = 0;
    for (u32 k = count; k-- > 0;) {
        u16 &h = b.handler[k];
        FlagUse use = flagUse(h);
        if (b.recover[k]) use.reads = 0;
        if (use.sets && use.noFlags && !(use.sets & live)) {
            h = recovered[k] && h >= H_SHLI && h <= H_SARI ? static_cast<u16>(h - H_SHLI + H_SHLI_SV) : use.noFlags;
        } else {
            live = static_cast<u8>((live & ~use.sets) | use.reads);
        }
        if (k == at) liveAt = live;
    }
    return liveAt;
}

// The loop forms without flag work on the way round.
u16 loopWithoutFlags(u16 h) {
    return static_cast<u16>(h < H_LOOPMCB ? h - H_LOOPB + H_LOOPB_NF : h - H_LOOPMCB + H_LOOPMCB_NF);
}

[[gnu::noinline]] void decode(Block &b, u32 pc, const u8 *index0) {
    b.pc = pc;
    b.spanCount = 0;
    u32 count = 0, offset = 0;
    u32 addr = pc, spanStart = pc;
    u32 known31 = kNoBlock;  // r31 as a call followed in this block set it, while nothing else writes it
    i32 cost = 0;
    for (;;) {
        Op &o = b.ops[count++];
        u16 &handler = b.handler[count - 1];
        b.opPc[count - 1] = addr;
        o.costBefore = static_cast<u16>(cost);
        u32 at = addr + 0x100000;
        if (count == kMaxOps || offset + 4 > kMaxBytes || at + 4 > kCodeEnd) {
            // Out of room: the block ends here; at the very end of memory the
            // one instruction goes the reference way.
            handler = count == 1 ? H_REFERENCE : H_END;
            o.reg1 = o.reg2 = 0;
            o.imm = 0;
            break;
        }
        u32 hw = memLoad16(index0 + at);
        u32 op = hw >> 10, reg1 = hw & 31, reg2 = (hw >> 5) & 31;
        u32 low = memLoad16(index0 + at + 2);
        u32 length = op >= 0x28 ? 4 : 2;
        o.reg1 = static_cast<u8>(reg1);
        o.reg2 = static_cast<u8>(reg2);
        o.imm = 0;
        i32 own = 1;
        bool last = false;
        u32 follow = kNoBlock;  // where decoding goes on after a jump, call or return it follows
        bool none = false;      // no op of its own (only its cycles)
        if (writesR0(op, reg2, low)) {
            handler = H_REFERENCE;
        } else {
            switch (op) {
            case 0x00: handler = H_MOV; break;
            case 0x01: handler = H_ADD; break;
            case 0x02: handler = H_SUB; break;
            case 0x03: handler = H_CMP; break;
            case 0x04: handler = H_SHL; break;
            case 0x05: handler = H_SHR; break;
            case 0x06:
                handler = H_JMP;
                own = 3;
                last = true;
                if (reg1 == 31 && known31 != kNoBlock && mayFollow(b, spanStart, addr + 2, known31)) {
                    follow = known31;
                    none = true;
                }
                break;
            case 0x07: handler = H_SAR; break;
            case 0x08:
                handler = H_MUL;
                own = 13;
                break;
            case 0x0A:
                handler = H_MULU;
                own = 13;
                break;
            case 0x0C: handler = H_OR; break;
            case 0x0D: handler = H_AND; break;
            case 0x0E: handler = H_XOR; break;
            case 0x0F: handler = H_NOT; break;
            case 0x10:
                handler = H_MOVI;
                o.imm = signExtend5(reg1);
                break;
            case 0x11:
                handler = H_ADDI5;
                o.imm = signExtend5(reg1);
                break;
            case 0x12: handler = H_SETF; break;
            case 0x13:
                handler = H_CMPI5;
                o.imm = signExtend5(reg1);
                break;
            case 0x14: handler = H_SHLI; break;
            case 0x15: handler = H_SHRI; break;
            case 0x17: handler = H_SARI; break;
            case 0x20:
            case 0x21:
            case 0x22:
            case 0x23:
            case 0x24:
            case 0x25:
            case 0x26:
            case 0x27:
                handler = static_cast<u16>(H_BCOND + ((hw >> 9) & 15));
                o.imm = addr + static_cast<u32>(static_cast<i32>(hw << 23) >> 23);
                own = 3;
                last = true;
                if (handler == H_BCOND + 13) {  // never taken: only its cycle
                    own = 1;
                    last = false;
                    none = true;
                } else if (handler == H_BCOND + 5 && mayFollow(b, spanStart, addr + 2, o.imm)) {
                    follow = o.imm;
                    none = true;
                }
                break;
            case 0x28:
                handler = H_MOVEA;
                o.imm = static_cast<u32>(signExtend16(low));
                break;
            case 0x29:
                handler = H_ADDI;
                o.imm = static_cast<u32>(signExtend16(low));
                break;
            case 0x2A:
            case 0x2B: {
                u32 disp = (hw & 0x3FF) << 16 | low;
                handler = op == 0x2A ? H_JR : H_JAL;
                o.imm = addr + static_cast<u32>(static_cast<i32>(disp << 6) >> 6);
                own = 3;
                last = true;
                if (mayFollow(b, spanStart, addr + 4, o.imm)) {
                    follow = o.imm;
                    if (op == 0x2A) {
                        none = true;
                    } else {  // the call's link as a plain move
                        handler = H_MOVI;
                        o.reg2 = 31;
                        o.imm = addr + 4;
                    }
                }
                break;
            }
            case 0x2C:
                handler = H_ORI;
                o.imm = low;
                break;
            case 0x2D:
                handler = H_ANDI;
                o.imm = low;
                break;
            case 0x2E:
                handler = H_XORI;
                o.imm = low;
                break;
            case 0x2F:
                handler = H_MOVHI;
                o.imm = low << 16;
                break;
            case 0x30:
            case 0x31:
            case 0x33:
            case 0x34:
            case 0x35:
            case 0x37: {  // LD.B/H/W, ST.B/H/W
                static constexpr u16 kMemory[8] = {H_LDB, H_LDH, 0, H_LDW, H_STB, H_STH, 0, H_STW};
                handler = kMemory[op - 0x30];
                o.imm = static_cast<u32>(signExtend16(low));
                if (op < 0x34) own = 2;
                break;
            }
            case 0x3E: {  // the floating-point group: the sub-opcodes that do not halt
                static const struct {
                    u16 handler;
                    u8 cost;
                } kFloat[12] = {{H_CMPF, 9},      {H_REFERENCE, 1}, {H_CVTWS, 11},    {H_CVTSW, 12},
                                {H_ADDF, 19},     {H_SUBF, 21},     {H_MULF, 20},     {H_DIVF, 45},
                                {H_REFERENCE, 1}, {H_REFERENCE, 1}, {H_REFERENCE, 1}, {H_TRNCSW, 12}};
                u32 sub = low >> 10;
                handler = sub < 12 ? kFloat[sub].handler : static_cast<u16>(H_REFERENCE);
                own = sub < 12 ? kFloat[sub].cost : 1;
                break;
            }
            case 0x38:
            case 0x39:
            case 0x3B:
            case 0x3C:
            case 0x3D:
            case 0x3F: {  // IN.B/H/W, OUT.B/H/W
                static constexpr u16 kPort[8] = {H_INB, H_INH, 0, H_INW, H_OUTB, H_OUTH, 0, H_OUTW};
                handler = kPort[op - 0x38];
                o.imm = static_cast<u32>(signExtend16(low));
                break;
            }
            default: handler = H_REFERENCE; break;
            }
        }
        if (!none && handler >= H_BCOND && handler < H_BCOND + 16 && count >= 2) {
            u16 &before = b.handler[count - 2];
            if (before == H_CMP || before == H_CMPI5 || before == H_ADDI5) {
                Op &compare = b.ops[count - 2];
                if (before != H_CMP) compare.reg1 = static_cast<u8>(compare.imm);
                u32 fused = before == H_CMP ? H_CMPB : before == H_CMPI5 ? H_CMPIB : H_ADDIB;
                before = static_cast<u16>(fused + (handler - H_BCOND));
                compare.imm = o.imm;
                --count;
            }
        }
        if (handler >= H_SHLI && handler <= H_SARI && count >= 2 && b.handler[count - 2] == H_MOV &&
            b.ops[count - 2].reg2 == reg2) {
            b.handler[count - 2] = static_cast<u16>(handler - H_SHLI + H_MSHLI);
            b.ops[count - 2].imm = reg1;
            --count;
        }
        // A 32-bit value made by MOVHI from r0 and MOVEA into the same
        // register: one move of the value.
        if (handler == H_MOVEA && reg1 == reg2 && count >= 2 && b.handler[count - 2] == H_MOVHI &&
            b.ops[count - 2].reg1 == 0 && b.ops[count - 2].reg2 == reg2) {
            b.handler[count - 2] = H_MOVI;
            b.ops[count - 2].imm += o.imm;
            --count;
        }
        if (handler == H_OUTH || handler == H_OUTW) own = 1;  // ends the block only when not quiet
        else if (handler == H_REFERENCE || (handler >= H_INB && handler <= H_OUTB)) {
            // Its cost is its own affair; the ones before it must fit.
            offset += length;
            addr += length;
            break;
        }
        if (!none && writesRegister(handler) && o.reg2 == 31) known31 = kNoBlock;
        if (follow != kNoBlock && handler == H_MOVI) known31 = addr + 4;
        offset += length;
        addr += length;
        cost += own;
        if (none) --count;
        if (follow != kNoBlock) {
            b.spans[b.spanCount++] = {spanStart, static_cast<u16>(addr - spanStart), 0, 0, 0};
            spanStart = addr = follow;
        } else if (last) {
            break;
        }
    }
    b.spans[b.spanCount++] = {spanStart, static_cast<u16>(addr - spanStart), 0, 0, 0};
    b.next = addr;
    b.maxCost = cost;
    b.count = count;
    b.loopTo = b.ops;
    // A wait loop: a conditional branch back to the start after nothing but
    // register work and loads.
    u32 end = b.handler[count - 1];
    // (An add and branch writes a register: never taken for one.)
    bool branchesHome = ((end >= H_BCOND && end < H_BCOND + 16) || (end >= H_CMPB && end < H_ADDIB)) &&
                        b.ops[count - 1].imm == pc;
    b.waitLoop = branchesHome;
    b.written = 0;
    for (u32 k = 0; branchesHome && k + 1 < count; ++k) {
        u32 h = b.handler[k];
        if ((h >= H_STB && h <= H_STW) || h == H_OUTH || h == H_OUTW) b.waitLoop = 0;
        if (writesRegister(h)) b.written |= 1u << b.ops[k].reg2;
        if (h == H_MUL || h == H_MULU || h == H_MUL_NF || h == H_MULU_NF) b.written |= 1u << 30;
    }
    // A counter (a register moved by a constant and written nowhere else)
    // never comes back to where it was: not worth the look.
    for (u32 k = 0; b.waitLoop && k + 1 < count; ++k) {
        u32 h = b.handler[k];
        const Op &o = b.ops[k];
        bool step = ((h == H_ADDI5 || h == H_ADDI5_NF) || ((h == H_ADDI || h == H_ADDI_NF) && o.reg1 == o.reg2)) &&
                    o.imm != 0;
        bool alone = true;
        for (u32 j = 0; step && j + 1 < count; ++j)
            if (j != k && b.ops[j].reg2 == o.reg2 && writesRegister(b.handler[j])) alone = false;
        if (step && alone) b.waitLoop = 0;
    }
    u16 &last = b.handler[count - 1];
    if (last >= H_CMPB && last < H_LOOPB && b.ops[count - 1].imm == pc && !b.waitLoop)
        last = static_cast<u16>(last - H_CMPB + H_LOOPB);
    else if (last >= H_BCOND && last < H_BCOND + 16 && b.ops[count - 1].imm == pc && !b.waitLoop)
        last = static_cast<u16>(last - H_BCOND + H_LOOPBC);
    // Such a compare of a register that a MOVEA from r0 has just set: one op.
    if (last >= H_LOOPB && last < H_LOOPB + 16 && count >= 2 && b.handler[count - 2] == H_MOVEA) {
        Op &move = b.ops[count - 2];
        const Op &compare = b.ops[count - 1];
        if (move.reg1 == 0 && move.reg2 == compare.reg1) {
            b.handler[count - 2] = static_cast<u16>(last - H_LOOPB + H_LOOPMCB);
            move.reg1 = compare.reg1;
            move.reg2 = compare.reg2;
            b.count = --count;
        }
    }
    // Which ops do their flag work; then, for a loop that may be left (or
    // reads the flags) before it sets them, the body twice: the branch home
    // of either copy goes to the second, whose ways out before its first flag
    // work take the branch's flags again, so that neither branch does flag
    // work on the way round.
    u16 plain[kMaxOps];
    std::memcpy(plain, b.handler, sizeof plain);
    const u8 liveIn = flagWork(b, count, 0);
    const u16 home = b.handler[count - 1];
    const bool loopForm = (home >= H_LOOPB && home < H_LOOPB + 48) || (home >= H_LOOPMCB && home < H_LOOPMCB + 16);
    bool twice = false;
    if (liveIn && loopForm && 2 * count <= kMaxOps) {
        u16 once[kMaxOps];
        u8 onceRecover[kMaxOps];
        std::memcpy(once, b.handler, sizeof once);
        std::memcpy(onceRecover, b.recover, sizeof onceRecover);
        std::memcpy(b.handler, plain, sizeof plain);
        for (u32 k = 0; k < count; ++k) {
            b.ops[count + k] = b.ops[k];
            b.opPc[count + k] = b.opPc[k];
            b.handler[count + k] = plain[k];
        }
        twice = flagWork(b, 2 * count, count) == 0;
        if (twice) {
            b.loopTo = b.ops + count;
            b.count = count *= 2;
        } else {
            std::memcpy(b.handler, once, sizeof once);
            std::memcpy(b.recover, onceRecover, sizeof onceRecover);
        }
    }
    // A loop whose flags nothing reads on the way round does its flag work on
    // the ways out only.
    if (twice) {
        b.handler[count / 2 - 1] = b.handler[count - 1] = loopWithoutFlags(home);
    } else if (!liveIn && loopForm) {
        b.handler[count - 1] = loopWithoutFlags(home);
    } else if (!liveIn && home >= H_LOOPBC && home < H_LOOPBC + 16 &&
               (((home - H_LOOPBC) & 7) == 2 || ((home - H_LOOPBC) & 7) == 4)) {  // Z or S, or not
        zsOnlyCounter(b, count);
    }
    for (u32 k = 0; k + 2 < count; ++k) {
        const u16 h = b.handler[k], a = b.handler[k + 1];
        const Op &load = b.ops[k], &add = b.ops[k + 1], &store = b.ops[k + 2];
        if (h < H_LDB || h > H_LDW || b.handler[k + 2] != h - H_LDB + H_STB || load.reg1 == load.reg2 ||
            add.reg2 != load.reg2 || store.reg2 != load.reg2 || store.reg1 != load.reg1 || store.imm != load.imm)
            continue;
        static constexpr u16 kForms[6] = {H_ADDI5, H_ADDI5_NF, H_ADDI5_ZS, H_ADD, H_ADD_NF, H_ADD_ZS};
        for (u32 form = 0; form < 6; ++form)
            if (a == kForms[form] && (form < 3 || add.reg1 != load.reg2))
                b.handler[k] = static_cast<u16>(H_RMW + 3 * form + h - H_LDB);
    }
    for (u32 k = 0; k + 1 < count; ++k)
        if (b.handler[k] == H_LDW && b.handler[k + 1] == H_LDW && b.ops[k + 1].reg1 == b.ops[k].reg1 &&
            b.ops[k].reg2 != b.ops[k].reg1)
            b.handler[k] = H_LDW2;
    for (u32 k = 0; k + 1 < count; ++k) {
        u16 &h = b.handler[k];
        const u16 next = b.handler[k + 1];
        if (h >= H_LDB && h <= H_STW && (next == H_ADDI5 || next == H_ADDI5_NF || next == H_ADDI5_ZS))
            h = static_cast<u16>(h - H_LDB +
                                 (next == H_ADDI5      ? H_MEMADD
                                  : next == H_ADDI5_NF ? H_MEMADD_NF
                                                       : H_MEMADD_ZS));
    }
    for (u32 k = 0; k + 1 < count; ++k) {
        const u16 h = b.handler[k], next = b.handler[k + 1];
        int width = next >= H_STB && next <= H_STW ? next - H_STB : -1;  // a store, or one with the add after it
        static constexpr u16 kMemAdd[3] = {H_MEMADD, H_MEMADD_NF, H_MEMADD_ZS};
        for (u16 memAdd : kMemAdd)
            if (next >= memAdd + 3 && next < memAdd + 6) width = next - memAdd - 3;
        if ((h == H_ADD_NF || h == H_ADDI5_NF) && width >= 0 && b.ops[k + 1].reg2 == b.ops[k].reg2)
            b.handler[k] = static_cast<u16>((h == H_ADD_NF ? H_ADDST : H_ADDI5ST) + width);
    }
    std::memset(b.code, 0, sizeof b.code);
    u32 at = 0;
    for (u32 k = 0; k < b.spanCount; ++k) {
        Span &s = b.spans[k];
        s.at = static_cast<u16>(at);
        std::memcpy(b.code + at, index0 + static_cast<u32>(s.start + 0x100000), s.bytes);
        at += s.bytes;
        if (s.start < kBusRamSize && s.bytes) {
            u32 lastByte = s.start + s.bytes - 1 < kBusRamSize ? s.start + s.bytes - 1 : kBusRamSize - 1;
            s.granule = s.start >> kGranuleShift;
            s.granules = (lastByte >> kGranuleShift) - s.granule + 1;
        }
    }
}

// The block still matches the bytes in memory, span by span: whole words,
// the last one masked to the code's own bytes (reading past them stays
// inside the memory block, whose spare area follows RAM).
inline bool matches(const Block &b, const u8 *index0) {
    for (u32 k = 0; k < b.spanCount; ++k) {
        const Span &s = b.spans[k];
        const u8 *code = b.code + s.at, *mem = index0 + static_cast<u32>(s.start + 0x100000);
        u32 left = s.bytes;
        for (; left >= 8; left -= 8, code += 8, mem += 8) {
            u64 x, y;
            std::memcpy(&x, code, 8);
            std::memcpy(&y, mem, 8);
            if (x != y) return false;
        }
        if (left) {
            u64 x, y;
            std::memcpy(&x, code, 8);
            std::memcpy(&y, mem, 8);
            if ((x ^ y) & ((1ull << (8 * left)) - 1)) return false;
        }
    }
    return true;
}

}  // namespace

int cpuBlocksInit() {
    if (gBlocks) return 1;
    gBlocks = static_cast<Block *>(hostAllocLarge(sizeof(Block) * kBlockCount));
    gWordEpochs = static_cast<u8 *>(hostAllocLarge(kBusRamSize >> kGranuleShift));
    if (!gBlocks || !gWordEpochs) {
        cpuBlocksShutdown();
        return 0;
    }
    for (u32 i = 0; i < kBlockCount; ++i) gBlocks[i].pc = kNoBlock;
    resetEpochs();
    gCodeMarks = gWordEpochs;
    return 1;
}

void cpuBlocksShutdown() {
    if (gBlocks) hostFreeLarge(gBlocks);
    if (gWordEpochs) hostFreeLarge(gWordEpochs);
    gBlocks = nullptr;
    gWordEpochs = nullptr;
    gCodeMarks = nullptr;
}

bool cpuBlocksReady() { return gBlocks != nullptr; }

u64 cpuBlocksPassesSkipped() { return gPassesSkipped; }

u32 gMemoryWrites = 0;
const u8 *gCodeMarks = nullptr;
u8 gCodeEpoch = 0;

// clang-format off
void cpuRunBlocks() {
    static const void *const labels[H_COUNT] = {
        &&mov, &&add, &&sub, &&cmp, &&shl, &&shr, &&sar, &&mul, &&mulu, &&or_, &&and_, &&xor_, &&not_,
        &&movi, &&addi5, &&setf, &&cmpi5, &&shli, &&shri, &&sari,
        &&movea, &&addi, &&ori, &&andi, &&xori, &&movhi,
        &&ldb, &&ldh, &&ldw, &&stb, &&sth, &&stw,
        &&bc0, &&bc1, &&bc2, &&bc3, &&bc4, &&bc5, &&bc6, &&bc7,
        &&bc8, &&bc9, &&bc10, &&bc11, &&bc12, &&bc13, &&bc14, &&bc15,
        &&jmp, &&jr, &&jal,
        &&cmpf, &&cvtws, &&cvtsw, &&trncsw, &&addf, &&subf, &&mulf, &&divf,
        &&inb, &&inh, &&inw, &&outb, &&outh, &&outw,
        &&end, &&reference,
        &&add_nf, &&sub_nf, &&shl_nf, &&shr_nf, &&sar_nf, &&mul_nf, &&mulu_nf,
        &&or_nf, &&and_nf, &&xor_nf, &&not_nf, &&addi5_nf, &&shli_nf, &&shri_nf, &&sari_nf,
        &&addi_nf, &&ori_nf, &&andi_nf, &&xori_nf,
        &&nop,
        &&cb0, &&cb1, &&cb2, &&cb3, &&cb4, &&cb5, &&cb6, &&cb7,
        &&cb8, &&cb9, &&cb10, &&cb11, &&cb12, &&cb13, &&cb14, &&cb15,
        &&cib0, &&cib1, &&cib2, &&cib3, &&cib4, &&cib5, &&cib6, &&cib7,
        &&cib8, &&cib9, &&cib10, &&cib11, &&cib12, &&cib13, &&cib14, &&cib15,
        &&aib0, &&aib1, &&aib2, &&aib3, &&aib4, &&aib5, &&aib6, &&aib7,
        &&aib8, &&aib9, &&aib10, &&aib11, &&aib12, &&aib13, &&aib14, &&aib15,
        &&lcb0, &&lcb1, &&lcb2, &&lcb3, &&lcb4, &&lcb5, &&lcb6, &&lcb7,
        &&lcb8, &&lcb9, &&lcb10, &&lcb11, &&lcb12, &&lcb13, &&lcb14, &&lcb15,
        &&lcib0, &&lcib1, &&lcib2, &&lcib3, &&lcib4, &&lcib5, &&lcib6, &&lcib7,
        &&lcib8, &&lcib9, &&lcib10, &&lcib11, &&lcib12, &&lcib13, &&lcib14, &&lcib15,
        &&laib0, &&laib1, &&laib2, &&laib3, &&laib4, &&laib5, &&laib6, &&laib7,
        &&laib8, &&laib9, &&laib10, &&laib11, &&laib12, &&laib13, &&laib14, &&laib15,
        &&lbc0, &&lbc1, &&lbc2, &&lbc3, &&lbc4, &&lbc5, &&lbc6, &&lbc7,
        &&lbc8, &&lbc9, &&lbc10, &&lbc11, &&lbc12, &&lbc13, &&lbc14, &&lbc15,
        &&mshli, &&mshri, &&msari, &&mshli_nf, &&mshri_nf, &&msari_nf,
        &&lmcb0, &&lmcb1, &&lmcb2, &&lmcb3, &&lmcb4, &&lmcb5, &&lmcb6, &&lmcb7,
        &&lmcb8, &&lmcb9, &&lmcb10, &&lmcb11, &&lmcb12, &&lmcb13, &&lmcb14, &&lmcb15,
        &&ldb_add, &&ldh_add, &&ldw_add, &&stb_add, &&sth_add, &&stw_add,
        &&ldb_add_nf, &&ldh_add_nf, &&ldw_add_nf, &&stb_add_nf, &&sth_add_nf, &&stw_add_nf,
        &&shli_sv, &&shri_sv, &&sari_sv,
        &&lcb_nf0, &&lcb_nf1, &&lcb_nf2, &&lcb_nf3, &&lcb_nf4, &&lcb_nf5, &&lcb_nf6, &&lcb_nf7,
        &&lcb_nf8, &&lcb_nf9, &&lcb_nf10, &&lcb_nf11, &&lcb_nf12, &&lcb_nf13, &&lcb_nf14, &&lcb_nf15,
        &&lcib_nf0, &&lcib_nf1, &&lcib_nf2, &&lcib_nf3, &&lcib_nf4, &&lcib_nf5, &&lcib_nf6, &&lcib_nf7,
        &&lcib_nf8, &&lcib_nf9, &&lcib_nf10, &&lcib_nf11, &&lcib_nf12, &&lcib_nf13, &&lcib_nf14, &&lcib_nf15,
        &&laib_nf0, &&laib_nf1, &&laib_nf2, &&laib_nf3, &&laib_nf4, &&laib_nf5, &&laib_nf6, &&laib_nf7,
        &&laib_nf8, &&laib_nf9, &&laib_nf10, &&laib_nf11, &&laib_nf12, &&laib_nf13, &&laib_nf14, &&laib_nf15,
        &&lmcb_nf0, &&lmcb_nf1, &&lmcb_nf2, &&lmcb_nf3, &&lmcb_nf4, &&lmcb_nf5, &&lmcb_nf6, &&lmcb_nf7,
        &&lmcb_nf8, &&lmcb_nf9, &&lmcb_nf10, &&lmcb_nf11, &&lmcb_nf12, &&lmcb_nf13, &&lmcb_nf14, &&lmcb_nf15,
        &&addi5_zs, &&add_zs,
        &&ldb_add_zs, &&ldh_add_zs, &&ldw_add_zs, &&stb_add_zs, &&sth_add_zs, &&stw_add_zs,
        &&lbc_nf0, &&lbc_nf1, &&lbc_nf2, &&lbc_nf3, &&lbc_nf4, &&lbc_nf5, &&lbc_nf6, &&lbc_nf7,
        &&lbc_nf8, &&lbc_nf9, &&lbc_nf10, &&lbc_nf11, &&lbc_nf12, &&lbc_nf13, &&lbc_nf14, &&lbc_nf15,
        &&rmwi_b, &&rmwi_h, &&rmwi_w, &&rmwi_nf_b, &&rmwi_nf_h, &&rmwi_nf_w, &&rmwi_zs_b, &&rmwi_zs_h, &&rmwi_zs_w,
        &&rmwr_b, &&rmwr_h, &&rmwr_w, &&rmwr_nf_b, &&rmwr_nf_h, &&rmwr_nf_w, &&rmwr_zs_b, &&rmwr_zs_h, &&rmwr_zs_w,
        &&ldw2,
        &&addst_b, &&addst_h, &&addst_w, &&addi5st_b, &&addi5st_h, &&addi5st_w,
    };
    static_assert(sizeof labels / sizeof labels[0] == H_COUNT);
    V810Core &c = gCpu;
    u8 *index0 = c.rom;  // ROM, then RAM at index0 + 0x100000
    u32 *r = c.r;
    // Held in registers rather than formed again from the record in every handler.
    asm("" : "+r"(r), "+r"(index0));
    u32 pc = c.pc;
    i32 budget = c.budget;
    LazyFlags f = lazyFromRecord(c);
    // Z and S both set (only a PSW written whole makes them so) have no lazy
    // form: the reference loop runs until an instruction sets them anew.
    bool bothZS = c.z && c.s;
    if (gEpoch > 0xF0000000u) resetEpochs();
    // The last call's epoch goes on unless memory was written behind the
    // blocks' back since then.
    u32 epoch = gEpoch && gMemoryWrites == gWritesAtExit ? gEpoch : ++gEpoch;
    u32 writesSeen = gMemoryWrites;
    const Block *b = nullptr;
    const Op *o = nullptr;
    i32 entry = 0; // the budget when the block was entered

// The record gets the next PC, the budget before this instruction and the
// flags; the loop takes them back after the handler, as the reference does.
#define SYNC(next)                                      \
    do {                                                \
        c.pc = (next);                                  \
        c.budget = entry - static_cast<i32>(o->costBefore); \
        lazyToRecord(c, f);                            \
    } while (0)
// After a reference step, or a bus or port handler, which change memory only
// through the units that report it (cpuMemoryWritten, the reference loop's
// own stores included): a new epoch only when one did.
#define RELOAD()                                 \
    do {                                         \
        pc = c.pc;                               \
        budget = c.budget;                       \
        f = lazyFromRecord(c);                   \
        bothZS = c.z && c.s;                     \
        if (gMemoryWrites != writesSeen) {       \
            writesSeen = gMemoryWrites;          \
            ++epoch;                             \
        }                                        \
    } while (0)
#define NEXT()                 \
    do {                       \
        ++o;                   \
        goto *o->go;           \
    } while (0)
#define OP_PC (b->opPc[o - b->ops])
#define RECOVER()                                                                        \
    do {                                                                                 \
        if (u32 k = b->recover[o - b->ops]) recoverFlags(b->ops[k - 1], b->handler[k - 1], r, gKept, f); \
    } while (0)
#define R1 r[o->reg1]
#define R2 r[o->reg2]

    do {
        {
            u32 at = pc + 0x100000;
            Block &slot = gBlocks[(pc >> 1) & (kBlockCount - 1)];
            if (at >= kCodeEnd || bothZS) [[unlikely]] {
                c.pc = pc;
                c.budget = budget;
                if (!bothZS) lazyToRecord(c, f);
                gCodeEpoch = static_cast<u8>(epoch);
                cpuStepReference();
                RELOAD();
                continue;
            }
            if (slot.pc != pc || slot.checked != epoch) [[unlikely]] {
                if (slot.pc != pc || !matches(slot, index0)) {
                    decode(slot, pc, index0);
                    for (u32 k = 0; k < slot.count; ++k) slot.ops[k].go = labels[slot.handler[k]];
                }
                markChecked(slot, epoch);
            }
            if (budget <= slot.maxCost) [[unlikely]] {
                // The slice may end inside the block: the rest of it (at
                // most the block's cost) the plain way, in one call.
                c.pc = pc;
                c.budget = budget;
                lazyToRecord(c, f);
                gCodeEpoch = static_cast<u8>(epoch);
                cpuRunReference();
                RELOAD();
                continue;
            }
            b = &slot;
            o = slot.ops;
            entry = budget;
            gSnapshotOf = nullptr;
            goto *o->go;
        }

    mov: R2 = R1; NEXT();
    add: R2 = doAdd(f, R2, R1); NEXT();
    sub: R2 = doSub(f, R2, R1); NEXT();
    cmp: doSub(f, R2, R1); NEXT();
    shl: R2 = doShl(f, R2, R1); NEXT();
    shr: R2 = doShr(f, R2, R1); NEXT();
    sar: R2 = doSar(f, R2, R1); NEXT();
    mul: {
        i64 p = static_cast<i64>(static_cast<i32>(R2)) * static_cast<i32>(R1);
        u32 lo = static_cast<u32>(p);
        f.ov = p != static_cast<i64>(static_cast<i32>(lo));
        f.zs = lo;
        r[30] = static_cast<u32>(static_cast<u64>(p) >> 32);
        R2 = lo;
        NEXT();
    }
    mulu: {
        u64 p = static_cast<u64>(R2) * R1;
        u32 lo = static_cast<u32>(p);
        f.ov = (p >> 32) != 0;
        f.zs = lo;
        r[30] = static_cast<u32>(p >> 32);
        R2 = lo;
        NEXT();
    }
    or_: R2 = doLogic(f, R2 | R1); NEXT();
    and_: R2 = doLogic(f, R2 & R1); NEXT();
    xor_: R2 = doLogic(f, R2 ^ R1); NEXT();
    not_: R2 = doLogic(f, ~R1); NEXT();
    movi: R2 = o->imm; NEXT();
    addi5: R2 = doAdd(f, R2, o->imm); NEXT();
    setf: R2 = condition(f, o->reg1 & 15); NEXT();
    cmpi5: doSub(f, R2, o->imm); NEXT();
    shli: R2 = doShl(f, R2, o->reg1); NEXT();
    shri: R2 = doShr(f, R2, o->reg1); NEXT();
    sari: R2 = doSar(f, R2, o->reg1); NEXT();
    movea: R2 = R1 + o->imm; NEXT();
    addi: R2 = doAdd(f, R1, o->imm); NEXT();
    ori: R2 = doLogic(f, R1 | o->imm); NEXT();
    andi: R2 = doLogic(f, R1 & o->imm); NEXT();
    xori: R2 = doLogic(f, R1 ^ o->imm); NEXT();
    movhi: R2 = R1 + o->imm; NEXT();

    add_nf: R2 += R1; NEXT();
    sub_nf: R2 -= R1; NEXT();
    shl_nf: R2 <<= R1 & 31; NEXT();
    shr_nf: R2 >>= R1 & 31; NEXT();
    sar_nf: R2 = static_cast<u32>(static_cast<i32>(R2) >> (R1 & 31)); NEXT();
    mul_nf: {
        i64 p = static_cast<i64>(static_cast<i32>(R2)) * static_cast<i32>(R1);
        r[30] = static_cast<u32>(static_cast<u64>(p) >> 32);
        R2 = static_cast<u32>(p);
        NEXT();
    }
    mulu_nf: {
        u64 p = static_cast<u64>(R2) * R1;
        r[30] = static_cast<u32>(p >> 32);
        R2 = static_cast<u32>(p);
        NEXT();
    }
    or_nf: R2 |= R1; NEXT();
    and_nf: R2 &= R1; NEXT();
    xor_nf: R2 ^= R1; NEXT();
    not_nf: R2 = ~R1; NEXT();
    addi5_nf: R2 += o->imm; NEXT();
    shli_nf: R2 <<= o->reg1; NEXT();
    shri_nf: R2 >>= o->reg1; NEXT();
    sari_nf: R2 = static_cast<u32>(static_cast<i32>(R2) >> o->reg1); NEXT();
    shli_sv: gKept = R2; R2 <<= o->reg1; NEXT();
    shri_sv: gKept = R2; R2 >>= o->reg1; NEXT();
    sari_sv: gKept = R2; R2 = static_cast<u32>(static_cast<i32>(R2) >> o->reg1); NEXT();
    addi_nf: R2 = R1 + o->imm; NEXT();
    ori_nf: R2 = R1 | o->imm; NEXT();
    andi_nf: R2 = R1 & o->imm; NEXT();
    xori_nf: R2 = R1 ^ o->imm; NEXT();
    nop: NEXT();
    addi5_zs: f.zs = R2 += o->imm; NEXT();
    add_zs: f.zs = R2 += R1; NEXT();
    mshli: R2 = doShl(f, R1, o->imm); NEXT();
    mshri: R2 = doShr(f, R1, o->imm); NEXT();
    msari: R2 = doSar(f, R1, o->imm); NEXT();
    mshli_nf: R2 = R1 << o->imm; NEXT();
    mshri_nf: R2 = R1 >> o->imm; NEXT();
    msari_nf: R2 = static_cast<u32>(static_cast<i32>(R1) >> o->imm); NEXT();

// Loads from ROM or RAM are direct; through the bus the block ends after the
// load (the part at `bus`, one per width).
#define LOAD(mask, direct, extend, THEN, bus)                         \
    {                                                                 \
        const u64 at = static_cast<u32>(((R1 + o->imm) & (mask)) + 0x100000); \
        if (at < kCodeEnd) [[likely]] {                                \
            R2 = extend(direct(index0 + at));                         \
            THEN;                                                     \
        }                                                             \
        goto bus;                                                     \
    }
#define LOAD_BUS(mask, viaBus, extend)                                \
    {                                                                 \
        u32 address = (R1 + o->imm) & (mask);                         \
        RECOVER();                                                    \
        SYNC(OP_PC + 4);                                              \
        u32 value = viaBus(address);                                  \
        RELOAD();                                                     \
        R2 = extend(value);                                           \
        budget -= 2;                                                  \
        continue;                                                     \
    }
#define SIGNED8(v) static_cast<u32>(static_cast<i8>(v))
#define SIGNED16(v) static_cast<u32>(static_cast<i16>(v))
#define WHOLE(v) (v)
// The add after a load or store done with it, when the access went on with
// the block; else that add is the next instruction to run.
#define THEN_ADD                                         \
    {                                                    \
        const Op &add = o[1];                            \
        r[add.reg2] = doAdd(f, r[add.reg2], add.imm);    \
        o += 2;                                          \
        goto *o->go;                                     \
    }
#define THEN_ADD_NF                                      \
    {                                                    \
        const Op &add = o[1];                            \
        r[add.reg2] += add.imm;                          \
        o += 2;                                          \
        goto *o->go;                                     \
    }
#define THEN_ADD_ZS                                      \
    {                                                    \
        const Op &add = o[1];                            \
        f.zs = r[add.reg2] += add.imm;                   \
        o += 2;                                          \
        goto *o->go;                                     \
    }
    ldb: LOAD(~0u, memLoad8, SIGNED8, NEXT(), ldb_bus)
    ldh: LOAD(~1u, memLoad16, SIGNED16, NEXT(), ldh_bus)
    ldw: LOAD(~3u, memLoad32, WHOLE, NEXT(), ldw_bus)
    ldb_add: LOAD(~0u, memLoad8, SIGNED8, THEN_ADD, ldb_bus)
    ldh_add: LOAD(~1u, memLoad16, SIGNED16, THEN_ADD, ldh_bus)
    ldw_add: LOAD(~3u, memLoad32, WHOLE, THEN_ADD, ldw_bus)
    ldb_add_nf: LOAD(~0u, memLoad8, SIGNED8, THEN_ADD_NF, ldb_bus)
    ldh_add_nf: LOAD(~1u, memLoad16, SIGNED16, THEN_ADD_NF, ldh_bus)
    ldw_add_nf: LOAD(~3u, memLoad32, WHOLE, THEN_ADD_NF, ldw_bus)
    ldb_add_zs: LOAD(~0u, memLoad8, SIGNED8, THEN_ADD_ZS, ldb_bus)
    ldh_add_zs: LOAD(~1u, memLoad16, SIGNED16, THEN_ADD_ZS, ldh_bus)
    ldw_add_zs: LOAD(~3u, memLoad32, WHOLE, THEN_ADD_ZS, ldw_bus)
    ldw2: {
        const u32 base = R1;
        const u64 at = static_cast<u32>(((base + o->imm) & ~3u) + 0x100000),
                  second = static_cast<u32>(((base + o[1].imm) & ~3u) + 0x100000);
        if (at < kCodeEnd && second < kCodeEnd) [[likely]] {
            const u32 v = memLoad32(index0 + at), w = memLoad32(index0 + second);
            R2 = v;
            r[o[1].reg2] = w;
            o += 2;
            goto *o->go;
        }
        goto ldw;
    }
    ldb_bus: LOAD_BUS(~0u, busRead8, SIGNED8)
    ldh_bus: LOAD_BUS(~1u, busRead16, SIGNED16)
    ldw_bus: LOAD_BUS(~3u, busRead32, WHOLE)

// Stores to RAM are direct, and end the block when they reach a word of
// code checked in this epoch (at `into_code`); through the bus the block
// ends after the store.
#define STORE(mask, direct, THEN, bus)                                          \
    {                                                                           \
        const u64 address = (R1 + o->imm) & (mask); /* 64-bit: one index */   \
        if (address < kBusRamSize) [[likely]] {                                  \
            direct(index0 + 0x100000 + address, R2);                            \
            if (gWordEpochs[address >> kGranuleShift] != static_cast<u8>(epoch)) [[likely]] \
                THEN;                                                           \
            goto into_code;                                                     \
        }                                                                       \
        goto bus;                                                               \
    }
#define STORE_BUS(mask, viaBus)                                                 \
    {                                                                           \
        u32 address = (R1 + o->imm) & (mask), value = R2;                       \
        RECOVER();                                                              \
        SYNC(OP_PC + 4);                                                        \
        viaBus(address, value);                                                 \
        RELOAD();                                                               \
        budget -= 1;                                                            \
        continue;                                                               \
    }
    stb: STORE(~0u, memStore8, NEXT(), stb_bus)
    sth: STORE(~1u, memStore16, NEXT(), sth_bus)
    stw: STORE(~3u, memStore32, NEXT(), stw_bus)
    stb_add: STORE(~0u, memStore8, THEN_ADD, stb_bus)
    sth_add: STORE(~1u, memStore16, THEN_ADD, sth_bus)
    stw_add: STORE(~3u, memStore32, THEN_ADD, stw_bus)
    stb_add_nf: STORE(~0u, memStore8, THEN_ADD_NF, stb_bus)
    sth_add_nf: STORE(~1u, memStore16, THEN_ADD_NF, sth_bus)
    stw_add_nf: STORE(~3u, memStore32, THEN_ADD_NF, stw_bus)
    stb_add_zs: STORE(~0u, memStore8, THEN_ADD_ZS, stb_bus)
    sth_add_zs: STORE(~1u, memStore16, THEN_ADD_ZS, sth_bus)
    stw_add_zs: STORE(~3u, memStore32, THEN_ADD_ZS, stw_bus)
    stb_bus: STORE_BUS(~0u, busWrite8)
    sth_bus: STORE_BUS(~1u, busWrite16)
    stw_bus: STORE_BUS(~3u, busWrite32)
// A load, add and store back in RAM (anywhere else the load runs as a
// record of its own, then the add's and the store's); the add of a register
// never adds the one loaded.
#define RMW(mask, load, extend, store, SUM, plain)                                               \
    {                                                                                           \
        const u64 address = (R1 + o->imm) & (mask);                                             \
        if (address < kBusRamSize) [[likely]] {                                                 \
            u8 *const at = index0 + 0x100000 + address;                                         \
            const Op &add = o[1];                                                               \
            const u32 loaded = extend(load(at)), sum = SUM;                                     \
            R2 = sum;                                                                           \
            store(at, sum);                                                                     \
            o += 2;                                                                             \
            if (gWordEpochs[address >> kGranuleShift] != static_cast<u8>(epoch)) [[likely]] NEXT(); \
            goto into_code;                                                                     \
        }                                                                                       \
        goto plain;                                                                             \
    }
#define RMW_WIDTHS(name, SUM)                                                   \
    name##_b: RMW(~0u, memLoad8, SIGNED8, memStore8, SUM, ldb)                  \
    name##_h: RMW(~1u, memLoad16, SIGNED16, memStore16, SUM, ldh)               \
    name##_w: RMW(~3u, memLoad32, WHOLE, memStore32, SUM, ldw)
    RMW_WIDTHS(rmwi, doAdd(f, loaded, add.imm))
    RMW_WIDTHS(rmwi_nf, loaded + add.imm)
    RMW_WIDTHS(rmwi_zs, f.zs = loaded + add.imm)
    RMW_WIDTHS(rmwr, doAdd(f, loaded, r[add.reg1]))
    RMW_WIDTHS(rmwr_nf, loaded + r[add.reg1])
    RMW_WIDTHS(rmwr_zs, f.zs = loaded + r[add.reg1])
// An add and the store of its sum: in RAM straight on, else the store's
// record runs.
#define ADD_STORE(mask, store, SUM, plain)                                                      \
    {                                                                                           \
        const u32 sum = SUM;                                                                    \
        R2 = sum;                                                                               \
        ++o;                                                                                    \
        const u64 address = (R1 + o->imm) & (mask);                                             \
        if (address < kBusRamSize) [[likely]] {                                                 \
            store(index0 + 0x100000 + address, sum);                                            \
            if (gWordEpochs[address >> kGranuleShift] != static_cast<u8>(epoch)) [[likely]] NEXT(); \
            goto into_code;                                                                     \
        }                                                                                       \
        goto plain;                                                                             \
    }
    addst_b: ADD_STORE(~0u, memStore8, R2 + R1, stb)
    addst_h: ADD_STORE(~1u, memStore16, R2 + R1, sth)
    addst_w: ADD_STORE(~3u, memStore32, R2 + R1, stw)
    addi5st_b: ADD_STORE(~0u, memStore8, R2 + o->imm, stb)
    addi5st_h: ADD_STORE(~1u, memStore16, R2 + o->imm, sth)
    addi5st_w: ADD_STORE(~3u, memStore32, R2 + o->imm, stw)
    into_code:
        ++epoch;  // near checked code, perhaps this block's own
        RECOVER();
        pc = OP_PC + 4;
        budget = entry - o->costBefore - 1;
        continue;

// The branch ends the block: 3 cycles taken, 1 not.
// After a branch or jump the next block is entered straight away when it was
// checked in this epoch and its whole cost fits; else the loop's top decides.
// A branch back to the block's own start needs only the budget check; a
// wait loop is also checked for a fixed point there (waitLoopSkip).
#define GO(target, cost)                                                       \
    {                                                                          \
        pc = (target);                                                         \
        budget = entry - o->costBefore - (cost);                               \
        if (pc == b->pc) {                                                     \
            if (budget <= b->maxCost) continue;                                \
            if (b->waitLoop) [[unlikely]] {                                    \
                if (i32 skipped = waitLoopSkip(*b, r, f, budget)) { budget -= skipped; continue; } \
            }                                                                  \
            o = b->ops;                                                        \
            entry = budget;                                                    \
            goto *o->go;                                                       \
        }                                                                      \
        const Block &next = gBlocks[(pc >> 1) & (kBlockCount - 1)];             \
        if (next.pc == pc && next.checked == epoch && budget > next.maxCost) { \
            b = &next;                                                         \
            o = next.ops;                                                      \
            entry = budget;                                                    \
            gSnapshotOf = nullptr;                                             \
            goto *o->go;                                                       \
        }                                                                      \
        continue;                                                              \
    }
#define BRANCH(taken)                  \
    {                                  \
        if (taken) GO(o->imm, 3)       \
        GO(b->next, 1)        \
    }
// The sixteen conditions as the branches test them (both forms below).
#define EACH_CONDITION(X)                                                                        \
    X(0, f.ov) X(1, f.cy) X(2, f.zero()) X(3, f.cy | f.zero()) X(4, f.sign()) X(5, true)          \
    X(6, f.sign() ^ f.ov) X(7, (f.sign() ^ f.ov) | f.zero()) X(8, !f.ov) X(9, !f.cy)              \
    X(10, !f.zero()) X(11, !(f.cy | f.zero())) X(12, !f.sign()) X(13, false)                      \
    X(14, !(f.sign() ^ f.ov)) X(15, !((f.sign() ^ f.ov) | f.zero()))
#define BRANCH_LABEL(n, taken) bc##n: BRANCH(taken)
    EACH_CONDITION(BRANCH_LABEL)

// Taken back to the block's own start: its cost is the whole block's. FLAGS
// is the flag work left for the way out when the budget ends the loop.
#define LOOP_THEN(FLAGS)                      \
    {                                         \
        budget = entry - b->maxCost;          \
        if (budget > b->maxCost) [[likely]] { \
            o = b->loopTo;                    \
            entry = budget;                   \
            goto *o->go;                      \
        }                                     \
        FLAGS;                                \
        pc = b->pc;                           \
        continue;                             \
    }
#define LOOP() LOOP_THEN()
// A compare and its branch: the compare's flags, the condition straight from
// the operands (a - x).
#define COMPARE_BRANCH(label, cc, second, TAKEN) COMPARE_BRANCH_AFTER(label, cc, , second, TAKEN, GO(b->next, 2))
// A loop form: its way out (rare) shared.
#define COMPARE_LOOP(label, cc, second) COMPARE_BRANCH_AFTER(label, cc, , second, LOOP(), goto fall2)
#define COMPARE_BRANCH_AFTER(label, cc, before, second, TAKEN, FALL)            \
    label: {                                                                    \
        before;                                                                 \
        u32 a = R2, x = (second);                                               \
        doSub(f, a, x);                                                         \
        bool taken;                                                             \
        COMPARE_TAKEN(cc, a, x, f.ov)                                           \
        if (taken) TAKEN                                                        \
        FALL;                                                                   \
    }
// Whether condition cc holds after a compare of a with x (ov: its overflow).
#define COMPARE_TAKEN(cc, a, x, ov)                                         \
    switch (cc) {                                                           \
    case 0: taken = (ov); break;                                            \
    case 1: taken = a < x; break;                                           \
    case 2: taken = a == x; break;                                          \
    case 3: taken = a <= x; break;                                          \
    case 4: taken = static_cast<i32>(a - x) < 0; break;                     \
    case 5: taken = true; break;                                            \
    case 6: taken = static_cast<i32>(a) < static_cast<i32>(x); break;       \
    case 7: taken = static_cast<i32>(a) <= static_cast<i32>(x); break;      \
    case 8: taken = !(ov); break;                                           \
    case 9: taken = a >= x; break;                                          \
    case 10: taken = a != x; break;                                         \
    case 11: taken = a > x; break;                                          \
    case 12: taken = static_cast<i32>(a - x) >= 0; break;                   \
    case 13: taken = false; break;                                          \
    case 14: taken = static_cast<i32>(a) >= static_cast<i32>(x); break;     \
    default: taken = static_cast<i32>(a) > static_cast<i32>(x); break;      \
    }
#define IMM5 static_cast<u32>(static_cast<i32>(static_cast<i8>(o->reg1)))
    COMPARE_BRANCH(cb0, 0, R1, GO(o->imm, 4)) COMPARE_BRANCH(cb1, 1, R1, GO(o->imm, 4))
    COMPARE_BRANCH(cb2, 2, R1, GO(o->imm, 4)) COMPARE_BRANCH(cb3, 3, R1, GO(o->imm, 4))
    COMPARE_BRANCH(cb4, 4, R1, GO(o->imm, 4)) COMPARE_BRANCH(cb5, 5, R1, GO(o->imm, 4))
    COMPARE_BRANCH(cb6, 6, R1, GO(o->imm, 4)) COMPARE_BRANCH(cb7, 7, R1, GO(o->imm, 4))
    COMPARE_BRANCH(cb8, 8, R1, GO(o->imm, 4)) COMPARE_BRANCH(cb9, 9, R1, GO(o->imm, 4))
    COMPARE_BRANCH(cb10, 10, R1, GO(o->imm, 4)) COMPARE_BRANCH(cb11, 11, R1, GO(o->imm, 4))
    COMPARE_BRANCH(cb12, 12, R1, GO(o->imm, 4)) COMPARE_BRANCH(cb13, 13, R1, GO(o->imm, 4))
    COMPARE_BRANCH(cb14, 14, R1, GO(o->imm, 4)) COMPARE_BRANCH(cb15, 15, R1, GO(o->imm, 4))
    COMPARE_BRANCH(cib0, 0, IMM5, GO(o->imm, 4)) COMPARE_BRANCH(cib1, 1, IMM5, GO(o->imm, 4))
    COMPARE_BRANCH(cib2, 2, IMM5, GO(o->imm, 4)) COMPARE_BRANCH(cib3, 3, IMM5, GO(o->imm, 4))
    COMPARE_BRANCH(cib4, 4, IMM5, GO(o->imm, 4)) COMPARE_BRANCH(cib5, 5, IMM5, GO(o->imm, 4))
    COMPARE_BRANCH(cib6, 6, IMM5, GO(o->imm, 4)) COMPARE_BRANCH(cib7, 7, IMM5, GO(o->imm, 4))
    COMPARE_BRANCH(cib8, 8, IMM5, GO(o->imm, 4)) COMPARE_BRANCH(cib9, 9, IMM5, GO(o->imm, 4))
    COMPARE_BRANCH(cib10, 10, IMM5, GO(o->imm, 4)) COMPARE_BRANCH(cib11, 11, IMM5, GO(o->imm, 4))
    COMPARE_BRANCH(cib12, 12, IMM5, GO(o->imm, 4)) COMPARE_BRANCH(cib13, 13, IMM5, GO(o->imm, 4))
    COMPARE_BRANCH(cib14, 14, IMM5, GO(o->imm, 4)) COMPARE_BRANCH(cib15, 15, IMM5, GO(o->imm, 4))
// The sixteen conditions of a macro of one number.
#define EACH_CC(M) M(0) M(1) M(2) M(3) M(4) M(5) M(6) M(7) M(8) M(9) M(10) M(11) M(12) M(13) M(14) M(15)
#define COMPARE_LOOP_R1(n) COMPARE_LOOP(lcb##n, n, R1)
#define COMPARE_LOOP_IMM5(n) COMPARE_LOOP(lcib##n, n, IMM5)
#define MOVE_COMPARE_LOOP(n) COMPARE_BRANCH_AFTER(lmcb##n, n, R1 = o->imm, o->imm, LOOP(), goto fall3)
    EACH_CC(COMPARE_LOOP_R1)
    EACH_CC(COMPARE_LOOP_IMM5)
    EACH_CC(MOVE_COMPARE_LOOP)
// The same with the compare's flags only on the ways out.
#define COMPARE_LOOP_NF_AFTER(label, cc, before, second, FALL)                   \
    label: {                                                                     \
        before;                                                                  \
        const u32 a = R2, x = (second);                                          \
        i32 difference;                                                          \
        bool taken;                                                              \
        COMPARE_TAKEN(cc, a, x, __builtin_sub_overflow(static_cast<i32>(a), static_cast<i32>(x), &difference)) \
        if (taken) LOOP_THEN(doSub(f, a, x))                                     \
        doSub(f, a, x);                                                          \
        FALL;                                                                    \
    }
#define COMPARE_LOOP_NF_R1(n) COMPARE_LOOP_NF_AFTER(lcb_nf##n, n, , R1, goto fall2)
#define COMPARE_LOOP_NF_IMM5(n) COMPARE_LOOP_NF_AFTER(lcib_nf##n, n, , IMM5, goto fall2)
#define MOVE_COMPARE_LOOP_NF(n) COMPARE_LOOP_NF_AFTER(lmcb_nf##n, n, R1 = o->imm, o->imm, goto fall3)
    EACH_CC(COMPARE_LOOP_NF_R1)
    EACH_CC(COMPARE_LOOP_NF_IMM5)
    EACH_CC(MOVE_COMPARE_LOOP_NF)

// An add of a 5-bit value and its branch (a loop counter).
#define ADD_BRANCH(label, cc, TAKEN, FALL) \
    label: {                              \
        R2 = doAdd(f, R2, IMM5);            \
        if (condition(f, cc)) TAKEN           \
        FALL;                             \
    }
#define ADD_GO(n) ADD_BRANCH(aib##n, n, GO(o->imm, 4), GO(b->next, 2))
#define ADD_LOOP(n) ADD_BRANCH(laib##n, n, LOOP(), goto fall2)
    EACH_CC(ADD_GO)
    EACH_CC(ADD_LOOP)
// The add's flags only on the ways out: the condition from the operands.
// The add's value is hidden from the compiler on the ways out, so that it
// works CY and OV out there rather than keep them from the add on the way
// round.
#define ADD_LOOP_NF(n)                                                                   \
    laib_nf##n: {                                                                        \
        const u32 a = R2, x = IMM5, sum = a + x;                                         \
        const bool ov = ((a ^ sum) & (x ^ sum)) >> 31, sign = sum >> 31;                 \
        bool taken;                                                                      \
        switch (n & 7) {                                                                 \
        case 0: taken = ov; break;                                                       \
        case 1: taken = sum < a; break;                                                  \
        case 2: taken = sum == 0; break;                                                 \
        case 3: taken = sum < a || sum == 0; break;                                      \
        case 4: taken = sign; break;                                                     \
        case 5: taken = true; break;                                                     \
        case 6: taken = sign ^ ov; break;                                                \
        default: taken = (sign ^ ov) || sum == 0; break;                                 \
        }                                                                                \
        R2 = sum;                                                                        \
        u32 before = a;                                                                  \
        if (taken ^ (n >> 3)) LOOP_THEN(asm("" : "+r"(before)); doAdd(f, before, x))    \
        asm("" : "+r"(before));                                                          \
        doAdd(f, before, x);                                                             \
        goto fall2;                                                                      \
    }
    EACH_CC(ADD_LOOP_NF)

// A plain conditional branch back to the block's own start.
#define LOOP_BRANCH(taken)             \
    {                                  \
        if (taken) LOOP()              \
        goto fall1;                    \
    }
#define LOOP_BRANCH_LABEL(n, taken) lbc##n: LOOP_BRANCH(taken)
    EACH_CONDITION(LOOP_BRANCH_LABEL)
    // The same after an add that worked out Z and S alone (a branch on
    // either): the rest of its flags on the ways out.
#define LOOP_BRANCH_NF_LABEL(n, taken) \
    lbc_nf##n: {                       \
        if (taken) LOOP_THEN(RECOVER()) \
        RECOVER();                     \
        goto fall1;                    \
    }
    EACH_CONDITION(LOOP_BRANCH_NF_LABEL)
    // The ways out of the loop forms, after the cycles of the op.
    fall1: GO(b->next, 1)
    fall2: GO(b->next, 2)
    fall3: GO(b->next, 3)

    jmp: GO(R1, 3)
    jal:
        r[31] = b->next;
        GO(o->imm, 3)
    jr: GO(o->imm, 3)
    // Floating point in the host's single precision; CY kept except by CMPF.S.
#define FLOAT_RESULT(expr)                                          \
    {                                                               \
        float result = (expr);                                      \
        f.cy = f.ov = 0;                                            \
        f.zs = result == 0.0f ? 0u : result < 0.0f ? 0x80000000u : 1u; \
        R2 = asBits(result);                                        \
        NEXT();                                                     \
    }
    cmpf: {
        float a = asFloat(R2), x = asFloat(R1);
        f.cy = f.ov = 0;
        f.zs = a == x ? 0u : a < x ? 0x80000000u : 1u;
        NEXT();
    }
    cvtws: {
        float v = static_cast<float>(static_cast<i32>(R1));
        f.ov = 0;
        f.zs = v == 0.0f ? 0u : v < 0.0f ? 0x80000000u : 1u;
        R2 = asBits(v);
        NEXT();
    }
    cvtsw: {
        u32 v = floatToInt(asFloat(R1), false);
        f.ov = 0;
        f.zs = v;
        R2 = v;
        NEXT();
    }
    trncsw: {
        u32 v = floatToInt(asFloat(R1), true);
        f.ov = 0;
        f.zs = v;
        R2 = v;
        NEXT();
    }
    addf: FLOAT_RESULT(asFloat(R2) + asFloat(R1))
    subf: FLOAT_RESULT(asFloat(R2) - asFloat(R1))
    mulf: FLOAT_RESULT(asFloat(R2) * asFloat(R1))
    divf: FLOAT_RESULT(asFloat(R2) / asFloat(R1))

// Ports: the handler runs with the record up to date, and the block ends.
#define PORT_IN(busIn)                         \
    {                                          \
        u32 port = R1 + o->imm;                \
        SYNC(OP_PC + 4);                       \
        u32 value = busIn(port);               \
        RELOAD();                \
        R2 = value;                            \
        budget -= 3;                           \
        continue;                              \
    }
#define PORT_OUT(busOut)                       \
    {                                          \
        u32 port = R1 + o->imm, value = R2;    \
        PORT_OUT_HANDLER(busOut, port, value)  \
    }
// A 16- or 32-bit write a quiet path takes goes on with the block.
#define PORT_OUT_QUIET(busOut, quiet, portMask, valueMask)                          \
    {                                                                               \
        const u32 port = R1 + o->imm;                                               \
        if (port <= 0xFFF) [[likely]] {                                             \
            BusQuietWrite q = quiet[port >> 8];                                     \
            if (q && q(port & (portMask), R2 & (valueMask))) NEXT();                \
        }                                                                           \
        /* formed again: a quiet write leaves the registers alone */                \
        RECOVER();                                                                  \
        PORT_OUT_HANDLER(busOut, R1 + o->imm, R2)                                   \
    }
#define PORT_OUT_HANDLER(busOut, port, value)  \
    {                                          \
        SYNC(OP_PC + 4);                       \
        busOut(port, value);                   \
        RELOAD();                \
        budget -= 1;                           \
        continue;                              \
    }
    inb: PORT_IN(busIn8)
    inh: PORT_IN(busIn16)
    inw: PORT_IN(busIn32)
    outb: PORT_OUT(busOut8)
// The data port: the cursor read, and moved on, before the memory stores,
// which may alias it all.
    outh: {
        const BusDataPort &d = gBusDataPort;
        if (((R1 + o->imm) & ~3u) == d.port) [[likely]] {
            BusDataCursor *const c = d.cursor;
            const u32 step = c->writeIncrement, at = c->writeAddress, mask = d.mask;
            u8 *const to = d.memory + 2 * static_cast<u64>(c->writeBank + at);  // one address form
            if (c->index == d.selected && step) [[likely]] {
                const u32 value = R2;
                c->writeAddress = (at + step) & mask;
                memStore16(to, value);
                NEXT();
            }
        }
        PORT_OUT_QUIET(busOut16, gBusQuietWrite16, ~1u, 0xFFFFu)
    }
    outw: {
        const BusDataPort &d = gBusDataPort;
        if (((R1 + o->imm) & ~3u) == d.port) [[likely]] {
            BusDataCursor *const c = d.cursor;
            const u32 step = c->writeIncrement, first = c->writeAddress, mask = d.mask;
            u8 *const memory = d.memory + 2 * static_cast<u64>(c->writeBank);
            if (c->index == d.selected && step) [[likely]] {
                const u32 value = R2, second = (first + step) & mask;
                c->writeAddress = (second + step) & mask;
                memStore16(memory + 2 * static_cast<u64>(first), value);
                memStore16(memory + 2 * static_cast<u64>(second), value >> 16);
                NEXT();
            }
        }
        PORT_OUT_QUIET(busOut32, gBusQuietWrite32, ~3u, ~0u)
    }

    end:
        pc = b->next;
        budget = entry - o->costBefore;
        continue;
    reference:
        c.pc = OP_PC;
        c.budget = entry - o->costBefore;
        lazyToRecord(c, f);
        gCodeEpoch = static_cast<u8>(epoch);
        cpuStepReference();
        RELOAD();
        continue;
    } while (budget > 0);
#undef SYNC
#undef RELOAD
#undef NEXT
#undef OP_PC
#undef RECOVER
#undef R1
#undef R2
#undef LOAD
#undef LOAD_BUS
#undef STORE_BUS
#undef RMW
#undef ADD_STORE
#undef RMW_WIDTHS
#undef COMPARE_LOOP
#undef COMPARE_LOOP_R1
#undef COMPARE_LOOP_IMM5
#undef ADD_LOOP
#undef ADD_LOOP_NF
#undef COMPARE_LOOP_NF_AFTER
#undef COMPARE_TAKEN
#undef COMPARE_LOOP_NF_R1
#undef COMPARE_LOOP_NF_IMM5
#undef MOVE_COMPARE_LOOP_NF
#undef LOOP_THEN
#undef LOOP_BRANCH_NF_LABEL
#undef THEN_ADD_ZS
#undef ADD_GO
#undef EACH_CC
#undef STORE
#undef THEN_ADD
#undef THEN_ADD_NF
#undef BRANCH
#undef GO
#undef SIGNED8
#undef SIGNED16
#undef WHOLE
#undef FLOAT_RESULT
#undef PORT_IN
#undef PORT_OUT
#undef PORT_OUT_QUIET
#undef PORT_OUT_HANDLER
#undef COMPARE_BRANCH
#undef COMPARE_BRANCH_AFTER
#undef MOVE_COMPARE_LOOP
#undef ADD_BRANCH
#undef LOOP
#undef LOOP_BRANCH
#undef LOOP_BRANCH_LABEL
#undef BRANCH_LABEL
#undef EACH_CONDITION
#undef IMM5
    gEpoch = epoch;
    gCodeEpoch = static_cast<u8>(epoch);
    gWritesAtExit = gMemoryWrites;
    r[0] = 0;
    c.pc = pc;
    c.budget = budget;
    if (!bothZS) lazyToRecord(c, f);
}
// clang-format on
