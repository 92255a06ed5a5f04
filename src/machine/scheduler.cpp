// Timed events in one sorted list threaded through the event nodes of gCpu,
// the run loop that slices the processor between them, and the scanline step.
#include "machine/scheduler.h"

#include "king/king.h"
#include "machine/io_unit.h"
#include "machine/machine.h"
#include "machine/v810.h"
#include "sound/sound.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"

constexpr i32 kRebaseThreshold = 0x20000000;

// eventClock is the time at which the slice ends and budget the cycles left in it: 1000 with 300
// left means now is 700.
i32 schedNow(const V810Core *cpu) { return cpu->eventClock - cpu->budget; }

// Takes a queued event out of the list; the caller fixes the slice end.
static void unlinkEvent(V810Core *cpu, u32 id) {
    // Id 0 marks the end of the list, so node 0 can never be queued.
    V810Event *events = cpu->events;
    if (cpu->head == id) {
        cpu->head = events[id].next;
    } else {
        for (u32 at = cpu->head; at; at = events[at].next) {
            if (events[at].next == id) {
                events[at].next = events[id].next;
                break;
            }
        }
    }
    events[id].next = 0;
    events[id].flags &= ~kEventQueued;
}

// The slice now ends at the new head's due time.
static void followHead(V810Core *cpu) {
    // Clock and budget move by the same amount, so schedNow does not change.
    if (!cpu->head) return;
    i32 due = cpu->events[cpu->head].due;
    cpu->budget += due - cpu->eventClock;
    cpu->eventClock = due;
}

int schedEvent(V810Core *cpu, u32 id, i32 delay) {
    // Multiplied in 64 bits, since clock ratio times delay can pass 32.
    i32 scaled = static_cast<i32>(static_cast<i64>(cpu->ratioNumerator) * delay / cpu->ratioDenominator);
    if (id == 0 || id >= kV810EventCount) return 0;
    // Cycles run past the slice end become stall, which machineRun takes off a later slice. The
    // new delay then counts from the slice end.
    if (cpu->budget < 0) {
        cpu->stall -= cpu->budget;
        cpu->budget = 0;
    }
    i32 due = schedNow(cpu) + scaled;
    V810Event *events = cpu->events;
    // An event is in the list once at most; queueing it again moves it.
    if (events[id].flags & kEventQueued) {
        bool wasHead = cpu->head == id;
        unlinkEvent(cpu, id);
        if (wasHead) followHead(cpu);
    }
    // Only an earlier time goes in front. Events due at the same time fire in the order they were
    // queued, which the <= in the walk below keeps.
    if (!cpu->head || due < events[cpu->head].due) {
        events[id].next = cpu->head;
        cpu->head = id;
        cpu->eventClock = due;
        cpu->budget = scaled;
    } else {
        u32 after = cpu->head;
        while (events[after].next && events[events[after].next].due <= due) after = events[after].next;
        events[id].next = events[after].next;
        events[after].next = id;
    }
    events[id].due = due;
    events[id].flags |= kEventQueued;
    // Clock and due times drop together before they can overflow an i32; the distances between
    // them stay the same.
    if (cpu->eventClock >= kRebaseThreshold) {
        cpu->eventClock -= kRebaseThreshold;
        for (u32 at = cpu->head; at; at = events[at].next) events[at].due -= kRebaseThreshold;
    }
    return 1;
}

using EventHandler = int (*)(int arg);

static int noEvent(int) { return 0; }

// KING's SCSI bus signals its request phases itself.
static int scsiDataInEvent(int arg) { return arg ? 0 : scsiDataInReqEvent(); }
static int scsiStatusEvent(int arg) { return arg ? 0 : scsiStatusReqEvent(); }

