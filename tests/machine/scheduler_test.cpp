// The event list, the run loop and the scanline clock.
#include "machine_fixture.h"
#include "video/vce.h"

namespace {

std::vector<u32> chain() {
    std::vector<u32> ids;
    for (u32 at = gCpu.head; at && ids.size() < 40; at = gCpu.events[at].next) ids.push_back(at);
    return ids;
}

// An empty list at time 0.
void clearEvents() {
    std::memset(gCpu.events, 0, sizeof gCpu.events);
    gCpu.head = 0;
    gCpu.eventClock = gCpu.budget = gCpu.stall = 0;
}

TEST_F(MachineTest, EventsStaySortedAndAreMovedNotDuplicated) {
    clearEvents();
    EXPECT_EQ(schedEvent(&gCpu, 6, 100), 1);
    EXPECT_EQ(schedEvent(&gCpu, 7, 100), 1);  // same time: after 6
    EXPECT_EQ(schedEvent(&gCpu, 8, 50), 1);   // earlier: new head
    EXPECT_EQ(chain(), (std::vector<u32>{8, 6, 7}));
    EXPECT_EQ(gCpu.eventClock, 50);
    EXPECT_EQ(gCpu.budget, 50);
    // Moving the head: the slice end follows the new head first.
    EXPECT_EQ(schedEvent(&gCpu, 8, 200), 1);
    EXPECT_EQ(chain(), (std::vector<u32>{6, 7, 8}));
    EXPECT_EQ(gCpu.eventClock, 100);
    EXPECT_EQ(gCpu.budget, 100);
    EXPECT_EQ(schedEvent(&gCpu, 7, 10), 1);
    EXPECT_EQ(chain(), (std::vector<u32>{7, 6, 8}));
    EXPECT_EQ(gCpu.budget, 10);
    for (u32 bad : {0u, 32u, 1000u}) EXPECT_EQ(schedEvent(&gCpu, bad, 5), 0);
    EXPECT_EQ(chain().size(), 3u);
}

TEST_F(MachineTest, DelaysAreScaledByTheClock) {
    struct Case {
        int setting, mhz;
        i32 scanline;
    } cases[] = {{5, 7, 458},   {7, 7, 458},   {8, 10, 688},   {10, 10, 688},
                 {12, 14, 917}, {14, 14, 917}, {15, 21, 1376}, {99, 21, 1376}};
    for (const Case &c : cases) {
        clearEvents();
        cpuSetClock(&gCpu, c.setting);
        EXPECT_EQ(gCpu.clock, c.mhz);
        schedEvent(&gCpu, EVENT_SCANLINE, kScanlineCycles);
        EXPECT_EQ(gCpu.events[EVENT_SCANLINE].due, c.scanline) << c.setting;
        int mhz = 0;
        EXPECT_EQ(machineCpuClock(&gMachine, &mhz), c.mhz == 21 ? 0 : 1);
        EXPECT_EQ(mhz, c.mhz == 21 ? 0 : c.mhz);
    }
}

TEST_F(MachineTest, ClockRebasesBeforeItGrowsLarge) {
    clearEvents();
    schedEvent(&gCpu, 6, 0x10);
    schedEvent(&gCpu, 7, 0x20000010);
    EXPECT_EQ(gCpu.eventClock, 0x10);
    schedEvent(&gCpu, 6, 0x20000008);  // the head moves past the threshold
    EXPECT_EQ(chain(), (std::vector<u32>{6, 7}));
    EXPECT_EQ(gCpu.eventClock, 8);
    EXPECT_EQ(gCpu.events[6].due, 8);
    EXPECT_EQ(gCpu.events[7].due, 0x10);
}

// Frames: 106 after line 262, 104 after the wrap; 263 scanlines apart.
TEST_F(MachineTest, RunStopsTwicePerFrameAtTheScanlineRate) {
    for (int mhz : {21, 7, 10, 14}) {
        freshMachine();
        cpuSetClock(&gCpu, mhz);
        i32 spacing = gCpu.ratioNumerator * kScanlineCycles / gCpu.ratioDenominator;
        std::vector<int> results;
        std::vector<i32> times;
        for (int i = 0; i < 6; ++i) {
            results.push_back(machineRun(&gMachine));
            times.push_back(schedNow(&gCpu));
        }
        EXPECT_EQ(results, (std::vector<int>{106, 104, 106, 104, 106, 104})) << mhz;
        // The first scanline was queued at 21 MHz before the clock changed.
        EXPECT_EQ(times[3] - times[1], static_cast<i32>(kLinesPerFrame) * spacing) << mhz;
        EXPECT_EQ(times[5] - times[3], static_cast<i32>(kLinesPerFrame) * spacing) << mhz;
        EXPECT_EQ(times[2] - times[1], 262 * spacing) << mhz;
        EXPECT_EQ(gMachine.frameCounter, 3u);
    }
}

TEST_F(MachineTest, EmptyEventListEndsTheRun) {
    clearEvents();
    EXPECT_EQ(machineRun(&gMachine), RUN_ERROR);
}

// Port 0x700 queues event 6 after 20 cycles; port 0x702 reports a fatal error.
void schedulingWrite(u32 port, u32) {
    if (port == 0x700) schedEvent(&gCpu, 6, 20);
    else cpuFatal(&gCpu, 0x2A);
}

TEST_F(MachineTest, PortWriteShortensTheRunningSlice) {
    BusHandlerBlock *page;
    ASSERT_EQ(busHandlerSlot(&gCpu, &page, 0x700, BUS_SLOT_IO_PAGE), 1);
    page->write16 = schedulingWrite;
    gCpu.r[1] = 0x700;
    load(R"(
        out.h r0, 0[r1]
    loop:
        add 1, r10
        br loop
    )");
    gCpu.pc = 0x8000;
    i32 start = schedNow(&gCpu);
    cpuExecute();
    // OUT (1 cycle, the event queued inside it at start + 20), then ADD/BR pairs of 4.
    EXPECT_EQ(gCpu.head, 6u);
    EXPECT_EQ(gCpu.eventClock, start + 20);
    EXPECT_LE(gCpu.budget, 0);
    EXPECT_EQ(gCpu.r[10], 5u);
}

TEST_F(MachineTest, OverrunShortensTheNextSlice) {
    // A 13-cycle MUL in a 1-cycle slice owes 12 cycles.
    clearEvents();
    schedEvent(&gCpu, 6, 1);
    schedEvent(&gCpu, 7, 101);
    load(R"(
        mul r1, r2
    loop:
        add 1, r10
        br loop
    )");
    gCpu.pc = 0x8000;
    EXPECT_EQ(machineRun(&gMachine), RUN_ERROR);  // list empty after event 7
    // The second slice of 100 cycles lost 12: 88 cycles of ADD/BR pairs.
    EXPECT_EQ(gCpu.r[10], 22u);
}

TEST_F(MachineTest, FatalErrorEndsTheRunWith255AndALogLine) {
    BusHandlerBlock *page;
    ASSERT_EQ(busHandlerSlot(&gCpu, &page, 0x700, BUS_SLOT_IO_PAGE), 1);
    page->write16 = schedulingWrite;
    gCpu.r[1] = 0x700;
    load(R"(
        out.h r0, 2[r1]
        mov 1, r10
        mov 2, r10
    )");
    gCpu.pc = 0x8000;
    EXPECT_EQ(machineRun(&gMachine), RUN_ERROR);
    EXPECT_EQ(gCpu.r[10], 0u);  // the slice ended right after the OUT
    EXPECT_EQ(cpuErrorCode(&gCpu), 0x2Au);
    EXPECT_TRUE(host.logged("error: 42 |$0000002a"));
    // Stop request alone does not end a run.
    cpuReset(&gCpu, 1);
    EXPECT_EQ(gCpu.errorCode, 0u);
    cpuRequestStop(&gCpu);
    gCpu.pc = 0x4000;
    EXPECT_EQ(machineRun(&gMachine), RUN_LINE262);
}

TEST_F(MachineTest, HaltedMachineKeepsRunningFrames) {
    load("div r0, r1");
    gCpu.pc = 0x8000;
    EXPECT_EQ(machineRun(&gMachine), RUN_LINE262);
    EXPECT_TRUE(halted());
    EXPECT_EQ(machineRun(&gMachine), RUN_NEW_FRAME);
    EXPECT_EQ(gCpu.pc, 0x4000u);
}

}  // namespace

