// The interpreter loop. The common opcodes stay inside the loop with PC and
// budget in locals; whenever a handler may run (bus, ports, BIOS, interrupts)
// the record gets the next PC and the budget first and the loop continues from
// the record afterwards, so an interrupt or event raised there takes effect
// before the next instruction.
#include <cmath>
#include <cstring>

#include "machine/io_unit.h"
#include "machine/machine.h"
#include "machine/v810.h"

int cpuCallBiosTrap(u32 code);
void cpuSetPsw(V810Core *cpu, u32 psw);

namespace {

inline i32 signExtend16(u32 v) { return static_cast<i16>(static_cast<u16>(v)); }
inline u32 signExtend5(u32 v) { return static_cast<u32>(static_cast<i32>(v << 27) >> 27); }

inline void setZS(V810Core &c, u32 v) {
    c.z = v == 0;
    c.s = static_cast<u8>(v >> 31);
}

inline u32 doAdd(V810Core &c, u32 a, u32 b) {
    u32 r = a + b;
    c.cy = r < a;
    c.ov = static_cast<u8>((~(a ^ b) & (a ^ r)) >> 31);
    setZS(c, r);
    return r;
}

// a - b with the borrow in CY.
inline u32 doSub(V810Core &c, u32 a, u32 b) {
    u32 r = a - b;
    c.cy = a < b;
    c.ov = static_cast<u8>(((a ^ b) & (a ^ r)) >> 31);
    setZS(c, r);
    return r;
}

inline u32 doLogic(V810Core &c, u32 r) {
    c.ov = 0;
    setZS(c, r);
    return r;
}

inline u32 doShl(V810Core &c, u32 v, u32 n) {
    n &= 31;
    c.cy = n ? static_cast<u8>((v >> (32 - n)) & 1) : 0;
    return doLogic(c, v << n);
}

inline u32 doShr(V810Core &c, u32 v, u32 n) {
    n &= 31;
    c.cy = n ? static_cast<u8>((v >> (n - 1)) & 1) : 0;
    return doLogic(c, v >> n);
}

inline u32 doSar(V810Core &c, u32 v, u32 n) {
    n &= 31;
    c.cy = n ? static_cast<u8>((v >> (n - 1)) & 1) : 0;
    return doLogic(c, static_cast<u32>(static_cast<i32>(v) >> n));
}

// Conditions 0-7; 8-15 are their negations.
inline bool condition(const V810Core &c, u32 cc) {
    bool base;
    switch (cc & 7) {
    case 0: base = c.ov; break;
    case 1: base = c.cy; break;
    case 2: base = c.z; break;
    case 3: base = c.cy | c.z; break;
    case 4: base = c.s; break;
    case 5: base = true; break;
    case 6: base = c.s ^ c.ov; break;
    default: base = (c.s ^ c.ov) | c.z; break;
    }
    return base ^ ((cc >> 3) & 1);
}

inline void setReg(V810Core &c, u32 n, u32 v) {
    if (n) c.r[n] = v;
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
u32 floatToInt(float f, bool truncate) {
    if (f != f) return 0x80000000u;
    double d = truncate ? std::trunc(static_cast<double>(f)) : std::nearbyint(static_cast<double>(f));
    if (d >= 2147483648.0 || d < -2147483648.0) return 0x80000000u;
    return static_cast<u32>(static_cast<i32>(d));
}

void halt() { machineHalt(&gMachine); }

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
        halt();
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
    case 0x19: // RETI
        c.pc = c.sr[SrEipc];
        cpuSetPsw(&c, c.sr[SrEipsw]);
        irqRecheck(&gIo);
        return 10;
    case 0x1C: // LDSR
        if (reg1 == SrEcr || reg1 == SrPir || reg1 == SrTkcw) {
            halt();
        } else if (reg1 == SrPsw) {
            cpuWritePsw(&c, c.r[reg2]);
        } else {
            c.sr[reg1] = c.r[reg2];
        }
        return 1;
    case 0x1D: // STSR
        if (reg1 == SrPsw) cpuPackPsw(&c);
        setReg(c, reg2, c.sr[reg1]);
        return 1;
    default: // CLI, TRAP, HALT, the unused slots, SEI, CAXI
        halt();
        return 1;
    }
}

[[gnu::noinline]] i32 opBiosTrap(u32 hw) {
    if (!cpuCallBiosTrap(hw & 0x3FF)) halt();
    return 1;
}

