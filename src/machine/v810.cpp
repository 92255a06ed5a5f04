// Processor record: init, reset, clock, interrupt entry, the PSW and fatal stops.
#include "machine/v810.h"

#include <cstring>

#include "config/config_store.h"
#include "core/host.h"
#include "core/log.h"
#include "machine/io_unit.h"
#include "machine/v810_internal.h"

V810Core gCpu;

static BiosTrapHandler gBiosTrapHandler = nullptr;

void cpuSetBiosTrapHandler(BiosTrapHandler handler) { gBiosTrapHandler = handler; }

// Called by the interpreter for every trap code except the idle one.
int cpuCallBiosTrap(u32 code) { return gBiosTrapHandler ? gBiosTrapHandler(code) : 0; }

// Fills every slot that takes an access, so a page or region no unit has claimed still has
// something to call.
static void fillDefaultHandlers(BusHandlerBlock &block) {
    block.read8 = block.read16 = block.read32 = busDefaultRead;
    block.write8 = block.write16 = block.write32 = busDefaultWrite;
    block.unused3 = block.unused7 = nullptr;
}

int cpuInit(V810Core *cpu) {
    cpu->memoryBlock = static_cast<u8 *>(hostAllocLarge(kV810BlockSize));
    if (!cpu->memoryBlock) {
        cpu->ram = cpu->rom = nullptr;
        return 0;
    }
    cpu->rom = cpu->memoryBlock + kV810RomOffset;
    cpu->ram = cpu->memoryBlock + kV810RamOffset;
    // RAM starts where ROM ends (0x1000 + 0x100000 = 0x101000), so one clear from rom covers both.
    std::memset(cpu->rom, 0, kBusRomSize + kBusRamSize);
    // The spare area is fetched from only by a runaway program; keep it defined.
    std::memset(cpu->memoryBlock + kV810SpareOffset, 0, kV810BlockSize - kV810SpareOffset);
    // The store is read without a check, so it must exist before cpuInit is called.
    cpuSetClock(cpu, gConfigStore->cpu_clock.value);
    cpuBlocksInit();  // without its memory the reference loop runs everything
    cpuMemoryWritten();
    std::memset(cpu->events, 0, sizeof cpu->events);
    cpu->head = 0;
    for (BusHandlerBlock &block : cpu->ioPages) fillDefaultHandlers(block);
    busClearQuietWrites();
    for (BusHandlerBlock &block : cpu->regions) fillDefaultHandlers(block);
    // Region 0 is set after the loop that fills the defaults, which would otherwise overwrite its
    // port mirror.
    BusHandlerBlock &mirror = cpu->regions[0];
    mirror.read8 = busPortMirrorRead8;
    mirror.read16 = busPortMirrorRead16;
    mirror.read32 = busPortMirrorRead32;
    mirror.write8 = busPortMirrorWrite8;
    mirror.write16 = busPortMirrorWrite16;
    mirror.write32 = busPortMirrorWrite32;
    return 1;
}

void cpuShutdown(V810Core *cpu) {
    cpuBlocksShutdown();
    hostFreeLarge(cpu->memoryBlock);
    cpu->memoryBlock = nullptr;
    cpu->ram = nullptr;
    cpu->rom = nullptr;
}

int cpuReset(V810Core *cpu, int kind) {
    if (kind == 0) {
        std::memset(cpu->r, 0, sizeof cpu->r);
        std::memset(cpu->sr, 0, sizeof cpu->sr);
        cpu->cy = cpu->ov = cpu->s = cpu->z = 0;
        cpu->sr[SR_PSW] = kPswId;
        cpu->interruptLevel = 0;
        cpu->r[3] = 0x200000;
        cpu->pc = 0x4000;
        // The word at the starting PC becomes an idle trap, so a processor given no program waits
        // there. The rest of RAM survives the reset.
        memStore32(cpu->ram + 0x4000, kBiosTrapIdle);
        cpuMemoryWritten();
        std::memset(cpu->events, 0, sizeof cpu->events);
        cpu->head = 0;
        // With the budget also 0, the current time (eventClock - budget) restarts at 0.
        cpu->eventClock = 0;
        cpu->stall = 0;
        cpu->budget = 0;
    }
    cpu->stopRequest = 0;
    cpu->errorCode = 0;
    return 1;
}

