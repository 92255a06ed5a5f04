// Interrupt entry and return, the interrupt controller, the timer and the pads.
#include "machine_fixture.h"
#include "machine/game_quirks.h"

namespace {

// Page 0x700: a write to port 0x700 raises the KING line, to 0x702 clears it.
void kingLineWrite(u32 port, u32) {
    if (port == 0x700) irqRaise(&gIo, IRQ_KING);
    else irqClear(&gIo, IRQ_KING);
}

void installKingLinePage() {
    BusHandlerBlock *page;
    ASSERT_EQ(busHandlerSlot(&gCpu, &page, 0x700, BUS_SLOT_IO_PAGE), 1);
    // Only the 16-bit write handler of the page is replaced, so a program has to use out.h to
    // reach the line.
    page->write16 = kingLineWrite;
}

void enableInterrupts() { cpuWritePsw(&gCpu, 0); }

TEST_F(MachineTest, InterruptEntrySavesStateAndJumpsToTheVector) {
    enableInterrupts();
    gCpu.pc = 0x9000;
    setFlags(kPswCy | kPswS);
    // The vectors run downwards from level 0: 0x7FC0 + 4 * (15 - level), so level 9 gives 0x7FC0 +
    // 24 = 0x7FD8. The new level is one above the accepted one, capped at 15.
    struct Case {
        int level;
        u32 vector;
        int newLevel;
    } cases[] = {{0, 0x7FFC, 1}, {9, 0x7FD8, 10}, {13, 0x7FC8, 14}, {15, 0x7FC0, 15}};
    for (const Case &c : cases) {
        // Each entry sets ID and raises the level, so both are reset here or the next case could
        // be refused.
        cpuWritePsw(&gCpu, kPswCy | kPswS);
        gCpu.pc = 0x9000;
        ASSERT_EQ(cpuInterrupt(&gCpu, c.level), 1) << c.level;
        EXPECT_EQ(gCpu.pc, c.vector);
        EXPECT_EQ(gCpu.sr[SR_EIPC], 0x9000u);
        EXPECT_EQ(gCpu.sr[SR_EIPSW], kPswCy | kPswS);
        EXPECT_EQ(gCpu.sr[SR_ECR], 0xFE00u | static_cast<u32>(c.level) << 4);
        EXPECT_EQ(gCpu.interruptLevel, c.newLevel);
        EXPECT_EQ(gCpu.sr[SR_PSW] & ~0xFu, kPswId | static_cast<u32>(c.newLevel) << 16);
    }
}

TEST_F(MachineTest, InterruptsAreRefusedWhileDisabledOrBelowTheLevel) {
    // Power-on: interrupts disabled.
    EXPECT_EQ(cpuInterrupt(&gCpu, 15), 0);
    cpuWritePsw(&gCpu, 5u << 16);
    EXPECT_EQ(cpuInterrupt(&gCpu, 4), 0);
    EXPECT_EQ(gCpu.pc, 0x4000u);
    // A refused line stays pending at the controller.
    gIo.mask = 0;
    EXPECT_EQ(irqRaise(&gIo, IRQ_PADS), 1);  // level 11 is accepted
    EXPECT_EQ(gCpu.pc, 0x7FC0u + 4 * 4);
    // Taking the pads interrupt set ID; this write clears it again, which leaves level 15 as the
    // only ground for refusal.
    cpuWritePsw(&gCpu, 0xFu << 16);
    EXPECT_EQ(irqRaise(&gIo, IRQ_VDC_A), 1);  // called, but refused: level 12 < 15
    EXPECT_EQ(gCpu.pc, 0x7FC0u + 4 * 4);
    EXPECT_EQ(gIo.pending & (1u << (IRQ_VDC_A ^ 15)), 1u << (IRQ_VDC_A ^ 15));
    // Lines below 8 do nothing.
    EXPECT_EQ(irqRaise(&gIo, 7), 0);
    // Pending bits are numbered line ^ 15: level 11 is bit 4 and level 12 is bit 3. The accepted
    // pads line is still set, since entry does not acknowledge it.
    EXPECT_EQ(gIo.pending & 0xFF, (1u << 4) | (1u << 3));
}

TEST_F(MachineTest, PortHandlerRaisesAnInterruptBeforeTheNextInstruction) {
    installKingLinePage();
    enableInterrupts();
    gCpu.r[1] = 0x700;
    load(R"(
    handler:
        add 1, r20
        out.h r0, 2[r1]      ; clear the line
        reti
    )",
         0x9000);
    // Level 13's vector jumps to the handler.
    v810as::Result jump = v810as::assemble("jr 0x9000", 0x7FC8);
    ASSERT_TRUE(jump.ok);
    std::memcpy(gCpu.ram + 0x7FC8, jump.bytes.data(), jump.bytes.size());
    run(R"(
        out.h r0, 0[r1]      ; raises line 13
        mov 5, r21
        bios 2
    )");
    EXPECT_EQ(gCpu.r[20], 1u);
    EXPECT_EQ(gCpu.r[21], 5u);
    EXPECT_EQ(gCpu.sr[SR_EIPC], 0x8004u);  // the instruction after the OUT
    EXPECT_EQ(gCpu.sr[SR_ECR], 0xFED0u);
    EXPECT_EQ(gCpu.interruptLevel, 0);  // restored by RETI
    EXPECT_EQ(gIo.pending, 0u);
}