// Only MOVBSU is executed; it copies whole bytes, so unaligned bit offsets
// or counts only raise the stop request.
[[gnu::noinline]] i32 opBitString(V810Core &c, u32 hw) {
    u32 sub = hw & 31;
    if (sub != 11) {
        halt();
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
    case 0: // CMPF.S
        c.cy = c.ov = 0;
        c.z = a == b;
        c.s = a < b;
        return 9;
    case 2: { // CVT.WS
        float f = static_cast<float>(static_cast<i32>(c.r[reg1]));
        u32 bits = asBits(f);
        c.ov = 0;
        c.z = f == 0.0f;
        c.s = f < 0.0f;
        setReg(c, reg2, bits);
        return 11;
    }
    case 3:
    case 11: { // CVT.SW, TRNC.SW
        u32 v = floatToInt(b, sub == 11);
        c.ov = 0;
        setZS(c, v);
        setReg(c, reg2, v);
        return 12;
    }
    case 4: result = a + b; cost = 19; break;
    case 5: result = a - b; cost = 21; break;
    case 6: result = a * b; cost = 20; break;
    case 7: result = a / b; cost = 45; break;
    default:
        halt();
        return 1;
    }
    c.cy = c.ov = 0;
    c.z = result == 0.0f;
    c.s = result < 0.0f;
    setReg(c, reg2, asBits(result));
    return cost;
}

} // namespace

