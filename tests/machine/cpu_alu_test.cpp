// Register instructions: results, flags and cycle costs, one row per case.
#include <tuple>

#include "core/speed_paths.h"
#include "machine_fixture.h"

namespace {

// A register number with the value to preset or to expect.
struct Reg {
    int n;
    u32 v;
};

// One instruction with its starting state and outcome. Only the registers listed in expect are
// compared, but all four flags must match exactly.
struct AluCase {
    const char *source;
    std::vector<Reg> init;
    u32 initFlags;  // Z S OV CY as in the PSW
    std::vector<Reg> expect;
    u32 flags;
    // Cost of the source lines alone; the bios 2 that ends the program is not counted.
    i32 cycles;
};

constexpr u32 Z = kPswZ, S = kPswS, OV = kPswOv, CY = kPswCy;

// The second operand is the destination, so "sub r1, r2" is r2 - r1. Shift counts use their low
// five bits: 33 shifts by 1, and 32 counts as 0, which clears CY. MUL and DIV put the high word or
// the remainder in r30 before the main result, so with r30 as destination the main result wins: 10
// / 3 leaves 3 there, not 1. OV after a multiply means that the product does not fit in 32 bits.
// Rows that start with flags set show which ones an instruction clears and which it leaves.
const AluCase kAluCases[] = {
    {"mov r1, r2", {{1, 0x12345678}}, Z | S | OV | CY, {{2, 0x12345678}}, Z | S | OV | CY, 1},
    {"mov -3, r2", {}, 0, {{2, 0xFFFFFFFD}}, 0, 1},
    {"add r1, r2", {{1, 1}, {2, 0x7FFFFFFF}}, 0, {{2, 0x80000000}}, S | OV, 1},
    {"add r1, r2", {{1, 1}, {2, 0xFFFFFFFF}}, 0, {{2, 0}}, Z | CY, 1},
    {"add -1, r2", {{2, 0}}, 0, {{2, 0xFFFFFFFF}}, S, 1},
    {"add 15, r2", {{2, 0x7FFFFFF1}}, 0, {{2, 0x80000000}}, S | OV, 1},
    {"sub r1, r2", {{1, 2}, {2, 1}}, 0, {{2, 0xFFFFFFFF}}, S | CY, 1},
    {"sub r1, r2", {{1, 1}, {2, 0x80000000}}, 0, {{2, 0x7FFFFFFF}}, OV, 1},
    // A difference of exactly 2^31 overflows one way round only.
    {"sub r1, r2", {{1, 0x80000000}, {2, 0}}, 0, {{2, 0x80000000}}, S | OV | CY, 1},
    {"sub r1, r2", {{1, 0}, {2, 0x80000000}}, OV | CY, {{2, 0x80000000}}, S, 1},
    {"cmp r1, r2", {{1, 0x80000000}, {2, 0}}, 0, {{2, 0}}, S | OV | CY, 1},
    {"cmp r1, r2", {{1, 5}, {2, 5}}, S | CY, {{2, 5}}, Z, 1},
    {"cmp 15, r2", {{2, 3}}, 0, {{2, 3}}, S | CY, 1},
    {"cmp -16, r2", {{2, 0}}, 0, {{2, 0}}, CY, 1},
    {"shl r1, r2", {{1, 33}, {2, 0x80000001}}, 0, {{2, 2}}, CY, 1},
    {"shl 0, r2", {{2, 0x80000000}}, CY | OV, {{2, 0x80000000}}, S, 1},
    {"shl r1, r2", {{1, 32}, {2, 0}}, CY, {{2, 0}}, Z, 1},
    {"shr 4, r2", {{2, 0x8000001F}}, 0, {{2, 0x08000001}}, CY, 1},
    {"shr r1, r2", {{1, 31}, {2, 0x80000000}}, 0, {{2, 1}}, 0, 1},
    {"sar r1, r2", {{1, 31}, {2, 0x80000000}}, 0, {{2, 0xFFFFFFFF}}, S, 1},
    {"sar 1, r2", {{2, 0xFFFFFFFF}}, 0, {{2, 0xFFFFFFFF}}, S | CY, 1},
    {"sar 0, r2", {{2, 0}}, CY, {{2, 0}}, Z, 1},
    {"mul r1, r2", {{1, 0x10000}, {2, 0x10000}}, CY, {{2, 0}, {30, 1}}, OV | Z | CY, 13},
    {"mul r1, r2", {{1, 0xFFFFFFFE}, {2, 3}}, 0, {{2, 0xFFFFFFFA}, {30, 0xFFFFFFFF}}, S, 13},
    {"mul r1, r30", {{1, 0x10000}, {30, 0x30000}}, 0, {{30, 0}}, OV | Z, 13},
    {"mul r1, r2", {{1, 0x40000000}, {2, 0xFFFFFFFE}}, 0, {{2, 0x80000000}, {30, 0xFFFFFFFF}}, S, 13},
    {"mulu r1, r2", {{1, 0xFFFFFFFF}, {2, 2}}, 0, {{2, 0xFFFFFFFE}, {30, 1}}, OV | S, 13},
    {"mulu r1, r2", {{1, 0x10000}, {2, 0xFFFF}}, 0, {{2, 0xFFFF0000}, {30, 0}}, S, 13},
    {"div r1, r2", {{1, 2}, {2, 0xFFFFFFF9}}, CY, {{2, 0xFFFFFFFD}, {30, 0xFFFFFFFF}}, S | CY, 38},
    {"div r1, r2", {{1, 0xFFFFFFFF}, {2, 0x80000000}}, 0, {{2, 0x80000000}, {30, 0}}, OV | S, 38},
    {"div r1, r30", {{1, 3}, {30, 10}}, 0, {{30, 3}}, 0, 38},
    {"div r1, r2", {{1, 5}, {2, 3}}, OV, {{2, 0}, {30, 3}}, Z, 38},
    {"divu r1, r2", {{1, 2}, {2, 7}}, 0, {{2, 3}, {30, 1}}, 0, 36},
    {"divu r1, r2", {{1, 2}, {2, 0xFFFFFFFF}}, 0, {{2, 0x7FFFFFFF}, {30, 1}}, 0, 36},
    {"or r1, r2", {{1, 0x80000000}, {2, 1}}, OV | CY, {{2, 0x80000001}}, S | CY, 1},
    {"and r1, r2", {{1, 0xF0}, {2, 0x0F}}, OV, {{2, 0}}, Z, 1},
    {"xor r1, r2", {{1, 0xFFFF0000}, {2, 0xFFFF0000}}, 0, {{2, 0}}, Z, 1},
    {"not r1, r2", {{1, 0}}, CY, {{2, 0xFFFFFFFF}}, S | CY, 1},
    {"movea -1, r1, r2", {{1, 0x10000}}, Z, {{2, 0xFFFF}}, Z, 1},
    {"addi 0x8000, r1, r2", {{1, 0x8000}}, 0, {{2, 0}}, Z | CY, 1},
    {"addi 1, r1, r2", {{1, 0x7FFFFFFF}}, 0, {{2, 0x80000000}}, S | OV, 1},
    {"movhi 0x1234, r1, r2", {{1, 0x5678}}, 0, {{2, 0x12345678}}, 0, 1},
    {"movhi 0xFFFF, r1, r2", {{1, 0x10000}}, 0, {{2, 0}}, 0, 1},
    {"ori 0x8000, r1, r2", {{1, 0}}, OV, {{2, 0x8000}}, 0, 1},
    {"andi 0xFFFF, r1, r2", {{1, 0x8000FFFF}}, S, {{2, 0xFFFF}}, 0, 1},
    {"andi 0, r1, r2", {{1, 0xFFFFFFFF}}, 0, {{2, 0}}, Z, 1},
    {"xori 0xFFFF, r1, r2", {{1, 0xFFFFFFFF}}, 0, {{2, 0xFFFF0000}}, S, 1},
    // Results aimed at r0 are dropped.
    {"mov r1, r0\n add r1, r0\n setf t, r0\n stsr psw, r0\n movhi 1, r1, r0", {{1, 7}}, 0, {{0, 0}}, 0, 5},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// AluCase. Failures then name the instruction instead of dumping bytes.
void PrintTo(const AluCase &c, std::ostream *os) { *os << '"' << c.source << '"'; }

// Each row on both interpreters: the decoded blocks and the reference loop.
class AluTest : public MachineTest, public ::testing::WithParamInterface<std::tuple<AluCase, bool>> {
protected:
    // gSpeedPaths is global; without the reset, the interpreter chosen by the last row would carry
    // over into the tests that follow.
    void TearDown() override {
        gSpeedPaths = SpeedPaths{};
        MachineTest::TearDown();
    }
};

TEST_P(AluTest, ResultFlagsAndCycles) {
    const auto &[c, blocks] = GetParam();
    // Has to be set before run, since it selects the interpreter that executes the row.
    gSpeedPaths.predecoded = blocks;
    const std::string where = std::string(c.source) + (blocks ? " (decoded blocks)" : " (reference)");
    for (const Reg &r : c.init) gCpu.r[r.n] = r.v;
    setFlags(c.initFlags);
    // The row's source comes first and the trap after it, so several instructions in one row, as
    // in the r0 case, add up to one cycle count.
    i32 cycles = run(std::string(c.source) + "\nbios 2");
    for (const Reg &r : c.expect) EXPECT_EQ(gCpu.r[r.n], r.v) << where << ": r" << r.n;
    EXPECT_EQ(flags(), c.flags) << where;
    EXPECT_EQ(cycles, c.cycles) << where;
    // The trap handler saw the address after the trap. An equal pc shows that execution ended
    // there on either interpreter.
    EXPECT_EQ(gCpu.pc, lastTrapPc) << where;
}

// Pairs each row with false and true, so a mismatch on one interpreter is reported apart from the
// other.
INSTANTIATE_TEST_SUITE_P(Cpu, AluTest, ::testing::Combine(::testing::ValuesIn(kAluCases), ::testing::Bool()));

// Every condition code against every flag combination, through SETF and Bcond.
bool expectedCondition(u32 cc, u32 f) {
    bool z = f & Z, s = f & S, ov = f & OV, cy = f & CY;
    // The low three bits pick a condition and bit 3 negates it. Code 14 is 6 negated, S equal to
    // OV; code 13 negates "always", which makes a branch that is never taken.
    bool base[8] = {ov, cy, z, cy || z, s, true, s != ov, (s != ov) || z};
    return base[cc & 7] != ((cc & 8) != 0);
}

TEST_F(MachineTest, SetfAndBranchFollowEveryCondition) {
    for (u32 cc = 0; cc < 16; ++cc) {
        // The four flags are the low four bits of the PSW, so counting from 0 to 15 gives each
        // combination once.
        for (u32 f = 0; f < 16; ++f) {
            bool want = expectedCondition(cc, f);
            setFlags(f);
            run("setf " + std::to_string(cc) + ", r2\nbios 2");
            EXPECT_EQ(gCpu.r[2], want ? 1u : 0u) << "setf " << cc << " flags " << f;
            EXPECT_EQ(flags(), f) << "setf changes no flag";

            // Bcond: taken costs 3, not taken 1; the condition sits in bits 12-9.
            static const char *const names[] = {"bv",  "bc",  "bz",  "bnh", "bn", "br",  "blt", "ble",
                                                "bnv", "bnc", "bnz", "bh",  "bp", "nop", "bge", "bgt"};
            setFlags(f);
            // Code 13 is written as a plain nop, which takes no target.
            std::string branch = std::string(names[cc]) + (cc == 13 ? "" : " taken");
            if (cc == 13) branch = "nop";
            // Each path adds one mov to the branch: 3 + 1 = 4 cycles when taken, 1 + 1 = 2 when
            // not. r3 tells which path ran.
            i32 cycles = run(branch + "\nmov 0, r3\nbios 2\ntaken: mov 1, r3\nbios 2");
            EXPECT_EQ(gCpu.r[3], want ? 1u : 0u) << names[cc] << " flags " << f;
            EXPECT_EQ(cycles, want ? 4 : 2) << names[cc] << " flags " << f;
        }
    }
}

TEST_F(MachineTest, BranchesAndJumpsTakeTheirTargets) {
    // Backward branch with a negative displacement, JR, JAL and JMP.
    i32 cycles = run(R"(
        jr start          ; 3
    back:
        mov 2, r4         ; 1
        jmp [r31]         ; 3
    start:
        mov 1, r4         ; 1
        jal sub           ; 3
        br done           ; 3
    sub:
        br back           ; 3
    done:
        bios 2
    )");
    // The block at back runs last and overwrites the 1 set at start.
    EXPECT_EQ(gCpu.r[4], 2u);
    // The return address is that of "br done": jr 4, mov 2, jmp 2, mov 2 and jal 4 bytes put it at
    // 0x800E.
    EXPECT_EQ(gCpu.r[31], 0x8000u + 4 + 2 + 2 + 2 + 4);
    EXPECT_EQ(cycles, 3 + 1 + 3 + 3 + 1 + 3 + 3);
}

TEST_F(MachineTest, DivisionByZeroHaltsWithoutTouchingTheRegisters) {
    for (const char *op : {"div", "divu"}) {
        // A halted machine stays halted, so the second instruction needs a new one.
        freshMachine();
        gCpu.r[1] = 0;
        gCpu.r[2] = 1234;
        gCpu.r[30] = 99;
        setFlags(CY | Z | S);
        load(std::string(op) + " r1, r2\nbios 2");
        gCpu.pc = 0x8000;
        // The slice is started by hand because the program is not expected to reach its closing
        // trap. The budget bounds the idling after the halt.
        gCpu.budget = 100;
        cpuExecute();
        EXPECT_EQ(gCpu.r[2], 1234u) << op;
        EXPECT_EQ(gCpu.r[30], 99u) << op;
        EXPECT_TRUE(halted()) << op;
        // stopped would be set by the closing bios 2, so false shows that nothing after the
        // division ran.
        EXPECT_FALSE(stopped) << op;
    }
}

}  // namespace