// Indexed by event id, so an entry's place matters: scanlineEvent is 3, padIrqEvent 4, timerExpire
// 5 and the SCSI pair 9 and 10.
static const EventHandler kEventHandlers[kV810EventCount] = {
    noEvent, noEvent,         noEvent,         scanlineEvent, padIrqEvent, timerExpire, noEvent, noEvent,
    noEvent, scsiDataInEvent, scsiStatusEvent, noEvent,       noEvent,     noEvent,     noEvent, noEvent,
    noEvent, noEvent,         noEvent,         noEvent,       noEvent,     noEvent,     noEvent, noEvent,
    noEvent, noEvent,         noEvent,         noEvent,       noEvent,     noEvent,     noEvent, noEvent,
};

int machineRun(Machine *) {
    V810Core *cpu = &gCpu;
    for (;;) {
        // Owed cycles are paid before the program runs: a budget of 500 with a stall of 20 runs
        // 480, while 300 with a stall of 500 runs none and still owes 200.
        if (cpu->stall > 0) {
            if (cpu->budget > cpu->stall) {
                cpu->budget -= cpu->stall;
                cpu->stall = 0;
            } else {
                cpu->stall -= cpu->budget;
                cpu->budget = 0;
            }
        }
        cpuExecute();
        if (cpu->budget < 0) {
            cpu->stall -= cpu->budget;
            cpu->budget = 0;
        }
        do {
            u32 id = cpu->head;
            if (!id) return RUN_ERROR;
            // Unlinked before its handler runs, so the handler can queue the same event again.
            // After followHead the time is still the fired event's due time, and a new delay
            // counts from there without drift.
            unlinkEvent(cpu, id);
            followHead(cpu);
            int result = kEventHandlers[id](0);
            if (!cpu->head) return RUN_ERROR;
            // Other events due now stay queued; the list lives in gCpu, so the next call goes on
            // from here.
            if (result) return result;
        } while (cpu->budget <= 0);
        if (cpu->stopRequest && cpu->errorCode) return RUN_ERROR;
    }
}

// The scanline's work once the event is queued again: KING's transfer step,
// the raster line moved on (the frame end after line 262), then the line step,
// with beforeLine (may be null) in between.
static int nextLine(Machine *machine, MachineLineHook beforeLine, void *context) {
    kingTransferStep(gKing);
    Vce *vce = &gVce;
    u32 line = vce->rasterLine + 1;
    int result = RUN_GO_ON;
    if (line < kLinesPerFrame - 1) {
        vce->rasterLine = line;
    } else if (line == kLinesPerFrame - 1) {
        vce->rasterLine = line;
        result = RUN_LINE262;
    } else {
        ++vce->frameCounter;
        vce->rasterLine = 0;
        machineFrameEnd(machine, vce->frameCounter);
        result = RUN_NEW_FRAME;
    }
    if (beforeLine) beforeLine(context, vce->rasterLine);
    machineLineStep(machine, vce->rasterLine);
    return result;
}

int scanlineEvent(int arg) {
    if (arg) return 0;
    // Queued first, so the next line is due exactly kScanlineCycles after this one.
    if (!schedEvent(&gCpu, EVENT_SCANLINE, kScanlineCycles)) return RUN_ERROR;
    return nextLine(&gMachine, nullptr, nullptr);
}

void machineStepFrame(Machine *machine, MachineLineHook beforeLine, void *context) {
    gVce.rasterLine = kLinesPerFrame - 1;
    while (nextLine(machine, beforeLine, context) != RUN_LINE262) {
    }
}

int padIrqEvent(int arg) {
    if (arg) return 0;
    irqRaise(&gIo, IRQ_PADS);
    return 0;
}

void machineFrameEnd(Machine *machine, u32 frame) {
    // playTimeMark measures play time from this copy.
    machine->frameCounter = frame;
    // The IO unit and the processor have no frame step.
    vceFrameStart(&gVce, frame);
    vdcFrameStart(gVdcPair.get());
    mjpegFrameStart(gMjpegUnit);
    kingFrameEnd(gKing, frame);
    adpcmUnitFrameEnd(frame, machine->skipFrames);
}

void machineLineStep(Machine *, u32 line) {
    padLineStep(&gIo, line);
    vdcLineStep(gVdcPair.get(), line);
    kingLineStep(gKing, line);
    vceLineStep(&gVce, line);
}
