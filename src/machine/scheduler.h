// Timed events and the run loop. Time is counted in processor cycles at the
// current clock; every delay is given in 21 MHz cycles and scaled by the
// clock ratio. The list lives in gCpu (V810Core::events, head).
//   scheduler.cpp  schedEvent, machineRun, the event handlers,
//                  scanlineEvent, machineStepFrame, machineFrameEnd, machineLineStep
#pragma once
#include "core/types.h"

struct V810Core;
struct Machine;

enum EventId : u32 {
    EVENT_SCANLINE = 3,
    EVENT_PAD_IRQ = 4,
    EVENT_TIMER = 5,
    EVENT_SCSI_DATA_IN_REQ = 9,
    EVENT_SCSI_STATUS_REQ = 10,
};

// Cycles of the full 21 MHz clock between two scanlines; 263 lines a frame.
constexpr i32 kScanlineCycles = 1376;
constexpr u32 kLinesPerFrame = 263;

enum MachineRunResult : int {
    RUN_GO_ON = 0,        // never returned by machineRun
    RUN_NEW_FRAME = 104,  // after the frame-end step and line 0
    RUN_LINE262 = 106,    // after line 262 has been stepped
    RUN_ERROR = 255,      // cpuFatal, or the event list ran empty
};

// Queues event id (1..31) at now + delay * ratio; a queued event is moved.
// 1, or 0 for an id outside 1..31. Safe to call from port and event handlers.
int schedEvent(V810Core *cpu, u32 id, i32 delay);

// Current time in processor cycles (event clock - budget).
i32 schedNow(const V810Core *cpu);

// One call of the emulator view: slices and events until a stop point.
int machineRun(Machine *machine);

// Event handlers: called with 0, return 0 to go on or a MachineRunResult;
// with a non-zero argument they do nothing and return 0.
int scanlineEvent(int arg);
int padIrqEvent(int arg);

// One whole frame by the scanline's own steps, without the processor, for
// rigs and benchmarks that drive the units through their ports: the raster
// is put on line 262, so the frame end comes first, then lines 0 to 262.
// beforeLine (may be null) runs after the frame end and before each line step.
using MachineLineHook = void (*)(void *context, u32 line);
void machineStepFrame(Machine *machine, MachineLineHook beforeLine = nullptr, void *context = nullptr);

// Per-frame and per-line fan-out to the units, from the scanline's steps only.
void machineFrameEnd(Machine *machine, u32 frame);
void machineLineStep(Machine *machine, u32 line);
