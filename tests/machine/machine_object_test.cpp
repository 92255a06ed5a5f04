// The machine object: resets, the BIOS work area, the halt and the queries.
#include "king/king.h"
#include "king/king_links.h"
#include "machine_fixture.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"

namespace {

TEST_F(MachineTest, PowerOnResetLaysOutTheWorkArea) {
    EXPECT_STREQ(machineGameName(&gMachine), "fxsystem");
    EXPECT_EQ(gMachine.gameId, 0x30000001u);
    EXPECT_EQ(gMachine.bootHeaderCrc, 0u);
    EXPECT_EQ(gMachine.tocId, 0u);
    EXPECT_EQ(busRead32(0xFFF0001C), 0x00030002u);
    const u32 fonts[] = {0xFFF95950, 0xFFFCD894, 0xFFFED0D4, 0xFFFEE0D4, 0xFFFEECD4, 0xFFFEF4D4};
    for (u32 i = 0; i < 6; ++i) EXPECT_EQ(ramRead32(0x7F20 + 4 * i), fonts[i]);
    EXPECT_EQ(ramRead32(0x7F5C), 0x001FFFFFu);
    // One four-byte slot for each of the sixteen interrupt levels; 0x7FE4, slot 9 and so level 6,
    // holds a different word from the rest.
    for (u32 a = 0x7FC0; a <= 0x7FFC; a += 4) EXPECT_EQ(ramRead32(a), a == 0x7FE4 ? 0x181Fu : 0x6800u) << std::hex << a;
    // Processor: interrupts off, stack at the top of RAM, the idle trap first.
    EXPECT_EQ(gCpu.sr[SR_PSW], kPswId);
    EXPECT_EQ(gCpu.r[3], 0x200000u);
    EXPECT_EQ(gCpu.pc, 0x4000u);
    EXPECT_EQ(gIo.mask, 0xFFFBu);
    EXPECT_TRUE(gCpu.events[EVENT_SCANLINE].flags & kEventQueued);
}

TEST_F(MachineTest, WarmResetKeepsTheProgramAndClearsOnlyTheStop) {
    // The values set here differ from the power-on ones, so a reset that went too far would show.
    gCpu.r[7] = 77;
    gCpu.pc = 0x9000;
    gCpu.ram[0x20000] = 0x5A;
    ramWrite32(0x7FC0, 0x12345678);
    gMachine.gameId = 0xABCD;
    std::strcpy(gMachine.gameName, "game");
    gIo.mask = 0x12;
    cpuFatal(&gCpu, 3);
    ASSERT_EQ(machineReset(&gMachine, 1), 1);
    EXPECT_EQ(gCpu.r[7], 77u);
    EXPECT_EQ(gCpu.pc, 0x9000u);
    EXPECT_EQ(gCpu.ram[0x20000], 0x5A);
    EXPECT_EQ(ramRead32(0x7FC0), 0x12345678u);
    EXPECT_EQ(gMachine.gameId, 0xABCDu);
    EXPECT_STREQ(gMachine.gameName, "game");
    EXPECT_EQ(gIo.mask, 0x12u);
    EXPECT_EQ(gCpu.stopRequest, 0u);
    EXPECT_EQ(gCpu.errorCode, 0u);
}

// A write handler gets just the port and the value, so the log has to be global; it outlives a
// test and is cleared before use.
std::vector<std::pair<u32, u32>> gPortLog;
void logPortWrite(u32 port, u32 value) { gPortLog.emplace_back(port, value); }

TEST_F(MachineTest, HaltSilencesTheSoundAndFreezesTheProgram) {
    BusHandlerBlock *sound, *king;
    ASSERT_EQ(busHandlerSlot(&gCpu, &sound, 0x100, BUS_SLOT_IO_PAGE), 1);
    ASSERT_EQ(busHandlerSlot(&gCpu, &king, 0x600, BUS_SLOT_IO_PAGE), 1);
    // Both pages write to one log, which also checks the order between them: the sound ports come
    // first, then KING's. The sound writes have to be 8 bits wide and KING's 16, or they would not
    // be logged.
    sound->write8 = logPortWrite;
    king->write16 = logPortWrite;
    gPortLog.clear();
    // Starts with all four flags set and level 3, far from the halted state, which has flags 0,
    // level 15 and PSW 0xF1000.
    cpuWritePsw(&gCpu, 0x3000F);
    gCpu.pc = 0x9000;
    gCpu.budget = 500;
    gCpu.ram[0x4000] = 0;
    EXPECT_EQ(machineHalt(&gMachine), 0x4000u);
    const std::vector<std::pair<u32, u32>> expected = {{0x102, 0}, {0x122, 0}, {0x124, 0},    {0x126, 0}, {0x128, 0},
                                                       {0x12A, 0}, {0x12C, 0}, {0x600, 0x50}, {0x604, 0}};
    EXPECT_EQ(gPortLog, expected);
    EXPECT_TRUE(halted());
    EXPECT_EQ(flags(), 0u);
    // A positive budget is cut to 1, which ends the slice soon; one already below zero is left
    // alone, as raising it to 1 would hand out cycles the slice has overspent.
    EXPECT_EQ(gCpu.budget, 1);
    gCpu.budget = -3;
    machineHalt(&gMachine);
    EXPECT_EQ(gCpu.budget, -3);
}

TEST_F(MachineTest, FrameInfoReportsOnlyNewPictures) {
    // The last argument works both ways: it brings the count the caller last saw and takes back
    // the current one. When they are equal the call returns 0 and leaves the other outputs alone,
    // so width stays -1.
    u32 frame = gMachine.framesShown;
    int width = -1;
    EXPECT_EQ(machineFrameInfo(&gMachine, nullptr, &width, nullptr, nullptr, nullptr, nullptr, &frame), 0);
    EXPECT_EQ(width, -1);
    EXPECT_EQ(frame, gMachine.framesShown);
    machineShowFrame(&gMachine);
    int height = 0, one = 0, zero = 7;
    EXPECT_EQ(machineFrameInfo(&gMachine, nullptr, &width, &height, nullptr, &one, &zero, &frame), 1);
    EXPECT_EQ(frame, gMachine.framesShown);
    EXPECT_EQ(height, 224);
    EXPECT_EQ(one, 1);
    EXPECT_EQ(zero, 0);
    // Without a frame count to compare, the picture is reported as new; null pointers skip outputs
    // that are not wanted.
    EXPECT_EQ(machineFrameInfo(&gMachine, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr), 1);
}

TEST_F(MachineTest, QueriesOfTheView) {
    int mhz = 99;
    EXPECT_EQ(machineCpuClock(&gMachine, &mhz), 0);
    EXPECT_EQ(mhz, 99);
    gMachine.frameCounter = 600;
    gMachine.playTimeMark = 120;
    gMachine.playFrames = 3000;
    // Frames since the mark plus the frames carried over, at 60 a second: 480 + 3000 = 3480
    // frames, or 58 seconds.
    EXPECT_EQ(machinePlaySeconds(&gMachine), (600u - 120 + 3000) / 60);
    u32 words[2] = {0x001, 0x800};
    machineSetPads(&gMachine, words, 2);
    EXPECT_EQ(gIo.padData[1], 0xF0000020u);
}

TEST_F(MachineTest, ShutdownClearsTheGameAndFreesTheMemory) {
    // TearDown shuts the machine down again, so machineShutdown must accept a machine without
    // memory, here and after the failed init.
    machineShutdown(&gMachine);
    EXPECT_EQ(gCpu.memoryBlock, nullptr);
    EXPECT_EQ(gCpu.ram, nullptr);
    EXPECT_EQ(gCpu.rom, nullptr);
    EXPECT_STREQ(gMachine.gameName, "");
    EXPECT_EQ(gMachine.gameId, 0u);
    // Init fails cleanly when the block cannot be had.
    host.failSlot(&HostServices::hostAllocLarge);
    EXPECT_EQ(machineInit(&gMachine), 0);
    host.clearFailures();
}

}  // namespace

