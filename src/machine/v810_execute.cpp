// The interpreter loop. The common opcodes stay inside the loop with PC,
// budget and flags in locals; whenever a handler may run (bus, ports, BIOS,
// interrupts) the record gets the next PC, the budget and the flags first and
// the loop continues from the record afterwards, so an interrupt or event
// raised there takes effect before the next instruction.
#include <cmath>
#include <cstring>

#include "machine/io_unit.h"
#include "machine/machine.h"
#include "machine/v810.h"
#include "machine/v810_internal.h"
#include "core/speed_paths.h"

int cpuCallBiosTrap(u32 code);
void cpuSetPsw(V810Core *cpu, u32 psw);

namespace {

using namespace v810;

inline void setReg(V810Core &c, u32 n, u32 v) {
    if (n) c.r[n] = v;
}

// An instruction or case the machine does not run (CLI, SEI, TRAP, HALT,
// CAXI, a division by zero...) freezes the program at the idle trap.
void freezeMachine() { machineHalt(&gMachine); }

// The handlers below work on the record: c.pc already holds the next
// instruction's address and c.budget the budget before this instruction.
// Each returns the cycles the instruction costs.

[[gnu::noinline]] i32 opDivide(V810Core &c, u32 hw, bool isSigned) {
    u32 reg2 = (hw >> 5) & 31, reg1 = hw & 31;
    u32 a = c.r[reg2], b = c.r[reg1];
    i32 cost = isSigned ? 38 : 36;
    if (b == 0) {
        c.ov = 1;
        c.s = c.z = 0;
        freezeMachine();
        return cost;
    }
    u32 quotient, remainder;
    c.ov = 0;
    if (!isSigned) {
        quotient = a / b;
        remainder = a % b;
    } else if (a == 0x80000000u && b == 0xFFFFFFFFu) {
        quotient = 0x80000000u;
        remainder = 0;
        c.ov = 1;
    } else {
        quotient = static_cast<u32>(static_cast<i32>(a) / static_cast<i32>(b));
        remainder = static_cast<u32>(static_cast<i32>(a) % static_cast<i32>(b));
    }
    c.r[30] = remainder;
    setReg(c, reg2, quotient);
    setZS(c, quotient);
    return cost;
}

[[gnu::noinline]] i32 opSystem(V810Core &c, u32 op, u32 hw) {
    u32 reg2 = (hw >> 5) & 31, reg1 = hw & 31;
    switch (op) {
    case 0x19:  // RETI
        c.pc = c.sr[SR_EIPC];
        cpuSetPsw(&c, c.sr[SR_EIPSW]);
        irqRecheck(&gIo);
        return 10;
    case 0x1C:  // LDSR
        if (reg1 == SR_ECR || reg1 == SR_PIR || reg1 == SR_TKCW) {
            freezeMachine();
        } else if (reg1 == SR_PSW) {
            cpuWritePsw(&c, c.r[reg2]);
        } else {
            c.sr[reg1] = c.r[reg2];
        }
        return 1;
    case 0x1D:  // STSR
        if (reg1 == SR_PSW) cpuPackPsw(&c);
        setReg(c, reg2, c.sr[reg1]);
        return 1;
    default:  // CLI, TRAP, HALT, the unused slots, SEI, CAXI
        freezeMachine();
        return 1;
    }
}

[[gnu::noinline]] i32 opBiosTrap(u32 hw) {
    if (!cpuCallBiosTrap(hw & 0x3FF)) freezeMachine();
    return 1;
}

// Only MOVBSU is executed; it copies whole bytes, so unaligned bit offsets
// or counts only raise the stop request.
[[gnu::noinline]] i32 opBitString(V810Core &c, u32 hw) {
    u32 sub = hw & 31;
    if (sub != 11) {
        freezeMachine();
        return 1;
    }
    u32 destOffset = c.r[26], sourceOffset = c.r[27], bits = c.r[28];
    if ((destOffset | sourceOffset | bits) & 7) {
        cpuRequestStop(&c);
        return 1;
    }
    u32 source = c.r[30] + (sourceOffset >> 3);
    u32 dest = c.r[29] + (destOffset >> 3);
    u32 bytes = bits >> 3;
    i32 cost = 1;
    if (!((source | dest) & 1)) {
        for (; bytes >= 2; bytes -= 2, source += 2, dest += 2, ++cost) busWrite16(dest, busRead16(source));
    }
    for (; bytes; --bytes, ++source, ++dest, ++cost) busWrite8(dest, busRead8(source));
    return cost;
}

[[gnu::noinline]] i32 opFloat(V810Core &c, u32 hw, u32 hw2) {
    u32 reg2 = (hw >> 5) & 31, reg1 = hw & 31;
    u32 sub = hw2 >> 10;
    float a = asFloat(c.r[reg2]), b = asFloat(c.r[reg1]);
    float result;
    i32 cost;
    switch (sub) {
    case 0:  // CMPF.S
        c.cy = c.ov = 0;
        c.z = a == b;
        c.s = a < b;
        return 9;
    case 2: {  // CVT.WS
        float f = static_cast<float>(static_cast<i32>(c.r[reg1]));
        u32 bits = asBits(f);
        c.ov = 0;
        c.z = f == 0.0f;
        c.s = f < 0.0f;
        setReg(c, reg2, bits);
        return 11;
    }
    case 3:
    case 11: {  // CVT.SW, TRNC.SW
        u32 v = floatToInt(b, sub == 11);
        c.ov = 0;
        setZS(c, v);
        setReg(c, reg2, v);
        return 12;
    }
    case 4:
        result = a + b;
        cost = 19;
        break;
    case 5:
        result = a - b;
        cost = 21;
        break;
    case 6:
        result = a * b;
        cost = 20;
        break;
    case 7:
        result = a / b;
        cost = 45;
        break;
    default: freezeMachine(); return 1;
    }
    c.cy = c.ov = 0;
    c.z = result == 0.0f;
    c.s = result < 0.0f;
    setReg(c, reg2, asBits(result));
    return cost;
}

// clang-format off
template <bool OneStep> void referenceRun() {
    V810Core &c = gCpu;
    u8 *const index0 = c.rom; // rom + address + 0x100000 reaches ROM and RAM
    u8 *const ram = c.ram;
    u32 *const r = c.r;
    u32 pc = c.pc;
    i32 budget = c.budget;
    Flags f = flagsFromRecord(c);

// Hand the record the next PC, the budget and the flags before a handler may
// run, and take them back after it.
#define SYNC(next)              \
    do {                        \
        c.pc = (next);          \
        c.budget = budget;      \
        flagsToRecord(c, f);    \
    } while (0)
#define RELOAD()                \
    do {                        \
        pc = c.pc;              \
        budget = c.budget;      \
        f = flagsFromRecord(c); \
    } while (0)
// The register fields of the current halfword, decoded only by the opcodes
// that use them: the dispatch itself then stays short.
#define REG2 ((hw >> 5) & 31)
#define REG1 (hw & 31)

    // Loads from ROM or RAM are direct, the rest goes through the bus.
    auto load = [&](u32 address, u32 (*direct)(const u8 *), u32 (*viaBus)(u32), u32 next) {
        u32 at = address + 0x100000;
        if (at < 0x300000) [[likely]] {
            pc = next;
            return direct(index0 + at);
        }
        SYNC(next);
        u32 value = viaBus(address);
        RELOAD();
        return value;
    };
    // Stores to RAM are direct (and told to the decoded blocks), the rest
    // goes through the bus.
    auto store = [&](u32 address, u32 value, void (*direct)(u8 *, u32), void (*viaBus)(u32, u32), u32 next) {
        if (address < kBusRamSize) [[likely]] {
            direct(ram + address, value);
            cpuRamStored(address);
            pc = next;
            return;
        }
        SYNC(next);
        viaBus(address, value);
        RELOAD();
    };

    do {
        r[0] = 0;
        u32 fetch = pc + 0x100000;
        if (fetch >= 0x300000) [[unlikely]] {
            // No program runs outside RAM and ROM.
            SYNC(pc);
            freezeMachine();
            RELOAD();
            budget -= 1;
            continue;
        }
        const u8 *ip = index0 + fetch;
        u32 hw = memLoad16(ip);
        u32 op = hw >> 10;
        auto branch = [&](u32 taken) {
            if (taken) {
                pc += static_cast<u32>(static_cast<i32>(hw << 23) >> 23);
                budget -= 3;
            } else {
                pc += 2;
                budget -= 1;
            }
        };
        switch (op) {
        case 0x00: r[REG2] = r[REG1]; pc += 2; budget -= 1; break;
        case 0x01: r[REG2] = doAdd(f, r[REG2], r[REG1]); pc += 2; budget -= 1; break;
        case 0x02: r[REG2] = doSub(f, r[REG2], r[REG1]); pc += 2; budget -= 1; break;
        case 0x03: doSub(f, r[REG2], r[REG1]); pc += 2; budget -= 1; break;
        case 0x04: r[REG2] = doShl(f, r[REG2], r[REG1]); pc += 2; budget -= 1; break;
        case 0x05: r[REG2] = doShr(f, r[REG2], r[REG1]); pc += 2; budget -= 1; break;
        case 0x06: pc = r[REG1]; budget -= 3; break;
        case 0x07: r[REG2] = doSar(f, r[REG2], r[REG1]); pc += 2; budget -= 1; break;
        case 0x08: { // MUL
            i64 p = static_cast<i64>(static_cast<i32>(r[REG2])) * static_cast<i32>(r[REG1]);
            u32 low = static_cast<u32>(p);
            f.ov = p != static_cast<i64>(static_cast<i32>(low));
            setZS(f, low);
            r[30] = static_cast<u32>(static_cast<u64>(p) >> 32);
            r[REG2] = low;
            pc += 2;
            budget -= 13;
            break;
        }
        case 0x0A: { // MULU
            u64 p = static_cast<u64>(r[REG2]) * r[REG1];
            u32 low = static_cast<u32>(p);
            f.ov = (p >> 32) != 0;
            setZS(f, low);
            r[30] = static_cast<u32>(p >> 32);
            r[REG2] = low;
            pc += 2;
            budget -= 13;
            break;
        }
        case 0x09:
        case 0x0B: {
            SYNC(pc + 2);
            i32 cost = opDivide(c, hw, op == 0x09);
            RELOAD();
            budget -= cost;
            break;
        }
        case 0x0C: r[REG2] = doLogic(f, r[REG2] | r[REG1]); pc += 2; budget -= 1; break;
        case 0x0D: r[REG2] = doLogic(f, r[REG2] & r[REG1]); pc += 2; budget -= 1; break;
        case 0x0E: r[REG2] = doLogic(f, r[REG2] ^ r[REG1]); pc += 2; budget -= 1; break;
        case 0x0F: r[REG2] = doLogic(f, ~r[REG1]); pc += 2; budget -= 1; break;
        case 0x10: r[REG2] = signExtend5(REG1); pc += 2; budget -= 1; break;
        case 0x11: r[REG2] = doAdd(f, r[REG2], signExtend5(REG1)); pc += 2; budget -= 1; break;
        case 0x12: r[REG2] = condition(f, REG1 & 15); pc += 2; budget -= 1; break; // SETF
        case 0x13: doSub(f, r[REG2], signExtend5(REG1)); pc += 2; budget -= 1; break;
        case 0x14: r[REG2] = doShl(f, r[REG2], REG1); pc += 2; budget -= 1; break;
        case 0x15: r[REG2] = doShr(f, r[REG2], REG1); pc += 2; budget -= 1; break;
        case 0x17: r[REG2] = doSar(f, r[REG2], REG1); pc += 2; budget -= 1; break;
        case 0x16: case 0x18: case 0x19: case 0x1A: case 0x1B:
        case 0x1C: case 0x1D: case 0x1E: {
            SYNC(pc + 2);
            i32 cost = opSystem(c, op, hw);
            RELOAD();
            budget -= cost;
            break;
        }
        case 0x1F: {
            SYNC(pc + 2);
            i32 cost = opBitString(c, hw);
            RELOAD();
            budget -= cost;
            break;
        }
        // Bcond: the opcode holds condition bits 3-1, bit 9 of the halfword bit 0.
        case 0x20: branch(hw & 0x200 ? f.cy : f.ov); break;
        case 0x21: branch(hw & 0x200 ? f.cy | f.z : f.z); break;
        case 0x22: branch(hw & 0x200 ? 1 : f.s); break;
        case 0x23: branch(hw & 0x200 ? (f.s ^ f.ov) | f.z : f.s ^ f.ov); break;
        case 0x24: branch(hw & 0x200 ? !f.cy : !f.ov); break;
        case 0x25: branch(hw & 0x200 ? !(f.cy | f.z) : !f.z); break;
        case 0x26: branch(hw & 0x200 ? 0 : !f.s); break;
        case 0x27: branch(hw & 0x200 ? !((f.s ^ f.ov) | f.z) : !(f.s ^ f.ov)); break;
        case 0x28: r[REG2] = r[REG1] + signExtend16(memLoad16(ip + 2)); pc += 4; budget -= 1; break;
        case 0x29: r[REG2] = doAdd(f, r[REG1], static_cast<u32>(signExtend16(memLoad16(ip + 2)))); pc += 4; budget -= 1; break;
        case 0x2A:
        case 0x2B: { // JR, JAL
            u32 disp = (hw & 0x3FF) << 16 | memLoad16(ip + 2);
            if (op == 0x2B) r[31] = pc + 4;
            pc += static_cast<u32>(static_cast<i32>(disp << 6) >> 6);
            budget -= 3;
            break;
        }
        case 0x2C: r[REG2] = doLogic(f, r[REG1] | memLoad16(ip + 2)); pc += 4; budget -= 1; break;
        case 0x2D: r[REG2] = doLogic(f, r[REG1] & memLoad16(ip + 2)); pc += 4; budget -= 1; break;
        case 0x2E: r[REG2] = doLogic(f, r[REG1] ^ memLoad16(ip + 2)); pc += 4; budget -= 1; break;
        case 0x2F: r[REG2] = r[REG1] + (memLoad16(ip + 2) << 16); pc += 4; budget -= 1; break;
        case 0x30: { // LD.B
            u32 address = r[REG1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)));
            u32 value = load(address, memLoad8, busRead8, pc + 4);
            r[REG2] = static_cast<u32>(static_cast<i8>(value));
            budget -= 2;
            break;
        }
        case 0x31: { // LD.H
            u32 address = (r[REG1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)))) & ~1u;
            u32 value = load(address, memLoad16, busRead16, pc + 4);
            r[REG2] = static_cast<u32>(static_cast<i16>(value));
            budget -= 2;
            break;
        }
        case 0x33: { // LD.W
            u32 address = (r[REG1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)))) & ~3u;
            r[REG2] = load(address, memLoad32, busRead32, pc + 4);
            budget -= 2;
            break;
        }
        case 0x34: // ST.B
            store(r[REG1] + static_cast<u32>(signExtend16(memLoad16(ip + 2))), r[REG2], memStore8, busWrite8,
                  pc + 4);
            budget -= 1;
            break;
        case 0x35: // ST.H
            store((r[REG1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)))) & ~1u, r[REG2], memStore16,
                  busWrite16, pc + 4);
            budget -= 1;
            break;
        case 0x37: // ST.W
            store((r[REG1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)))) & ~3u, r[REG2], memStore32,
                  busWrite32, pc + 4);
            budget -= 1;
            break;
        case 0x32: // BiosTrap
            if ((hw & 0x3FF) == 1) {
                // Idle: stay on the trap until an event or interrupt moves the PC.
                budget = 0;
            } else {
                SYNC(pc + 2);
                i32 cost = opBiosTrap(hw);
                RELOAD();
                budget -= cost;
            }
            break;
        case 0x38:
        case 0x39:
        case 0x3B: { // IN.B, IN.H, IN.W
            u32 port = r[REG1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)));
            SYNC(pc + 4);
            u32 value = op == 0x38 ? busIn8(port) : op == 0x39 ? busIn16(port) : busIn32(port);
            RELOAD();
            r[REG2] = value;
            budget -= 3;
            break;
        }
        case 0x3C:
        case 0x3D:
        case 0x3F: { // OUT.B, OUT.H, OUT.W
            u32 port = r[REG1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)));
            u32 value = r[REG2];
            SYNC(pc + 4);
            if (op == 0x3C) busOut8(port, value);
            else if (op == 0x3D) busOut16(port, value);
            else busOut32(port, value);
            RELOAD();
            budget -= 1;
            break;
        }
        case 0x3E: {
            u32 hw2 = memLoad16(ip + 2);
            SYNC(pc + 4);
            i32 cost = opFloat(c, hw, hw2);
            RELOAD();
            budget -= cost;
            break;
        }
        default: // 0x36, 0x3A: unused, CAXI
            SYNC(pc + 4);
            freezeMachine();
            RELOAD();
            budget -= 1;
            break;
        }
    } while (!OneStep && budget > 0);
#undef SYNC
#undef REG2
#undef REG1
#undef RELOAD
    r[0] = 0;
    c.pc = pc;
    c.budget = budget;
    flagsToRecord(c, f);
}
// clang-format on

}  // namespace

void cpuStepReference() { referenceRun<true>(); }
void cpuRunReference() { referenceRun<false>(); }

void cpuExecute() {
    if (gSpeedPaths.predecoded && cpuBlocksReady()) cpuRunBlocks();
    else referenceRun<false>();
}
