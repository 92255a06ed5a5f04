// Loads and stores, system registers, the halting opcodes, the BIOS trap,
// IN/OUT, floating point and the bit-string copy.
#include <cmath>

#include "machine_fixture.h"

namespace {

// Copies the bit pattern with memcpy, since reading a float through an integer pointer is
// undefined behaviour.
u32 floatBits(float f) {
    u32 v;
    std::memcpy(&v, &f, 4);
    return v;
}

TEST_F(MachineTest, LoadsAndStoresReachRamRomAndTheBus) {
    memStore32(gCpu.ram + 0x10000, 0x89ABCDEF);
    memStore32(gCpu.rom + 0x100, 0x11223344);
    // r1 points into RAM, r2 at the start of ROM and r5 at an address where nothing is mapped, so
    // one program covers the direct paths and the bus.
    gCpu.r[1] = 0x10000;
    gCpu.r[2] = 0xFFF00000;
    gCpu.r[5] = 0x00400000;
    gCpu.r[6] = 0xA5A5A5A5;
    i32 cycles = run(R"(
        ld.b 3[r1], r10      ; sign-extended 0x89
        ld.h 3[r1], r11      ; bit 0 cleared: halfword 0x89AB
        ld.w 2[r1], r12      ; bits 0-1 cleared
        ld.w 0x100[r2], r13  ; ROM directly
        ld.w 0[r5], r14      ; unmapped: 0xFFFFFFFF through the bus
        ld.b -1[r1], r15     ; negative displacement
        st.b r6, 0x11[r1]
        st.h r6, 0x21[r1]
        st.w r6, 0x33[r1]
        st.w r6, 0x100[r2]   ; ROM stays as it was
        bios 2
    )");
    // Memory is little-endian: byte 3 of 0x89ABCDEF is 0x89 and the halfword at offset 2 is
    // 0x89AB. Both have their top bit set, so both extend to negative values.
    EXPECT_EQ(gCpu.r[10], 0xFFFFFF89u);
    EXPECT_EQ(gCpu.r[11], 0xFFFF89ABu);
    EXPECT_EQ(gCpu.r[12], 0x89ABCDEFu);
    EXPECT_EQ(gCpu.r[13], 0x11223344u);
    EXPECT_EQ(gCpu.r[14], 0xFFFFFFFFu);
    EXPECT_EQ(gCpu.r[15], 0u);
    // The byte store at 0x10011 fills the second byte of its word. The halfword store at 0x10021
    // and the word store at 0x10033 are aligned down, to 0x10020 and 0x10030.
    EXPECT_EQ(memLoad32(gCpu.ram + 0x10010), 0x0000A500u);
    EXPECT_EQ(memLoad32(gCpu.ram + 0x10020), 0x0000A5A5u);
    EXPECT_EQ(memLoad32(gCpu.ram + 0x10030), 0xA5A5A5A5u);
    EXPECT_EQ(memLoad32(gCpu.rom + 0x100), 0x11223344u);
    // Six loads at 2 cycles and four stores at 1, whichever memory they reach.
    EXPECT_EQ(cycles, 6 * 2 + 4 * 1);
}

TEST_F(MachineTest, SystemRegistersPackAndUnpackThePsw) {
    // STSR packs the live flags; LDSR PSW unpacks them and the level.
    setFlags(kPswCy | kPswZ);
    // The interrupt level sits in the PSW from bit 16 up, so 0x00050000 asks for level 5.
    gCpu.r[1] = 0x00050000 | kPswS | kPswOv;
    gCpu.r[2] = 0xCAFE;
    i32 cycles = run(R"(
        stsr psw, r3
        ldsr r1, psw
        ldsr r2, sr24      ; CHCW is stored as written
        stsr chcw, r4
        bios 2
    )");
    // ID shows up beside the two flags set above: STSR packs the whole status word, not only the
    // arithmetic flags.
    EXPECT_EQ(gCpu.r[3], kPswId | kPswCy | kPswZ);
    EXPECT_EQ(flags(), kPswS | kPswOv);
    EXPECT_EQ(gCpu.interruptLevel, 5);
    EXPECT_EQ(gCpu.r[4], 0xCAFEu);
    EXPECT_EQ(cycles, 4);
}

TEST_F(MachineTest, RetiReturnsThroughEipcAndEipsw) {
    gCpu.sr[SR_EIPC] = 0x8100;
    // Level 3 and CY, both of which RETI has to restore together with the pc.
    gCpu.sr[SR_EIPSW] = 0x00030000 | kPswCy;
    // Places the trap that a correct return reaches. The bios 3 right after RETI would be hit if
    // the pc simply moved on.
    load("bios 2", 0x8100);
    i32 cycles = run("reti\nbios 3");
    EXPECT_EQ(lastTrapPc, 0x8102u);
    EXPECT_EQ(flags(), kPswCy);
    EXPECT_EQ(gCpu.interruptLevel, 3);
    EXPECT_EQ(cycles, 10);
}

TEST_F(MachineTest, UnsupportedInstructionsHaltTheMachine) {
    // Each of these halts instead of running or being skipped. Encodings given as .half are
    // sub-operations or opcodes written out by number.
    const char *cases[] = {
        "cli",
        "trap 3",
        "halt",
        ".half 0x6C00",  // opcode 0x1B
        "sei",
        ".half 0xD800\n.half 0",  // opcode 0x36
        "caxi 0[r1], r2",
        "ldsr r1, ecr",
        "ldsr r1, pir",
        "ldsr r1, tkcw",
        "sch0bsu",
        "notbsu",
        ".half 0x7C05",                // bit-string sub-op 5
        ".half 0xF822\n.half 0x0400",  // floating-point sub-op 1
        ".half 0xF822\n.half 0x2000",  // sub-op 8
        ".half 0xF822\n.half 0xFC00",  // sub-op 63
    };
    for (const char *source : cases) {
        freshMachine();
        gCpu.r[1] = 0x1234;
        // r1 holds another value than ECR, so an LDSR that still wrote the register would be
        // noticed.
        gCpu.sr[SR_ECR] = 0x55;
        // Set beforehand so that the cleared flags below can be told from flags that were clear
        // all along.
        setFlags(kPswCy | kPswS);
        load(std::string(source) + "\nbios 2");
        gCpu.pc = 0x8000;
        gCpu.budget = 100;
        cpuExecute();
        EXPECT_TRUE(halted()) << source;
        // Had the instruction been skipped, the bios 2 behind it would have set stopped.
        EXPECT_FALSE(stopped) << source;
        EXPECT_EQ(flags(), 0u) << source;
        EXPECT_EQ(gCpu.sr[SR_ECR], 0x55u) << source;
    }
}

TEST_F(MachineTest, HaltedMachineIdlesAndRefusesInterrupts) {
    load("halt");
    gCpu.pc = 0x8000;
    gCpu.budget = 50;
    cpuExecute();
    ASSERT_TRUE(halted());
    // Even level 15 is refused once the machine has halted.
    EXPECT_EQ(cpuInterrupt(&gCpu, 15), 0);
    // Every later slice spins on the idle trap.
    for (int i = 0; i < 3; ++i) {
        // Each slice gets a new budget, and the idle trap uses it up completely without leaving
        // 0x4000.
        gCpu.budget = 1000;
        cpuExecute();
        EXPECT_EQ(gCpu.pc, 0x4000u);
        EXPECT_EQ(gCpu.budget, 0);
    }
}

TEST_F(MachineTest, BiosTrapCallsTheHandlerPastTheTrap) {
    // A nonzero answer accepts the trap, and execution goes on with the next instruction.
    trapAnswer = 1;
    i32 cycles = run("bios 0x155\nmov 1, r5\nbios 2");
    // The handler is called for bios 0x155 and again for the closing bios 2.
    EXPECT_EQ(trapCalls, 2);
    EXPECT_EQ(gCpu.r[5], 1u);
    // One cycle for the first trap and one for the mov.
    EXPECT_EQ(cycles, 2);

    trapCalls = 0;
    trapAnswer = 0;  // refused: the machine halts
    load("bios 0x3FF\nbios 2");
    gCpu.pc = 0x8000;
    gCpu.budget = 100;
    cpuExecute();
    EXPECT_EQ(lastTrapCode, 0x3FFu);
    // The handler is told the address after the trap, here 0x8002, even when it refuses.
    EXPECT_EQ(lastTrapPc, 0x8002u);
    EXPECT_TRUE(halted());
}

TEST_F(MachineTest, IdleTrapEndsTheSliceWithoutMovingThePc) {
    // Power-on: the first instruction is the idle trap at 0x4000.
    EXPECT_EQ(gCpu.pc, 0x4000u);
    EXPECT_EQ(memLoad16(gCpu.ram + 0x4000), kBiosTrapIdle);
    // The idle trap sets the budget to 0 instead of charging a cost. From a budget of 0 it ends at
    // 0, where an ordinary instruction would end at -1.
    for (i32 budget : {0, 1, 500}) {
        gCpu.budget = budget;
        cpuExecute();
        EXPECT_EQ(gCpu.pc, 0x4000u);
        EXPECT_EQ(gCpu.budget, 0);
    }
    // The idle trap is dealt with by the CPU itself and does not reach the trap handler.
    EXPECT_EQ(trapCalls, 0);
}

// The budget is checked after an instruction, not before it, so a slice always makes progress. The
// overrun stays in the budget: 0 - 1 = -1, and the second mov does not run.
TEST_F(MachineTest, AtLeastOneInstructionRunsOnAnEmptyBudget) {
    load("mov 1, r7\nmov 2, r7");
    gCpu.pc = 0x8000;
    gCpu.budget = 0;
    cpuExecute();
    EXPECT_EQ(gCpu.r[7], 1u);
    EXPECT_EQ(gCpu.pc, 0x8002u);
    EXPECT_EQ(gCpu.budget, -1);
}

// Ports: a test page at 0x700 records accesses.
u32 gPortReads[3], gPortWrites[3], gLastPort, gLastValue;
// Returns more than 8 bits on purpose, to show that IN.B passes the handler's value on uncut.
// testRead16 does the same for IN.H.
u32 testRead8(u32 port) {
    ++gPortReads[0];
    gLastPort = port;
    return 0x1234;
}
u32 testRead16(u32 port) {
    ++gPortReads[1];
    gLastPort = port;
    return 0x12345;
}
u32 testRead32(u32 port) {
    ++gPortReads[2];
    gLastPort = port;
    return 0x87654321;
}
// The write handlers keep the value as they receive it, so a test sees whether OUT has already cut
// it to the width.
void testWrite8(u32 port, u32 v) {
    ++gPortWrites[0];
    gLastPort = port;
    gLastValue = v;
}
void testWrite16(u32 port, u32 v) {
    ++gPortWrites[1];
    gLastPort = port;
    gLastValue = v;
}
void testWrite32(u32 port, u32 v) {
    ++gPortWrites[2];
    gLastPort = port;
    gLastValue = v;
}

// Also clears the counters, so calling it before each row makes "exactly one access" a meaningful
// check.
void installTestPage() {
    BusHandlerBlock *block;
    ASSERT_EQ(busHandlerSlot(&gCpu, &block, 0x700, BUS_SLOT_IO_PAGE), 1);
    *block = {testRead8, testRead16, testRead32, nullptr, testWrite8, testWrite16, testWrite32, nullptr};
    std::memset(gPortReads, 0, sizeof gPortReads);
    std::memset(gPortWrites, 0, sizeof gPortWrites);
}

TEST_F(MachineTest, InAndOutFollowThePortRules) {
    installTestPage();
    gCpu.r[1] = 0x700;
    gCpu.r[2] = 0xAABBCCDD;
    gCpu.r[3] = 0x1000;
    struct PortCase {
        const char *source;
        int width;  // 0 none reached, 1, 2, 4
        // The port after alignment, the value a write handler must receive, and the register a
        // read must leave.
        u32 port, value, reg;
    };
    // Halfword and word ports are aligned down: 0x713 becomes 0x712 and 0x717 becomes 0x714. OUT
    // cuts r2 to the width, so 0xAABBCCDD arrives as 0xDD or 0xCCDD.
    const PortCase cases[] = {
        {"in.b 0x13[r1], r9", 1, 0x713, 0, 0x1234},  // the handler's value as returned
        {"in.h 0x13[r1], r9", 2, 0x712, 0, 0x12345},
        {"in.w 0x17[r1], r9", 4, 0x714, 0, 0x87654321},
        {"in.w 0[r3], r9", 0, 0, 0, 0},  // port 0x1000 reads 0
        {"out.b r2, 1[r1]", 1, 0x701, 0xDD, 0},
        {"out.h r2, 3[r1]", 2, 0x702, 0xCCDD, 0},
        {"out.w r2, 7[r1]", 4, 0x704, 0xAABBCCDD, 0},
        {"out.h r2, 0[r3]", 0, 0, 0, 0},  // ignored
    };
    for (const PortCase &c : cases) {
        installTestPage();
        gLastPort = gLastValue = 0;
        // Given a value of its own, so a result in r9 cannot be left over from the row before.
        gCpu.r[9] = 0x5555;
        bool isIn = c.source[0] == 'i';
        i32 cycles = run(std::string(c.source) + "\nbios 2");
        // Summed over all six counters, so an access that reaches a handler of the wrong width, or
        // two handlers, is noticed too.
        u32 reached = gPortReads[0] + gPortReads[1] + gPortReads[2] + gPortWrites[0] + gPortWrites[1] + gPortWrites[2];
        EXPECT_EQ(reached, c.width ? 1u : 0u) << c.source;
        // The cost is the same whether or not a handler answers.
        EXPECT_EQ(cycles, isIn ? 3 : 1) << c.source;
        // With no handler reached there is no recorded port or value to compare.
        if (!c.width) continue;
        int slot = c.width == 1 ? 0 : c.width == 2 ? 1 : 2;
        EXPECT_EQ(isIn ? gPortReads[slot] : gPortWrites[slot], 1u) << c.source;
        EXPECT_EQ(gLastPort, c.port) << c.source;
        if (isIn) EXPECT_EQ(gCpu.r[9], c.reg) << c.source;
        else EXPECT_EQ(gLastValue, c.value) << c.source;
    }
    // IN.B of port 0: the pad ports serve only 16 and 32 bits.
    gCpu.r[9] = 7;
    run("in.b 0[r0], r9\nbios 2");
    EXPECT_EQ(gCpu.r[9], 0u);
}

// A handler sees the record as it stands after the instruction: the next PC,
// the budget and the flags of the instructions before; what it changes there
// (here the flags) holds for the instructions after.
u32 gSeenPc, gSeenFlags;
i32 gSeenBudget;
// Packs the flags through cpuPackPsw, so it sees what a real handler would find in the record.
// Then it sets Z, which the program tests with its next instruction.
u32 recordingRead(u32) {
    gSeenPc = gCpu.pc;
    gSeenFlags = cpuPackPsw(&gCpu) & 0xF;
    gSeenBudget = gCpu.budget;
    gCpu.z = 1;
    return 0;
}
void recordingWrite(u32 port, u32) { recordingRead(port); }

TEST_F(MachineTest, HandlersSeeAndChangeTheRecordMidSlice) {
    BusHandlerBlock *block;
    ASSERT_EQ(busHandlerSlot(&gCpu, &block, 0x700, BUS_SLOT_IO_PAGE), 1);
    *block = {recordingRead,  recordingRead,  recordingRead,  nullptr,
              recordingWrite, recordingWrite, recordingWrite, nullptr};
    gCpu.r[1] = 0x700;
    // The same handlers are reached by plain loads and stores through region 0, and those have to
    // keep the record up to date as well.
    gCpu.r[2] = 0x80000700;  // the ports as memory
    const char *accesses[] = {
        "in.b 0[r1], r9", "in.h 0[r1], r9", "in.w 0[r1], r9", "out.b r0, 0[r1]", "out.h r0, 0[r1]", "out.w r0, 0[r1]",
        "ld.b 0[r2], r9", "ld.h 0[r2], r9", "ld.w 0[r2], r9", "st.b r0, 0[r2]",  "st.h r0, 0[r2]",  "st.w r0, 0[r2]",
    };
    for (const char *access : accesses) {
        gSeenPc = gSeenFlags = 0;
        gSeenBudget = 0;
        // cmp 1, r0 gives CY and S; the handler then sets Z in the record.
        run(std::string("mov 0, r8\ncmp 1, r8\n") + access + "\nsetf z, r10\nsetf c, r11\nbios 2", 0x8000, 1000);
        // mov and cmp take 2 bytes each and the access takes 4, so the next instruction is at
        // 0x8008.
        EXPECT_EQ(gSeenPc, 0x8008u) << access;
        EXPECT_EQ(gSeenFlags, kPswCy | kPswS) << access;
        // mov and cmp have been charged by then, but the access itself has not.
        EXPECT_EQ(gSeenBudget, 1000 - 2) << access;
        // SETF Z sees the handler's change, while the CY from cmp below is still there. An
        // interpreter that kept its flags in local copies across the call would fail one of these
        // two checks.
        EXPECT_EQ(gCpu.r[10], 1u) << access;
        EXPECT_EQ(gCpu.r[11], 1u) << access;
    }
}

// The last bytes inside RAM and ROM are read and written directly; the first
// ones outside follow the bus rules.
TEST_F(MachineTest, LoadsAndStoresAtTheEdgesOfRamAndRom) {
    memStore32(gCpu.ram + 0x1FFFFC, 0x8899AABB);
    memStore32(gCpu.rom + 0xFFFFC, 0x11223344);
    memStore32(gCpu.rom, 0x55667788);
    struct EdgeCase {
        const char *source;
        u32 address, want;
    };
    // RAM ends at 0x1FFFFF and ROM starts at 0xFFF00000. One step past RAM reads all ones, as
    // unmapped space; one step before ROM lies in the top region, which has no handler here and
    // reads 0.
    const EdgeCase loads[] = {
        {"ld.w 0[r1], r9", 0x001FFFFC, 0x8899AABB}, {"ld.b 0[r1], r9", 0x001FFFFF, 0xFFFFFF88},
        {"ld.w 0[r1], r9", 0x00200000, 0xFFFFFFFF}, {"ld.h 0[r1], r9", 0x00200000, 0xFFFFFFFF},
        {"ld.w 0[r1], r9", 0xFFFFFFFC, 0x11223344}, {"ld.b 0[r1], r9", 0xFFFFFFFF, 0x11},
        {"ld.w 0[r1], r9", 0xFFF00000, 0x55667788}, {"ld.w 0[r1], r9", 0xFFEFFFFC, 0},
        {"ld.h 0[r1], r9", 0xFFEFFFFE, 0},
    };
    for (const EdgeCase &c : loads) {
        gCpu.r[1] = c.address;
        EXPECT_EQ(run(std::string(c.source) + "\nbios 2"), 2) << c.source << " at " << std::hex << c.address;
        EXPECT_EQ(gCpu.r[9], c.want) << c.source << " at " << std::hex << c.address;
    }
    gCpu.r[6] = 0xA5A5A5A5;
    // The rows build on each other: the first store changes the top byte of 0x8899AABB to 0xA5,
    // the second must leave that alone, and the third replaces the lower halfword.
    const EdgeCase stores[] = {
        {"st.b r6, 0[r1]", 0x001FFFFF, 0xA599AABB},  // the word at 0x1FFFFC afterwards
        {"st.w r6, 0[r1]", 0x00200000, 0xA599AABB},  // ignored
        {"st.h r6, 0[r1]", 0x001FFFFC, 0xA599A5A5},
    };
    for (const EdgeCase &c : stores) {
        gCpu.r[1] = c.address;
        EXPECT_EQ(run(std::string(c.source) + "\nbios 2"), 1) << c.source;
        EXPECT_EQ(memLoad32(gCpu.ram + 0x1FFFFC), c.want) << c.source;
    }
    EXPECT_EQ(memLoad32(gCpu.rom + 0xFFFFC), 0x11223344u);
}

struct FloatCase {
    const char *op;
    u32 a, b;  // reg2, reg1
    // Kept as raw bits, so infinities and the sign of zero compare exactly and integer results
    // share the column.
    u32 result;
    u32 flags;
    i32 cycles;
};

TEST_F(MachineTest, FloatingPointResultsFlagsAndCycles) {
    const float inf = std::numeric_limits<float>::infinity();
    const u32 nan = 0x7FC00000;
    // CVT.SW rounds to nearest with ties to even, so 2.5 gives 2 and 3.5 gives 4; TRNC.SW cuts
    // toward zero, so -1.7 gives -1. 2147483520 is the largest float below 2^31 and still converts
    // exactly, to 0x7FFFFF80. Conversions read b alone, and a is only the old content of the
    // destination.
    const FloatCase cases[] = {
        {"addf.s", floatBits(1.5f), floatBits(2.25f), floatBits(3.75f), 0, 19},
        {"addf.s", floatBits(1.0f), floatBits(-1.0f), floatBits(0.0f), kPswZ, 19},
        {"subf.s", floatBits(1.0f), floatBits(3.0f), floatBits(-2.0f), kPswS, 21},
        {"mulf.s", floatBits(-2.0f), floatBits(4.0f), floatBits(-8.0f), kPswS, 20},
        {"divf.s", floatBits(1.0f), floatBits(4.0f), floatBits(0.25f), 0, 45},
        {"divf.s", floatBits(1.0f), floatBits(0.0f), floatBits(inf), 0, 45},
        {"divf.s", floatBits(-1.0f), floatBits(0.0f), floatBits(-inf), kPswS, 45},
        {"cvt.ws", 0, 0xFFFFFFF9, floatBits(-7.0f), kPswS, 11},
        {"cvt.ws", 0, 0, floatBits(0.0f), kPswZ, 11},
        {"cvt.sw", 0, floatBits(1.7f), 2, 0, 12},
        {"cvt.sw", 0, floatBits(2.5f), 2, 0, 12},
        {"cvt.sw", 0, floatBits(3.5f), 4, 0, 12},
        {"cvt.sw", 0, floatBits(-1.7f), 0xFFFFFFFE, kPswS, 12},
        {"trnc.sw", 0, floatBits(1.7f), 1, 0, 12},
        {"trnc.sw", 0, floatBits(-1.7f), 0xFFFFFFFF, kPswS, 12},
        {"trnc.sw", 0, floatBits(0.4f), 0, kPswZ, 12},
        // Out of range and NaN give the host's indefinite integer, 0x80000000.
        {"cvt.sw", 0, nan, 0x80000000, kPswS, 12},
        {"trnc.sw", 0, nan, 0x80000000, kPswS, 12},
        {"cvt.sw", 0, floatBits(3e9f), 0x80000000, kPswS, 12},
        {"trnc.sw", 0, floatBits(-3e9f), 0x80000000, kPswS, 12},
        {"cvt.sw", 0, floatBits(inf), 0x80000000, kPswS, 12},
        {"trnc.sw", 0, floatBits(2147483520.0f), 0x7FFFFF80, 0, 12},
    };
    for (const FloatCase &c : cases) {
        gCpu.r[1] = c.b;
        gCpu.r[2] = c.a;
        // Both are set beforehand: OV must be gone after each row, and CY shows the difference
        // checked below.
        setFlags(kPswCy | kPswOv);
        i32 cycles = run(std::string(c.op) + " r1, r2\nbios 2");
        EXPECT_EQ(gCpu.r[2], c.result) << c.op << " " << std::hex << c.a << " " << c.b;
        // Arithmetic clears CY; the conversions keep it.
        bool keepsCarry = c.op[0] == 'c' || c.op[0] == 't';
        // The first letter is enough to pick out cvt.ws, cvt.sw and trnc.sw, since the other
        // operations here start with a, s, m or d.
        EXPECT_EQ(flags(), c.flags | (keepsCarry ? kPswCy : 0)) << c.op << " " << std::hex << c.b;
        EXPECT_EQ(cycles, c.cycles) << c.op;
    }
}

TEST_F(MachineTest, CompareFloatSetsOnlyZeroAndSign) {
    // The flags describe a - b, that is r2 against r1: 1 against 2 gives S. Zeros of opposite sign
    // compare equal.
    struct Case {
        float a, b;
        u32 flags;
    } cases[] = {{1.0f, 1.0f, kPswZ}, {1.0f, 2.0f, kPswS}, {3.0f, 2.0f, 0}, {-0.0f, 0.0f, kPswZ}};
    for (const Case &c : cases) {
        gCpu.r[2] = floatBits(c.a);
        gCpu.r[1] = floatBits(c.b);
        // All four are set first, so a flag that the comparison failed to clear would remain
        // visible.
        setFlags(kPswCy | kPswOv | kPswS | kPswZ);
        i32 cycles = run("cmpf.s r1, r2\nbios 2");
        EXPECT_EQ(flags(), c.flags) << c.a << " vs " << c.b;
        EXPECT_EQ(gCpu.r[2], floatBits(c.a));
        EXPECT_EQ(cycles, 9);
    }
    // Floating-point results aimed at r0 are dropped like integer ones.
    gCpu.r[1] = floatBits(5.0f);
    run("addf.s r1, r0\ncvt.sw r1, r0\nbios 2");
    EXPECT_EQ(gCpu.r[0], 0u);
}

struct BitCopyCase {
    // Addresses go in r30 and r29, their bit offsets in r27 and r26, and the length in bits in
    // r28.
    u32 source, sourceBit, dest, destBit, bits;
    i32 cycles;
};

TEST_F(MachineTest, MovbsuCopiesWholeBytes) {
    // The cost is 1 plus one for each unit moved. 40 bits are 5 bytes: two halfwords and a byte,
    // so 3. If either address is odd, each byte counts: the third row copies from 0x10002 to
    // 0x20001 and needs 2 for two bytes.
    const BitCopyCase cases[] = {
        {0x10000, 0, 0x20000, 0, 40, 1 + 3},   // even: two halfwords and the last byte
        {0x10001, 0, 0x20000, 0, 32, 1 + 4},   // odd source: byte by byte
        {0x10000, 16, 0x20000, 8, 16, 1 + 2},  // bit offsets in bytes; odd destination
        {0x10000, 0, 0x20000, 0, 0, 1},        // nothing to copy
    };
    for (const BitCopyCase &c : cases) {
        // The source bytes are all nonzero and the destination is cleared, so both a missing byte
        // and one too many can be seen.
        for (u32 i = 0; i < 16; ++i) gCpu.ram[0x10000 + i] = static_cast<u8>(0x40 + i);
        std::memset(gCpu.ram + 0x20000, 0, 16);
        gCpu.r[30] = c.source;
        gCpu.r[27] = c.sourceBit;
        gCpu.r[29] = c.dest;
        gCpu.r[26] = c.destBit;
        gCpu.r[28] = c.bits;
        i32 cycles = run("movbsu\nbios 2");
        u32 from = c.source + c.sourceBit / 8, to = c.dest + c.destBit / 8;
        for (u32 i = 0; i < c.bits / 8; ++i) EXPECT_EQ(gCpu.ram[to + i], gCpu.ram[from + i]) << i;
        EXPECT_EQ(gCpu.ram[to + c.bits / 8], 0) << "one byte too many";
        EXPECT_EQ(cycles, c.cycles);
        // The copy leaves its registers as they were; the address and the length do not advance.
        EXPECT_EQ(gCpu.r[30], c.source);
        EXPECT_EQ(gCpu.r[28], c.bits);
        EXPECT_EQ(gCpu.stopRequest, 0u);
    }
    // Halfwords reach the internal backup memory, byte writes do not.
    gCpu.r[30] = 0x10000;
    gCpu.r[27] = 0;
    gCpu.r[29] = 0xE0000000;
    gCpu.r[26] = 0;
    // 24 bits are one halfword and one byte. The halfword at 0xE0000000 stores its low byte 0x40
    // in backup byte 0. The last byte goes to 0xE0000002 as an 8-bit write, which the backup
    // memory does not take, so backup byte 1 stays 0.
    gCpu.r[28] = 24;
    std::memset(gCpu.backupMemory, 0, 4);
    run("movbsu\nbios 2");
    EXPECT_EQ(gCpu.backupMemory[0], 0x40);
    EXPECT_EQ(gCpu.backupMemory[1], 0);
}

TEST_F(MachineTest, MisalignedMovbsuOnlyRequestsAStop) {
    // These are the two bit offsets and the length, each of which has to be a multiple of 8.
    for (int reg : {26, 27, 28}) {
        gCpu.r[26] = gCpu.r[27] = 0;
        gCpu.r[28] = 16;
        gCpu.r[29] = 0x20000;
        gCpu.r[30] = 0x10000;
        // Makes just one of the three uneven per pass, for example a length of 19 bits.
        gCpu.r[reg] += 3;
        // Cleared for each pass, or the request from the register before would satisfy the check.
        gCpu.stopRequest = 0;
        gCpu.ram[0x10000] = 0x77;
        gCpu.ram[0x20000] = 0;
        run("movbsu\nbios 2");
        EXPECT_EQ(gCpu.stopRequest, 1u) << "r" << reg;
        // The stop is requested without an error code, and no byte is copied: 0x77 must not appear
        // at the destination.
        EXPECT_EQ(gCpu.errorCode, 0u);
        EXPECT_EQ(gCpu.ram[0x20000], 0) << "r" << reg;
    }
}

}  // namespace