// RETI restores the PSW and re-checks the controller. The first entry counts to 1 and leaves the
// line up, so RETI enters again at once; the second counts to 2 and clears it, and the program
// goes on to its stop trap.
TEST_F(MachineTest, RetiReentersALineThatIsStillPending) {
    installKingLinePage();
    enableInterrupts();
    gCpu.r[1] = 0x700;
    v810as::Result jump = v810as::assemble("jr 0x9000", 0x7FC8);
    std::memcpy(gCpu.ram + 0x7FC8, jump.bytes.data(), jump.bytes.size());
    // The handler clears the line only on its second entry.
    load(R"(
        add 1, r20
        cmp 2, r20
        bnz leave
        out.h r0, 2[r1]
    leave:
        reti
    )",
         0x9000);
    run("out.h r0, 0[r1]\nbios 2");
    EXPECT_EQ(gCpu.r[20], 2u);
}

TEST_F(MachineTest, UnmaskingAPendingSourceEntersAtTheWrite) {
    enableInterrupts();
    gIo.mask = 0xFFFF;
    EXPECT_EQ(irqRaise(&gIo, IRQ_TIMER), 0);  // masked: only pending
    EXPECT_EQ(gCpu.pc, 0x4000u);
    load("bios 2", 0x7FC0 + 4 * 6);  // level 9
    gCpu.r[5] = 0xFFBF;              // unmask source 6
    run("out.h r5, 0xE40[r0]\nmov 1, r6\nbios 3");
    // The trap handler sees the PC after the two-byte bios instruction, hence the + 2. Stopping in
    // the vector also keeps r6 at 0.
    EXPECT_EQ(lastTrapPc, 0x7FC0u + 4 * 6 + 2);
    EXPECT_EQ(gCpu.sr[SR_EIPC], 0x8004u);
    EXPECT_EQ(gCpu.r[6], 0u);
}

TEST_F(MachineTest, RecheckWalksTheSourcesInOrder) {
    enableInterrupts();
    gIo.mask = 0;
    cpuWritePsw(&gCpu, kPswId);
    irqRaise(&gIo, IRQ_VDC_B);  // source 1
    irqRaise(&gIo, IRQ_TIMER);  // source 6
    // Source 6 gets the highest priority, source 1 the lowest; the walk still tries source 1 first.
    ioPortWrite(0xE80, 0 << 3);  // sources 0-3: priority 0 (level 8)
    ioPortWrite(0xEC0, 7 << 6);  // source 6: priority 7 (level 15)
    cpuWritePsw(&gCpu, 0);       // re-checks
    // The entry at the PSW write set ID, so this call cannot enter again; its 1 means a pending,
    // unmasked source was found, not accepted. ECR still shows level 8, 0xFE80, where source 6
    // would have given 0xFEF0.
    EXPECT_EQ(irqRecheck(&gIo), 1);
    EXPECT_EQ(gCpu.sr[SR_ECR], 0xFE00u | 8u << 4);
    // Nothing pending: 0.
    gIo.pending = 0;
    EXPECT_EQ(irqRecheck(&gIo), 0);
}

