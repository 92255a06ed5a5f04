// The machine object: start-up, resets, halt, running, showing the frame,
// the pads and the queries of the emulator view. One static instance (gMachine).
//   machine.cpp        init, shut-down, reset, the fresh machine, BIOS work area, halt,
//                      frame show, queries
//   machine_links.cpp  the calls KING makes into the machine core, CD layer and settings
//   scheduler.cpp      machineRun, machineStepFrame, machineFrameEnd, machineLineStep
// The boot (boot.h), game states (game_state.h), play time (play_time.h) and
// the game database (game_db.h) work on the same record.
#pragma once
#include "core/types.h"

class Surface;

struct Machine {
    u8 sectorBuffer[4096];  // two CD sectors for the boot
    u32 skipFrames;         // set by the view before every run
    u32 frameCounter;       // the colour encoder's, copied at every frame end
    u32 playTimeMark;       // frame counter at the last play-time mark
    u32 framesShown;        // machineShowFrame and machineRedraw calls
    Surface *frameSurface;  // 1024 x 256 render target, format 10
    u32 screenshotCounter;
    u32 screenshotRescan;  // 1 after a boot or power-on
    char gameName[64];     // "fxsystem" without a disc
    u32 gameId;            // 0x30000001 for the disc-less system
    u32 tocId;
    u32 bootHeaderCrc;
    u64 playFrames;  // accumulated play time in frames (60 a second)
};

extern Machine gMachine;

constexpr u32 kMachineSystemGameId = 0x30000001;
constexpr u32 kMachineIdleAddress = 0x4000;

int machineInit(Machine *machine);  // 1, or 0 at the first failing unit
void machineShutdown(Machine *machine);
// The whole machine built again from nothing, for callers that build it more
// than once in a process (test fixtures, rigs, benchmarks): a machine still
// built is shut down, every unit record and the Machine go back to their
// power-off state (the VDC pair built anew in place), then machineInit and the
// power-on reset. 1, or 0 at the first failing unit; machineShutdown ends it.
int machineFresh(Machine *machine);
int machineReset(Machine *machine, int kind);  // kind 0 power-on, 1 warm (after a state load)
u32 machineHalt(Machine *machine);             // freezes the program; returns 0x4000

int machineRun(Machine *machine);  // MachineRunResult (scheduler.h)
void machineSetPads(Machine *machine, const u32 *padWords, int count);
void machineShowFrame(Machine *machine);
int machineRedraw(Machine *machine);
void machineUpdateWidth(Machine *machine);
int setPictureAdjust(Machine *machine, int gamma, int saturation, int contrast, int brightness);

// Queries of the emulator view; every pointer may be null.
int machineFrameInfo(Machine *machine, Surface **surface, int *width, int *height, int *scale, int *verticalScale,
                     int *verticalOffset, u32 *frameNumber);  // always 1 and 0
int machineDotWidth();
void machineScreenSize(Machine *machine, int *width, int *height);
const char *machineGameName(Machine *machine);
u32 machinePlaySeconds(Machine *machine);
int machineCpuClock(Machine *machine, int *mhz);  // 0 at 21 MHz, else 1 with the clock
void machineSetAdpcmVolume(Machine *machine, int volume);
