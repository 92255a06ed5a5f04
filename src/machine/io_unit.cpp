// IO unit: eight interrupt sources, the timer and the two serial pad ports.
#include "machine/io_unit.h"

#include "machine/bus.h"
#include "machine/game_quirks.h"
#include "machine/machine.h"
#include "machine/scheduler.h"
#include "machine/v810.h"
#include "video/vdc.h"

// Latches interrupt requests, runs the timer and paces pad transfers, all in one global record
// reached through port handlers. A request sets a pending bit first and then calls the processor
// if its source is unmasked; writes that change the mask or the priorities offer the latched
// requests again through irqRecheck. The timer keeps itself going by queuing its next event on
// each expiry. Pad words arrive through padSetInput, a status write or padLineStep moves a
// transfer forward in padStep, and reading the high half of the data ends it.
IoUnit gIo;

int ioInit(IoUnit *) {
    static const u32 pages[] = {0xC00, 0xE00, 0xF00, 0x000};
    for (u32 port : pages) {
        BusHandlerBlock *block;
        if (!busHandlerSlot(&gCpu, &block, port, BUS_SLOT_IO_PAGE)) return 0;
        block->read16 = ioPortRead;
        block->write16 = ioPortWrite;
        // Page 0 alone gets a 32-bit read handler, for fetching a whole pad word at once.
        if (port == 0x000) block->read32 = ioPortRead32;
    }
    return 1;
}

int ioReset(IoUnit *io, int kind) {
    if (kind != 0) return 1;
    io->mask = 0xFFFB;
    io->pending = 0;
    for (u32 i = 0; i < 16; ++i) io->priorities[i] = i < 8 ? 7 - i : 0;
    // The register values must agree with the loop above: 0x0977 holds 7, 6, 5, 4 in three-bit
    // fields from the bottom up, and 0x0053 holds 3, 2, 1, 0.
    io->priority0 = 0x0977;
    io->priority1 = 0x0053;
    io->timerControl = 0;
    io->timerPeriod = 0;
    io->portC80 = 0;
    io->padFlags = 0;
    for (int pad = 0; pad < 2; ++pad) {
        io->padStatus[pad] = 0;
        io->padData[pad] = 0xF0000000u;
        io->padRepeat[pad] = 0;
    }
    return 1;
}

static inline u32 sourceOf(u32 line) { return line ^ 15; }
static inline int levelOf(const IoUnit *io, u32 source) { return static_cast<int>(io->priorities[source] + 8); }

int irqRaise(IoUnit *io, u32 line) {
    if (line < 8 || line > 15) return 0;
    u32 source = sourceOf(line);
    // Latching comes before the mask test, so a masked request is kept until irqRecheck finds it
    // unmasked.
    io->pending |= 1u << source;
    if (io->mask & (1u << source)) return 0;
    cpuInterrupt(&gCpu, levelOf(io, source));
    return 1;
}

void irqClear(IoUnit *io, u32 line) {
    if (line < 8 || line > 15) return;
    io->pending &= ~(1u << sourceOf(line));
}

int irqRecheck(IoUnit *io) {
    if (!(io->pending & 0xFF)) return 0;
    // Goes by source number, not priority; a source the processor refuses does not stop the
    // search.
    for (u32 source = 0; source < 8; ++source) {
        u32 bit = 1u << source;
        if ((io->pending & bit) && !(io->mask & bit) && cpuInterrupt(&gCpu, levelOf(io, source))) break;
    }
    return 1;
}

static u32 timerInterval(const IoUnit *io) { return io->timerPeriod ? io->timerPeriod : 15; }

int timerExpire(int arg) {
    if (arg) return 0;
    IoUnit *io = &gIo;
    // A stopped timer ends the chain here, because nothing queues another event.
    if (!(io->timerControl & kTimerRun)) return 0;
    // Set even with the interrupt disabled, so a program can poll port 0xF00 instead.
    io->timerControl |= kTimerExpired;
    if (io->timerControl & kTimerEnable) irqRaise(io, IRQ_TIMER);
    if (!schedEvent(&gCpu, EVENT_TIMER, static_cast<i32>(timerInterval(io)))) return RUN_ERROR;
    return 0;
}

// Pad flags: R ready (bit pad), D delivered (bit 4 + pad), W waiting (bit 8 + pad).
static void padStep(IoUnit *io) {
    bool completed = false;
    for (u32 pad = 0; pad < 2; ++pad) {
        u32 &status = io->padStatus[pad];
        // A transfer needs both start (bit 0) and enable (bit 2).
        if ((status & 5) != 5) continue;
        u32 ready = 1u << pad, delivered = 0x10u << pad, waiting = 0x100u << pad;
        bool complete = false;
        // With the mode bit set, a pad that is not ready waits for padLineStep; a ready one trades
        // its ready flag for delivered.
        if (status & 2) {
            if (io->padFlags & ready) {
                io->padFlags = (io->padFlags & ~ready) | delivered;
                io->padRepeat[pad] = 0;
                complete = true;
            } else {
                io->padFlags |= waiting;
            }
        } else if (io->padFlags & delivered) {
            // Without the mode bit, a delivered pad completes four more times with no buttons
            // shown; the next start is dropped without completion or interrupt.
            if (io->padRepeat[pad] > 3) {
                status &= ~1u;
            } else {
                ++io->padRepeat[pad];
                complete = true;
            }
        } else if (io->padFlags & ready) {
            io->padFlags &= ~(ready | delivered);
            io->padRepeat[pad] = 0;
            complete = true;
        } else {
            io->padFlags |= waiting;
        }
        if (complete) {
            // Start gives way to complete: status 5 becomes 0xC.
            status = (status & ~1u) | 8u;
            completed = true;
        }
    }
    if (completed) {
        u32 source = sourceOf(IRQ_PADS);
        io->pending |= 1u << source;
        if (!(io->mask & (1u << source))) cpuInterrupt(&gCpu, levelOf(io, source));
    }
}