TEST_F(MachineTest, TimerQueuesExpiresAndClearsItsLine) {
    gIo.mask = 0;
    ioPortWrite(0xF80, 10);
    // The period is the written value times 15 cycles: 10 gives 150.
    EXPECT_EQ(gIo.timerPeriod, 150u);
    i32 now = schedNow(&gCpu);
    ioPortWrite(0xF00, kTimerEnable | kTimerRun);
    ASSERT_TRUE(gCpu.events[EVENT_TIMER].flags & kEventQueued);
    EXPECT_EQ(gCpu.events[EVENT_TIMER].due, now + 150);
    EXPECT_EQ(timerExpire(0), 0);
    EXPECT_EQ(gIo.timerControl, kTimerEnable | kTimerRun | kTimerExpired);
    EXPECT_TRUE(gIo.pending & (1u << 6));
    // Reading the control port acknowledges the timer: the value returned still has the expired
    // flag, and the read then clears it and drops the line.
    EXPECT_EQ(ioPortRead(0xF00), kTimerEnable | kTimerRun | kTimerExpired);
    EXPECT_EQ(gIo.timerControl, kTimerEnable | kTimerRun);
    EXPECT_FALSE(gIo.pending & (1u << 6));
    // A stopped timer does nothing when its event fires.
    ioPortWrite(0xF00, 0);
    EXPECT_EQ(timerExpire(0), 0);
    EXPECT_EQ(gIo.timerControl, 0u);
}

TEST_F(MachineTest, TimerPeriodZeroIs15AndRunningWritesDoNotRequeue) {
    gCpu.r[5] = kTimerRun;
    run("out.h r5, 0xF00[r0]\nbios 2");
    i32 due = gCpu.events[EVENT_TIMER].due;
    run("mov 1, r1\nmov 1, r1\nmov 1, r1\nout.h r5, 0xF00[r0]\nbios 2");
    EXPECT_EQ(gCpu.events[EVENT_TIMER].due, due);
    gCpu.budget = 0;
    i32 before = schedNow(&gCpu);
    ioPortWrite(0xF00, 0);
    // Going from stopped to running does queue the event. The period port is not written in this
    // test, and zero counts as 15 cycles, not as an immediate expiry.
    ioPortWrite(0xF00, kTimerRun);
    EXPECT_EQ(gCpu.events[EVENT_TIMER].due, before + 15);
}

TEST_F(MachineTest, PadWordsAreConvertedToTheConsoleLayout) {
    // Only the low twelve bits count, and the top nibble of the result is 0xF. Bits 0 and 1 stay,
    // 2 and 3 move to 6 and 7, bit 4 goes to 8, 7 to 11, 8 to 2 and 11 to 5.
    struct Case {
        u32 padWord, console;
    } cases[] = {
        {0x001, 0xF0000001}, {0x002, 0xF0000002}, {0x004, 0xF0000040}, {0x008, 0xF0000080},  {0x010, 0xF0000100},
        {0x080, 0xF0000800}, {0x100, 0xF0000004}, {0x800, 0xF0000020}, {0xFFFF, 0xF0000FFF},
    };
    for (const Case &c : cases) EXPECT_EQ(padConvert(c.padWord), c.console) << std::hex << c.padWord;
    u32 words[3] = {0x001, 0x002, 0x004};
    padSetInput(&gIo, words, 3);
    EXPECT_EQ(gIo.padData[0], 0xF0000001u);
    EXPECT_EQ(gIo.padData[1], 0xF0000002u);
}