void cpuExecute() {
    V810Core &c = gCpu;
    u8 *const index0 = c.rom; // rom + address + 0x100000 reaches ROM and RAM
    u8 *const ram = c.ram;
    u32 *const r = c.r;
    u32 pc = c.pc;
    i32 budget = c.budget;

// Hand the record the next PC and budget before a handler may run, and take
// them back after it.
#define SYNC(next)        \
    do {                  \
        c.pc = (next);    \
        c.budget = budget; \
    } while (0)
#define RELOAD()          \
    do {                  \
        pc = c.pc;        \
        budget = c.budget; \
    } while (0)

    do {
        r[0] = 0;
        u32 fetch = pc + 0x100000;
        if (fetch >= 0x300000) [[unlikely]] {
            // No program runs outside RAM and ROM.
            SYNC(pc);
            halt();
            RELOAD();
            budget -= 1;
            continue;
        }
        const u8 *ip = index0 + fetch;
        u32 hw = memLoad16(ip);
        u32 op = hw >> 10;
        u32 reg2 = (hw >> 5) & 31;
        u32 reg1 = hw & 31;
        switch (op) {
        case 0x00: r[reg2] = r[reg1]; pc += 2; budget -= 1; break;
        case 0x01: r[reg2] = doAdd(c, r[reg2], r[reg1]); pc += 2; budget -= 1; break;
        case 0x02: r[reg2] = doSub(c, r[reg2], r[reg1]); pc += 2; budget -= 1; break;
        case 0x03: doSub(c, r[reg2], r[reg1]); pc += 2; budget -= 1; break;
        case 0x04: r[reg2] = doShl(c, r[reg2], r[reg1]); pc += 2; budget -= 1; break;
        case 0x05: r[reg2] = doShr(c, r[reg2], r[reg1]); pc += 2; budget -= 1; break;
        case 0x06: pc = r[reg1]; budget -= 3; break;
        case 0x07: r[reg2] = doSar(c, r[reg2], r[reg1]); pc += 2; budget -= 1; break;
        case 0x08: { // MUL
            i64 p = static_cast<i64>(static_cast<i32>(r[reg2])) * static_cast<i32>(r[reg1]);
            u32 low = static_cast<u32>(p);
            c.ov = p != static_cast<i64>(static_cast<i32>(low));
            setZS(c, low);
            r[30] = static_cast<u32>(static_cast<u64>(p) >> 32);
            r[reg2] = low;
            pc += 2;
            budget -= 13;
            break;
        }
        case 0x0A: { // MULU
            u64 p = static_cast<u64>(r[reg2]) * r[reg1];
            u32 low = static_cast<u32>(p);
            c.ov = (p >> 32) != 0;
            setZS(c, low);
            r[30] = static_cast<u32>(p >> 32);
            r[reg2] = low;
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
        case 0x0C: r[reg2] = doLogic(c, r[reg2] | r[reg1]); pc += 2; budget -= 1; break;
        case 0x0D: r[reg2] = doLogic(c, r[reg2] & r[reg1]); pc += 2; budget -= 1; break;
        case 0x0E: r[reg2] = doLogic(c, r[reg2] ^ r[reg1]); pc += 2; budget -= 1; break;
        case 0x0F: r[reg2] = doLogic(c, ~r[reg1]); pc += 2; budget -= 1; break;
        case 0x10: r[reg2] = signExtend5(reg1); pc += 2; budget -= 1; break;
        case 0x11: r[reg2] = doAdd(c, r[reg2], signExtend5(reg1)); pc += 2; budget -= 1; break;
        case 0x12: r[reg2] = condition(c, reg1 & 15); pc += 2; budget -= 1; break; // SETF
        case 0x13: doSub(c, r[reg2], signExtend5(reg1)); pc += 2; budget -= 1; break;
        case 0x14: r[reg2] = doShl(c, r[reg2], reg1); pc += 2; budget -= 1; break;
        case 0x15: r[reg2] = doShr(c, r[reg2], reg1); pc += 2; budget -= 1; break;
        case 0x17: r[reg2] = doSar(c, r[reg2], reg1); pc += 2; budget -= 1; break;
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
        case 0x20: case 0x21: case 0x22: case 0x23:
        case 0x24: case 0x25: case 0x26: case 0x27: // Bcond
            if (condition(c, (hw >> 9) & 15)) {
                pc += static_cast<u32>(static_cast<i32>(hw << 23) >> 23);
                budget -= 3;
            } else {
                pc += 2;
                budget -= 1;
            }
            break;
        case 0x28: r[reg2] = r[reg1] + signExtend16(memLoad16(ip + 2)); pc += 4; budget -= 1; break;
        case 0x29: r[reg2] = doAdd(c, r[reg1], static_cast<u32>(signExtend16(memLoad16(ip + 2)))); pc += 4; budget -= 1; break;
        case 0x2A:
        case 0x2B: { // JR, JAL
            u32 disp = (hw & 0x3FF) << 16 | memLoad16(ip + 2);
            if (op == 0x2B) r[31] = pc + 4;
            pc += static_cast<u32>(static_cast<i32>(disp << 6) >> 6);
            budget -= 3;
            break;
        }
        case 0x2C: r[reg2] = doLogic(c, r[reg1] | memLoad16(ip + 2)); pc += 4; budget -= 1; break;
        case 0x2D: r[reg2] = doLogic(c, r[reg1] & memLoad16(ip + 2)); pc += 4; budget -= 1; break;
        case 0x2E: r[reg2] = doLogic(c, r[reg1] ^ memLoad16(ip + 2)); pc += 4; budget -= 1; break;
        case 0x2F: r[reg2] = r[reg1] + (memLoad16(ip + 2) << 16); pc += 4; budget -= 1; break;
        case 0x30:
        case 0x31:
        case 0x33: { // LD.B, LD.H, LD.W
            u32 address = r[reg1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)));
            u32 next = pc + 4;
            u32 value;
            if (op == 0x31) address &= ~1u;
            else if (op == 0x33) address &= ~3u;
            u32 at = address + 0x100000;
            if (at < 0x300000) [[likely]] {
                const u8 *p = index0 + at;
                value = op == 0x30   ? static_cast<u32>(static_cast<i8>(*p))
                        : op == 0x31 ? static_cast<u32>(static_cast<i16>(memLoad16(p)))
                                     : memLoad32(p);
            } else {
                SYNC(next);
                value = op == 0x30   ? static_cast<u32>(static_cast<i8>(busRead8(address)))
                        : op == 0x31 ? static_cast<u32>(static_cast<i16>(busRead16(address)))
                                     : busRead32(address);
                RELOAD();
                next = pc;
            }
            r[reg2] = value;
            pc = next;
            budget -= 2;
            break;
        }
        case 0x34:
        case 0x35:
        case 0x37: { // ST.B, ST.H, ST.W
            u32 address = r[reg1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)));
            u32 value = r[reg2];
            if (op == 0x35) address &= ~1u;
            else if (op == 0x37) address &= ~3u;
            if (address < BusRamSize) [[likely]] {
                u8 *p = ram + address;
                if (op == 0x34) *p = static_cast<u8>(value);
                else if (op == 0x35) memStore16(p, value);
                else memStore32(p, value);
                pc += 4;
            } else {
                SYNC(pc + 4);
                if (op == 0x34) busWrite8(address, value);
                else if (op == 0x35) busWrite16(address, value);
                else busWrite32(address, value);
                RELOAD();
            }
            budget -= 1;
            break;
        }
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
            u32 port = r[reg1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)));
            SYNC(pc + 4);
            u32 value = op == 0x38 ? busIn8(port) : op == 0x39 ? busIn16(port) : busIn32(port);
            RELOAD();
            r[reg2] = value;
            budget -= 3;
            break;
        }
        case 0x3C:
        case 0x3D:
        case 0x3F: { // OUT.B, OUT.H, OUT.W
            u32 port = r[reg1] + static_cast<u32>(signExtend16(memLoad16(ip + 2)));
            u32 value = r[reg2];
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
            halt();
            RELOAD();
            budget -= 1;
            break;
        }
    } while (budget > 0);
#undef SYNC
#undef RELOAD
    r[0] = 0;
    c.pc = pc;
    c.budget = budget;
}