// Takes the first row whose limit is not below mhz, so 8 gives 10 MHz and anything above 14 gives
// 21. At 10 MHz the ratio 1/2 turns a delay of 1376 into 688 cycles. Events already queued keep
// their due times.
void cpuSetClock(V810Core *cpu, int mhz) {
    struct ClockRow {
        int upTo, mhz, numerator, denominator;
    };
    static const ClockRow table[] = {
        {7, 7, 1, 3},
        {10, 10, 1, 2},
        {14, 14, 2, 3},
        {0x7FFFFFFF, 21, 1, 1},
    };
    for (const ClockRow &row : table) {
        if (mhz <= row.upTo) {
            cpu->clock = row.mhz;
            cpu->ratioNumerator = row.numerator;
            cpu->ratioDenominator = row.denominator;
            return;
        }
    }
}

// The flags live unpacked while code runs, so the low four bits of the stored PSW may be stale and
// are rebuilt here.
u32 cpuPackPsw(V810Core *cpu) {
    u32 psw = cpu->sr[SR_PSW] & ~0xFu;
    psw |= (cpu->z ? kPswZ : 0) | (cpu->s ? kPswS : 0) | (cpu->ov ? kPswOv : 0) | (cpu->cy ? kPswCy : 0);
    cpu->sr[SR_PSW] = psw;
    return psw;
}

// Unpacks without re-checking interrupts (interrupt entry, state load).
void cpuSetPsw(V810Core *cpu, u32 psw) {
    cpu->sr[SR_PSW] = psw;
    cpu->z = psw & kPswZ ? 1 : 0;
    cpu->s = psw & kPswS ? 1 : 0;
    cpu->ov = psw & kPswOv ? 1 : 0;
    cpu->cy = psw & kPswCy ? 1 : 0;
    cpu->interruptLevel = static_cast<i32>((psw & kPswLevelMask) >> kPswLevelShift);
}

// The new PSW may enable interrupts or lower the level, hence the recheck once both are in place.
void cpuWritePsw(V810Core *cpu, u32 psw) {
    cpuSetPsw(cpu, psw);
    irqRecheck(&gIo);
}

// Level 9, for example, stores cause 0xFE90, continues at 0x7FC0 + 6 * 4 = 0x7FD8 and raises the
// accepted level to 10. A refused interrupt changes nothing.
int cpuInterrupt(V810Core *cpu, int level) {
    if (level < 0 || level > 15) return 0;
    if ((cpu->sr[SR_PSW] & kPswId) || level < cpu->interruptLevel) return 0;
    // Packed before anything changes, so EIPSW gets the current flags and the old level.
    u32 psw = cpuPackPsw(cpu);
    cpu->sr[SR_ECR] = 0xFE00u | static_cast<u32>(level) << 4;
    cpu->sr[SR_EIPC] = cpu->pc;
    cpu->sr[SR_EIPSW] = psw;
    // Capped at 15, because 16 would not fit the four-bit level field.
    int newLevel = level == 15 ? 15 : level + 1;
    cpu->interruptLevel = newLevel;
    cpu->sr[SR_PSW] = (psw & ~kPswLevelMask) | static_cast<u32>(newLevel) << kPswLevelShift | kPswId;
    cpu->pc = 0x7FC0u + static_cast<u32>(15 - level) * 4;
    return 1;
}

void cpuFatal(V810Core *cpu, u32 code) {
    logLine("error: %i |$%08x", static_cast<int>(code), code);
    cpu->errorCode = code;
    cpu->stopRequest = 1;
    // Cuts the slice short; a budget already used up is not raised again.
    if (cpu->budget > 0) cpu->budget = 1;
}

// Unlike cpuFatal, this leaves the budget alone, so the current slice is not shortened.
void cpuRequestStop(V810Core *cpu) { cpu->stopRequest = 1; }

u32 cpuErrorCode(const V810Core *cpu) { return cpu->errorCode; }