namespace {

TEST_F(MachineTest, ExecutionOutsideRamAndRomHalts) {
    // The first address past RAM, one far above it, and the last halfword below 0xFFF00000. The
    // program is started by hand because run() fails a test that does not reach its stop trap.
    for (u32 target : {0x00200000u, 0x10000000u, 0xFFEFFFFEu}) {
        gCpu.r[5] = target;
        load("jmp [r5]");
        gCpu.pc = 0x8000;
        gCpu.budget = 100;
        cpuExecute();
        EXPECT_TRUE(halted()) << std::hex << target;
    }
}

TEST_F(MachineTest, KingReachesTheMachineCoreThroughItsLinks) {
    EXPECT_EQ(gKingLinks.mainRam, gCpu.ram);
    cpuSetClock(&gCpu, 7);
    i32 now = schedNow(&gCpu);
    gKingLinks.queueEvent(EVENT_SCSI_STATUS_REQ, 128);
    // The link divides KING's delay by three and drops the remainder: 128 becomes 42 cycles.
    EXPECT_EQ(gCpu.events[EVENT_SCSI_STATUS_REQ].due, now + 128 / 3);
    gIo.mask = 0;
    gKingLinks.irqRaise(IRQ_KING);
    EXPECT_TRUE(gIo.pending & (1u << (IRQ_KING ^ 15)));
    gKingLinks.irqClear(IRQ_KING);
    EXPECT_EQ(gIo.pending, 0u);
    gKingLinks.machineHalt();
    EXPECT_TRUE(halted());
}

// Every chip reads the store through the settings links the machine installs:
// values away from the defaults and the links' fallbacks show whose they are.
TEST_F(MachineTest, EveryChipReadsTheStoreThroughTheSettingsLinksTheMachineInstalls) {
    ASSERT_EQ(gConfigStore->bg_adjust_5mhz.setAt(0, 7), 1);
    ASSERT_EQ(gConfigStore->mjpeg_adjust_7mhz.setAt(1, 260), 1);
    ASSERT_EQ(gConfigStore->vdc_adjust_5mhz.setAt(0, 9), 1);
    ASSERT_EQ(gConfigStore->screen_width_5mhz.set(248), 1);
    gConfigStore->compress_state_file.value = 0;
    // The chips take these settings over while the machine is built, so it is built again after
    // the store changes. Calling SetUp instead would construct the store anew.
    freshMachine();
    EXPECT_EQ(gKing.adjust5Offset, 7) << "KING";
    EXPECT_EQ(gMjpegUnit.adjust7Width, 260) << "picture layer";
    EXPECT_EQ(gVdcPair->a.adjust5Offset, 9) << "VDC";
    EXPECT_EQ(gVce.outputWidth, 248u) << "colour encoder";
    i32 compress = -1;
    EXPECT_EQ(gKingLinks.setting("compress_state_file", &compress), 1);
    EXPECT_EQ(compress, 0) << "KING's state flag";
}

}  // namespace

