// Decoded blocks against the reference loop: the same programs run on both,
// slice by slice with budgets that end slices inside blocks, and the whole
// processor record and the program's RAM must agree after every slice.
#include <vector>

#include "core/speed_paths.h"
#include "machine_fixture.h"

namespace {

struct Snapshot {
    u32 pc, r[32], flags, sr5;
    i32 budget;
    std::vector<u8> ram;
    bool operator==(const Snapshot &) const = default;
};

class BlocksTest : public MachineTest {
protected:
    void TearDown() override {
        gSpeedPaths = SpeedPaths{};
        MachineTest::TearDown();
    }

    // Runs source from 0x8000 in slices of the given budgets, each slice
    // started with `between` (a change made from outside the processor).
    std::vector<Snapshot> slices(bool blocks, const std::string &source, const std::vector<i32> &budgets,
                                 u32 startFlags, void (*between)(int slice)) {
        gSpeedPaths = SpeedPaths{};
        freshMachine();
        gSpeedPaths.predecoded = blocks;
        load(source);
        gCpu.pc = 0x8000;
        for (int i = 1; i < 8; ++i) gCpu.r[i] = 0x01010101u * static_cast<u32>(i);
        gCpu.r[20] = 0x3FC00000; // 1.5f
        gCpu.r[21] = 0xC0200000; // -2.5f
        setFlags(startFlags);
        std::vector<Snapshot> out;
        for (size_t i = 0; i < budgets.size(); ++i) {
            if (between) between(static_cast<int>(i));
            gCpu.budget = budgets[i];
            cpuExecute();
            Snapshot s;
            s.pc = gCpu.pc;
            std::memcpy(s.r, gCpu.r, sizeof s.r);
            s.flags = flags();
            s.sr5 = gCpu.sr[SrPsw];
            s.budget = gCpu.budget;
            s.ram.assign(gCpu.ram + 0x8000, gCpu.ram + 0x8200);
            out.push_back(s);
        }
        return out;
    }

    void expectSame(const std::string &source, u32 startFlags = 0, void (*between)(int) = nullptr) {
        std::vector<i32> budgets;
        for (i32 b = 1; b <= 40; ++b) budgets.push_back(b); // ends fall on every instruction
        budgets.push_back(0);                                // still one instruction
        budgets.push_back(5000);
        std::vector<Snapshot> plain = slices(false, source, budgets, startFlags, between);
        std::vector<Snapshot> fast = slices(true, source, budgets, startFlags, between);
        ASSERT_EQ(plain.size(), fast.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(fast[i].pc, plain[i].pc) << "slice " << i;
            EXPECT_EQ(fast[i].budget, plain[i].budget) << "slice " << i;
            EXPECT_EQ(fast[i].flags, plain[i].flags) << "slice " << i;
            for (int n = 0; n < 32; ++n) EXPECT_EQ(fast[i].r[n], plain[i].r[n]) << "slice " << i << " r" << n;
            EXPECT_TRUE(fast[i].ram == plain[i].ram) << "slice " << i;
            if (!(fast[i] == plain[i])) return;
        }
    }
};

TEST_F(BlocksTest, ArithmeticLoadsStoresPortsAndBranchesAgree) {
    expectSame(R"(
loop:
        add r1, r2
        sub r2, r3
        shl 3, r3
        sar r1, r4
        mul r2, r5
        mulu r3, r6
        ld.w 0x100[r0], r7
        add 1, r7
        st.w r7, 0x100[r0]
        st.b r7, 0x7001[r0]
        ld.b 0x7001[r0], r8
        ld.h 0x7000[r0], r9
        setf lt, r10
        cmp r10, r0
        movhi 0x1234, r9, r11
        addi -5, r11, r12
        xori 0xFFFF, r12, r13
        addf.s r20, r21
        cmpf.s r21, r20
        mulf.s r20, r21
        trnc.sw r21, r14
        cvt.ws r14, r15
        in.h 0xE00[r0], r17
        out.h r16, 0xE02[r0]
        add 1, r16
        cmp 15, r16
        bne loop
        jal sub
        br loop
sub:
        jmp [r31]
)");
}

// A store that rewrites a later instruction of the running block, and one
// that rewrites an instruction of the loop before it runs again; each loop
// stores the other of two instructions.
TEST_F(BlocksTest, CodeStoredIntoItselfRunsAsStored) {
    expectSame(R"(
        movea 0x0061, r0, r9     ; "mov r1, r3"
        movea 0x0403, r0, r14    ; to "add r2, r3" and back
        movea 0x4461, r0, r12    ; "add 1, r3"
        movea 0x4C04, r0, r15    ; to "sub r5, r3" and back
        movhi hi(patch), r0, r8
        movhi hi(later), r0, r13
loop:
        st.h r9, lo(patch)[r8]
patch:
        add r2, r3
        xor r14, r9
        add 1, r16
        st.h r12, lo(later)[r13]
        xor r15, r12
        add r3, r4
later:
        sub r5, r3
        cmp 10, r16
        bne loop
        br loop
)");
}

// Code changed from outside between slices (as DMA or the BIOS would).
TEST_F(BlocksTest, CodeChangedBetweenSlicesIsDecodedAgain) {
    expectSame(
        R"(
loop:
        add 1, r2
        add r2, r3
        br loop
)",
        0, [](int slice) {
            // "add 2, r2" on odd slices, "add 1, r2" on even ones.
            memStore16(gCpu.ram + 0x8000, slice & 1 ? 0x4442 : 0x4441);
        });
}

// Z and S both set through the PSW, and instructions aimed at r0.
TEST_F(BlocksTest, FlagsOfAWholePswAndWritesToR0) {
    expectSame(R"(
        movea 0x000B, r0, r1     ; Z S CY
        ldsr r1, psw
loop:
        setf z, r2
        setf n, r3
        add r1, r0
        ld.w 0x100[r0], r0
        setf lt, r0
        mov r1, r0
        bz taken
        add 1, r4
taken:
        add 1, r5
        ldsr r1, psw
        bn loop
        br loop
)");
}

} // namespace