TEST_F(MachineTest, PadTransferWaitsForLineFiveThenRepeatsNoButtons) {
    gIo.mask = 0;
    u32 words[2] = {0x003, 0x010};
    padSetInput(&gIo, words, 2);
    ioPortWrite(0x000, 5);  // start + enable, mode 0: nothing ready, waits
    EXPECT_EQ(gIo.padFlags, 0x100u);
    EXPECT_EQ(gIo.padStatus[0], 5u);
    padLineStep(&gIo, 4);
    EXPECT_EQ(gIo.padStatus[0], 5u);
    padLineStep(&gIo, 5);
    EXPECT_EQ(gIo.padStatus[0], 0xCu);
    EXPECT_TRUE(gIo.pending & (1u << 4));
    EXPECT_EQ(ioPortRead(0x040), 0x0003u);
    EXPECT_EQ(ioPortRead(0x042), 0xF000u);
    EXPECT_EQ(gIo.padStatus[0], 4u);
    EXPECT_FALSE(gIo.pending & (1u << 4));

    // Mode 1 takes the fresh data and marks it delivered; later requests in
    // the same frame get the no-buttons word four times, then are refused.
    gIo.padFlags |= 1;
    ioPortWrite(0x000, 7);
    EXPECT_EQ(gIo.padStatus[0], 0xEu);
    EXPECT_EQ(ioPortRead32(0x040), 0xF0000003u);
    for (int repeat = 1; repeat <= 4; ++repeat) {
        ioPortWrite(0x000, 5);
        EXPECT_EQ(gIo.padStatus[0], 0xCu) << repeat;
        EXPECT_EQ(ioPortRead(0x040), 0u);
        EXPECT_EQ(ioPortRead(0x042), 0xF000u);
    }
    ioPortWrite(0x000, 5);
    EXPECT_EQ(gIo.padStatus[0], 4u);  // refused: start cleared, no completion
}

// Both pads share pending bit 4. It may drop only when neither status holds the complete bit (8),
// otherwise the second pad's data would go unannounced.
TEST_F(MachineTest, ReadingOnePadKeepsTheLineWhileTheOtherIsComplete) {
    gIo.padStatus[0] = 8;
    gIo.padStatus[1] = 8;
    gIo.pending = 1u << 4;
    ioPortRead(0x042);
    EXPECT_TRUE(gIo.pending & (1u << 4));
    ioPortRead(0x0C2);
    EXPECT_FALSE(gIo.pending & (1u << 4));
}

TEST_F(MachineTest, RepeatedPadWordReadsAsNoButtonsExceptForOneGame) {
    gIo.padData[0] = 0xF0000123;
    gIo.padRepeat[0] = 1;
    EXPECT_EQ(ioPortRead32(0x040), 0xF0000000u);
    gMachine.bootHeaderCrc = 0x9E762FDD;
    // The quirks are derived from the header CRC and the game id, so they are filled again after
    // the CRC changes.
    gameQuirksFill(&gGameQuirks, gMachine.bootHeaderCrc, gMachine.gameId);
    EXPECT_EQ(ioPortRead32(0x040), 0xF0000123u);
    EXPECT_EQ(ioPortRead32(0x044), 0u);
}

TEST_F(MachineTest, PriorityAndMaskPortsReadBack) {
    // Each priority port packs four 3-bit fields, lowest source first, and a level is 8 +
    // priority. 0x0977 holds 7, 6, 5, 4 for sources 0-3, levels 15 to 12; 0x0053 holds 3, 2, 1, 0
    // for sources 4-7, levels 11 to 8.
    EXPECT_EQ(ioPortRead(0xE40), 0xFFFBu);
    EXPECT_EQ(ioPortRead(0xE80), 0x0977u);
    EXPECT_EQ(ioPortRead(0xEC0), 0x0053u);
    ioPortWrite(0xEC0, 0x0FFF);
    EXPECT_EQ(gIo.priorities[4], 7u);
    EXPECT_EQ(gIo.priorities[7], 7u);
    ioPortWrite(0xC80, 0x1234);
    EXPECT_EQ(gIo.portC80, 0x1234u);
    EXPECT_EQ(ioPortRead(0xC80), 0u);
}

}  // namespace