#include "render/draw_list.h"
#include "render/surface.h"
#include "video/vce.h"

namespace {

// The result tells whether anything changed: 20 is the neutral setting, so the first call returns
// 0, and repeating the 0 that gave gamma 1.625 returns 0 as well.
TEST_F(MachineTest, PictureAdjustmentFromNeutralSettingsChangesNothing) {
    EXPECT_EQ(setPictureAdjust(&gMachine, 20, 20, 20, 20), 0);
    EXPECT_EQ(setPictureAdjust(&gMachine, 0, 20, 20, 20), 1);
    EXPECT_FLOAT_EQ(gVce.gamma, 1.625f);
    EXPECT_EQ(setPictureAdjust(&gMachine, 0, 20, 20, 20), 0);
}

TEST_F(MachineTest, ShowFrameDrawsIntoTheFrameSurface) {
    ASSERT_NE(gMachine.frameSurface, nullptr);
    DrawList *list = new DrawList;
    ASSERT_EQ(list->open(), 1);
    gDrawList = list;
    // Run a frame, then show it.
    while (machineRun(&gMachine) != RUN_NEW_FRAME) {
    }
    u32 shown = gMachine.framesShown;
    machineShowFrame(&gMachine);
    EXPECT_EQ(gMachine.framesShown, shown + 1);
    EXPECT_EQ(machineRedraw(&gMachine), 1);
    EXPECT_EQ(gMachine.framesShown, shown + 2);
    Surface *surface = nullptr;
    int width = 0, scale = 0;
    u32 frame = 0;
    EXPECT_EQ(machineFrameInfo(&gMachine, &surface, &width, nullptr, &scale, nullptr, nullptr, &frame), 1);
    EXPECT_EQ(surface, gMachine.frameSurface);
    EXPECT_EQ(width, static_cast<int>(gVce.outputWidth));
    EXPECT_EQ(machineDotWidth(), 256);
    // The global is cleared before the list is freed, so that TearDown does not run with a
    // dangling pointer.
    gDrawList = nullptr;
    delete list;
}

}  // namespace

