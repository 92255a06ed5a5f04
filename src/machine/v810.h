// The V810 processor: one global record (gCpu) with free functions that take it.
//   v810.cpp         init, reset, clock, interrupts, fatal, stop, the PSW
//   v810_execute.cpp the interpreter loop (cpuExecute) and every opcode
//   v810_state.cpp   the "CPU" state chunk
// The bus (bus.h) and the scheduler (scheduler.h) work on the same record.
#pragma once
#include "core/types.h"
#include "machine/bus.h"

class ChunkFile;

// Layout of the one memory block: 4 KB unused, 1 MB ROM, 2 MB RAM, 4 KB spare.
constexpr u32 kV810BlockSize = 0x302000;
constexpr u32 kV810RomOffset = 0x1000;
constexpr u32 kV810RamOffset = 0x101000;
constexpr u32 kV810SpareOffset = 0x301000;

// System register numbers.
enum V810SystemRegister : u32 {
    SR_EIPC = 0,
    SR_EIPSW = 1,
    SR_FEPC = 2,
    SR_FEPSW = 3,
    SR_ECR = 4,
    SR_PSW = 5,
    SR_PIR = 6,
    SR_TKCW = 7,
    SR_CHCW = 24,
    SR_ADTRE = 25,
};

// PSW bits beyond the four flags (Z 0, S 1, OV 2, CY 3).
constexpr u32 kPswZ = 1u << 0;
constexpr u32 kPswS = 1u << 1;
constexpr u32 kPswOv = 1u << 2;
constexpr u32 kPswCy = 1u << 3;
constexpr u32 kPswId = 1u << 12;    // interrupts disabled
constexpr u32 kPswLevelShift = 16;  // I field, bits 16-19
constexpr u32 kPswLevelMask = 0xFu << 16;

// The BIOS call: halfword 0xC800 | code (primary opcode 0x32).
constexpr u32 kBiosTrapOpcode = 0x32;
constexpr u32 kBiosTrapIdle = 0xC801;  // code 1: wait for the next event or interrupt

// One node of the event list (scheduler.h), indexed by EventId.
struct V810Event {
    u32 next;   // id of the next queued event, 0 at the end
    u32 flags;  // bit 0: queued
    i32 due;    // due time in processor cycles
};
constexpr u32 kEventQueued = 1;
constexpr u32 kV810EventCount = 32;

struct V810Core {
    u8 *memoryBlock;  // kV810BlockSize bytes from hostAllocLarge
    u8 *ram;          // memoryBlock + kV810RamOffset
    u8 *rom;          // memoryBlock + kV810RomOffset; rom + ((address + 0x100000) mod 2^32) below 0x300000 reaches both
    i32 eventClock;   // due time of the head event: the end of the current slice
    i32 stall;        // cycles owed from an overrun slice
    i32 budget;       // cycles left in the current slice; now = eventClock - budget
    u8 cy, ov, s, z;  // the condition flags, unpacked, each 0 or 1
    u32 pc;
    u32 r[32];                             // r0 reads 0
    u32 sr[32];                            // system registers; the PSW's flag bits are packed only on demand
    i32 clock;                             // MHz: 7, 10, 14 or 21
    i32 ratioNumerator, ratioDenominator;  // applied to every event delay
    i32 interruptLevel;                    // lowest level accepted; equals PSW bits 16-19
    V810Event events[kV810EventCount];
    u32 head;  // first queued event, 0 for none
    BusHandlerBlock ioPages[16];
    BusHandlerBlock regions[32];
    u8 backupMemory[kBusBackupMemorySize];  // internal backup memory
    u32 stopRequest;                        // set by cpuFatal and cpuRequestStop
    u32 errorCode;                          // code given to cpuFatal, 0 when none
};

// The processor (zero-initialised: its three pointers start null).
extern V810Core gCpu;

// The BIOS call handler for every trap code except 1, called with the PC already
// past the trap: returns 1 handled, 0 refused (the machine then halts). The BIOS
// installs its biosTrap here at init; without one every such trap halts.
using BiosTrapHandler = int (*)(u32 code);
void cpuSetBiosTrapHandler(BiosTrapHandler handler);

int cpuInit(V810Core *cpu);  // 1, or 0 when the block cannot be allocated
void cpuShutdown(V810Core *cpu);
int cpuReset(V810Core *cpu, int kind);       // kind 0 power-on; others clear the stop request and error code
void cpuSetClock(V810Core *cpu, int mhz);    // 7, 10, 14 or 21 MHz by the clock table
void cpuExecute();                           // runs gCpu until its budget is used up (at least one instruction)
int cpuInterrupt(V810Core *cpu, int level);  // 1 entered, 0 refused
void cpuFatal(V810Core *cpu, u32 code);      // logs, ends the run with 255
void cpuRequestStop(V810Core *cpu);
u32 cpuErrorCode(const V810Core *cpu);
u32 cpuPackPsw(V810Core *cpu);             // brings PSW bits 3..0 up to date and returns the PSW
void cpuWritePsw(V810Core *cpu, u32 psw);  // unpacks the flags and the level, then re-checks interrupts

// The "CPU" state chunk (version 0x100).
struct StateUnit;
extern const StateUnit kCpuState;  // the "CPU" chunk of gCpu
int cpuSaveState(V810Core *cpu, ChunkFile *file);
int cpuLoadState(V810Core *cpu, ChunkFile *file, const char *tag, u32 version, u32 flags);