namespace {

struct LineSeen {
    u32 line, encoderFrame, machineFrame, rasterLine;
};

void recordLine(void *context, u32 line) {
    static_cast<std::vector<LineSeen> *>(context)->push_back({line, gVce.frameCounter, gMachine.frameCounter,
                                                              gVce.rasterLine});
    if (line == 100) vcePortWrite16(0x304, 0x0300);  // the control word, register 0 selected
}

// A whole frame by the scanline's own steps, wherever the raster stood: the
// frame end first, then lines 0 to 262, the hook before each line's steps.
TEST_F(MachineTest, StepFrameRunsTheFrameEndThenEveryLine) {
    vcePortWrite16(0x300, VCE_CONTROL);
    vcePortWrite16(0x304, 0x0100);
    gVce.rasterLine = 100;
    u32 frame = gVce.frameCounter;
    std::vector<LineSeen> seen;
    machineStepFrame(&gMachine, recordLine, &seen);
    ASSERT_EQ(seen.size(), kLinesPerFrame);
    for (u32 line = 0; line < kLinesPerFrame; ++line) {
        EXPECT_EQ(seen[line].line, line);
        EXPECT_EQ(seen[line].rasterLine, line);
        EXPECT_EQ(seen[line].encoderFrame, frame + 1) << line;
        EXPECT_EQ(seen[line].machineFrame, frame + 1) << line;
    }
    EXPECT_EQ(gVce.rasterLine, kLinesPerFrame - 1);
    // The colour encoder's line step ran after the hook on every display line.
    EXPECT_EQ(gVce.controlSnapshot[99 - VCE_FIRST_DISPLAY_LINE], 0x0100u);
    EXPECT_EQ(gVce.controlSnapshot[100 - VCE_FIRST_DISPLAY_LINE], 0x0300u);
    machineStepFrame(&gMachine);
    EXPECT_EQ(gVce.frameCounter, frame + 2);
}

}  // namespace