#include "machine/bios.h"

namespace {

TEST_F(MachineTest, TrapReachesTheBuiltInBiosAndAnUnknownCallHalts) {
    ASSERT_EQ(buildBiosRom(&gBios), 1);  // installs the BIOS's own trap handler again
    // The built-in handler answers here, so bios 2 is no longer the stop trap and run() would
    // fail; the program is started by hand, and the unknown call has to halt the machine.
    load("bios 0x3FE\nbios 2");
    gCpu.pc = 0x8000;
    gCpu.budget = 100;
    cpuExecute();
    EXPECT_EQ(trapCalls, 0);
    EXPECT_TRUE(halted());
}

}  // namespace

#include "king/king.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"

namespace {

// A used machine, built or not, gives way to the power-on machine: every unit
// record as at the program's start, the previous machine's memory given back.
TEST_F(MachineTest, FreshMachineIsThePowerOnMachineWhateverCameBefore) {
    for (bool stillBuilt : {true, false}) {
        SCOPED_TRACE(stillBuilt ? "still built" : "shut down");
        gCpu.r[7] = 77;
        gCpu.ram[0x20000] = 0x5A;
        cpuFatal(&gCpu, 3);
        gIo.mask = 0x12;
        gVce.palette[3] = 0x1234;
        gVdcPair->a.vram[17] = 3;
        gMjpegUnit.control = 0xF2;
        gKing.regs[5] = 9;
        gMachine.framesShown = 5;
        gMachine.gameId = 0xABCD;
        std::strcpy(gMachine.gameName, "game");
        // Shutdown comes after the writes above, since it leaves gCpu.ram null, and before
        // resetCalls, so that its frees are not counted below.
        if (!stillBuilt) machineShutdown(&gMachine);
        host.resetCalls();
        ASSERT_EQ(machineFresh(&gMachine), 1);
        long taken = host.calls(&HostServices::hostAllocLarge);
        EXPECT_GT(taken, 0);
        // A machine still standing took as many blocks when it was built as the new one takes, so
        // frees must equal allocations. After a shutdown there is nothing left to give back, and
        // the count is 0.
        EXPECT_EQ(host.calls(&HostServices::hostFreeLarge), stillBuilt ? taken : 0);
        EXPECT_EQ(gCpu.r[7], 0u);
        EXPECT_EQ(gCpu.ram[0x20000], 0);
        EXPECT_EQ(gCpu.errorCode, 0u);
        EXPECT_EQ(gIo.mask, 0xFFFBu);
        EXPECT_EQ(gVce.palette[3], 0u);
        EXPECT_EQ(gVdcPair->a.vram[17], 0u);
        EXPECT_EQ(gMjpegUnit.control, 0u);
        EXPECT_EQ(gKing.regs[5], 0u);
        EXPECT_EQ(gMachine.framesShown, 0u);
        EXPECT_EQ(gMachine.gameId, kMachineSystemGameId);
        EXPECT_STREQ(gMachine.gameName, "fxsystem");
        EXPECT_NE(gMachine.frameSurface, nullptr);
        EXPECT_EQ(ramRead32(0x7F5C), 0x001FFFFFu) << "the BIOS work area";
        EXPECT_TRUE(gCpu.events[EVENT_SCANLINE].flags & kEventQueued);
    }
}

}  // namespace