void padLineStep(IoUnit *io, u32 line) {
    if (line != 5 || !(io->padFlags & 0x300)) return;
    // Makes both pads ready and wipes the delivered and waiting flags, so the waiting transfer can
    // complete at once.
    io->padFlags = 3;
    padStep(io);
}

// Bits 2-7 move up to 6-11 and bits 8-11 drop to 2-5: 0x109 becomes 0xF0000085.
u32 padConvert(u32 padWord) { return (padWord & 3) | (padWord & 0xFC) << 4 | (padWord & 0xF00) >> 6 | 0xF0000000u; }

void padSetInput(IoUnit *io, const u32 *padWords, int count) {
    for (int pad = 0; pad < count && pad < 2; ++pad) io->padData[pad] = padConvert(padWords[pad]);
}

// Reading the high half ends a transfer; line 11 stays up while the other pad still has its bit 3.
static void padTaken(IoUnit *io, u32 pad) {
    io->padStatus[pad] &= ~8u;
    if (!(io->padStatus[pad ^ 1] & 8)) irqClear(io, IRQ_PADS);
}

u32 ioPortRead(u32 port) {
    IoUnit *io = &gIo;
    switch (port) {
    case 0x000:
    case 0x080: return io->padStatus[port >> 7];
    case 0x040:
    case 0x0C0: {
        u32 pad = port >> 7;
        return io->padRepeat[pad] ? 0 : io->padData[pad] & 0xFFFF;
    }
    case 0x042:
    case 0x0C2: {
        u32 pad = port >> 7;
        u32 value = io->padRepeat[pad] ? 0xF000 : io->padData[pad] >> 16;
        padTaken(io, pad);
        return value;
    }
    case 0xC00: return gVdcPair->a.registerIndex;
    case 0xC40: return gVdcPair->b.registerIndex;
    case 0xE40: return io->mask;
    case 0xE80: return io->priority0;
    case 0xEC0: return io->priority1;
    case 0xF00: {
        u32 value = io->timerControl;
        // Reading acknowledges the timer: the caller gets the old expired bit, then the bit and
        // the pending request are cleared.
        irqClear(io, IRQ_TIMER);
        io->timerControl &= ~kTimerExpired;
        return value;
    }
    default: return 0;
    }
}

u32 ioPortRead32(u32 port) {
    IoUnit *io = &gIo;
    if (port != 0x040 && port != 0x0C0) return 0;
    u32 pad = port >> 7;
    bool noButtons = io->padRepeat[pad] && !gGameQuirks.padWordThroughRepeats;
    u32 value = noButtons ? 0xF0000000u : io->padData[pad];
    padTaken(io, pad);
    return value;
}

static void writePriorities(IoUnit *io, u16 &reg, u32 value, u32 firstSource) {
    if (value == reg) return;
    reg = static_cast<u16>(value);
    for (u32 i = 0; i < 4; ++i) io->priorities[firstSource + i] = (value >> (3 * i)) & 7;
    irqRecheck(io);
}

void ioPortWrite(u32 port, u32 value) {
    IoUnit *io = &gIo;
    value &= 0xFFFF;
    switch (port) {
    case 0x000:
    case 0x080: {
        u32 &status = io->padStatus[port >> 7];
        // A write reaches just the low three bits; the complete bit stays until the data is read.
        status = (status & ~7u) | (value & 7);
        padStep(io);
        break;
    }
    case 0xC80: io->portC80 = value; break;
    case 0xE40:
        if (value != io->mask) {
            io->mask = value;
            irqRecheck(io);
        }
        break;
    case 0xE80: writePriorities(io, io->priority0, value, 0); break;
    case 0xEC0: writePriorities(io, io->priority1, value, 4); break;
    case 0xF00: {
        u32 old = io->timerControl;
        io->timerControl = value;
        // Only a change of the run bit acts, so writing run again does not restart the current
        // interval.
        if ((old ^ value) & kTimerRun) {
            if (value & kTimerRun) schedEvent(&gCpu, EVENT_TIMER, static_cast<i32>(timerInterval(io)));
            else irqClear(io, IRQ_TIMER);
        }
        if (((old ^ value) & kTimerExpired) && !(value & kTimerExpired)) irqClear(io, IRQ_TIMER);
        break;
    }
    case 0xF80: io->timerPeriod = value * 15; break;
    default: break;
    }
}
