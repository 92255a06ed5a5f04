// Decoded blocks against the reference loop: the same programs run on both,
// slice by slice with budgets that end slices inside blocks, and the whole
// processor record and the program's RAM must agree after every slice.
#include <vector>

#include "core/speed_paths.h"
#include "king/king.h"
#include "machine/v810_internal.h"
#include "machine_fixture.h"

namespace {

struct Snapshot {
    u32 pc, r[32], flags, sr5;
    i32 budget;
    std::vector<u8> ram;
    std::vector<u8> kram;  // its first 256 bytes and KING's register index and write address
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
        gCpu.r[20] = 0x3FC00000;  // 1.5f
        gCpu.r[21] = 0xC0200000;  // -2.5f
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
            s.sr5 = gCpu.sr[SR_PSW];
            s.budget = gCpu.budget;
            s.ram.assign(gCpu.ram + 0x8000, gCpu.ram + 0x8200);
            s.kram.assign(gKing.kram, gKing.kram + 0x100);
            for (u32 word : {gKing.index, gKing.writeAddress}) s.kram.push_back(static_cast<u8>(word));
            out.push_back(s);
        }
        return out;
    }

    // Before the first slice: byte loads and stores at 0x90000000 fold the flags
    // the handler sees into the RAM word at 0x81FC (loads read 0x5A).
    static void foldFlagsAtBusAccesses(int slice) {
        if (slice) return;
        BusHandlerBlock *region = nullptr;
        busHandlerSlot(&gCpu, &region, 0x90000000u, BUS_SLOT_REGION);
        region->read8 = [](u32) -> u32 {
            memStore32(gCpu.ram + 0x81FC, memLoad32(gCpu.ram + 0x81FC) * 33 + flags());
            return 0x5A;
        };
        region->write8 = [](u32, u32) { memStore32(gCpu.ram + 0x81FC, memLoad32(gCpu.ram + 0x81FC) * 33 + flags()); };
    }

    // The same, and 16- and 32-bit port writes to page 0x700 fold the flags
    // the handler sees into the RAM word at 0x81F8.
    static void foldFlagsAtBusAccessesAndPortWrites(int slice) {
        foldFlagsAtBusAccesses(slice);
        if (slice) return;
        BusHandlerBlock *page = nullptr;
        busHandlerSlot(&gCpu, &page, 0x700, BUS_SLOT_IO_PAGE);
        page->write16 =
            page->write32 = [](u32, u32) { memStore32(gCpu.ram + 0x81F8, memLoad32(gCpu.ram + 0x81F8) * 31 + flags()); };
    }

    // count slices of 1 to period cycles in turn, then a long one and a short one.
    static std::vector<i32> cycledSlices(i32 count, i32 period) {
        std::vector<i32> budgets;
        for (i32 b = 1; b <= count; ++b) budgets.push_back(b % period + 1);
        budgets.push_back(100000);
        budgets.push_back(3);
        return budgets;
    }

    static std::vector<i32> shortSlices() {
        std::vector<i32> budgets;
        for (i32 b = 1; b <= 40; ++b) budgets.push_back(b);  // ends fall on every instruction
        budgets.push_back(0);                                // still one instruction
        budgets.push_back(5000);
        return budgets;
    }

    void expectSame(const std::string &source, u32 startFlags = 0, void (*between)(int) = nullptr,
                    const std::vector<i32> &budgets = shortSlices()) {
        std::vector<Snapshot> plain = slices(false, source, budgets, startFlags, between);
        std::vector<Snapshot> fast = slices(true, source, budgets, startFlags, between);
        ASSERT_EQ(plain.size(), fast.size());
        for (size_t i = 0; i < plain.size(); ++i) {
            EXPECT_EQ(fast[i].pc, plain[i].pc) << "slice " << i;
            EXPECT_EQ(fast[i].budget, plain[i].budget) << "slice " << i;
            EXPECT_EQ(fast[i].flags, plain[i].flags) << "slice " << i;
            for (int n = 0; n < 32; ++n) EXPECT_EQ(fast[i].r[n], plain[i].r[n]) << "slice " << i << " r" << n;
            EXPECT_TRUE(fast[i].ram == plain[i].ram) << "slice " << i;
            EXPECT_TRUE(fast[i].kram == plain[i].kram) << "slice " << i;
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

// A store stepped the plain way where the slice ends inside its block
// rewrites a block checked a moment before, which the rest of the slice
// then enters (the port ends that block without touching memory).
TEST_F(BlocksTest, CodeStoredAtTheSliceEndRunsAsStored) {
    std::vector<i32> budgets;
    for (i32 b = 1; b <= 300; ++b) budgets.push_back(b % 13 + 1);
    expectSame(R"(
        movea 0x0061, r0, r9     ; "mov r1, r3"
        movea 0x0403, r0, r14    ; to "add r2, r3" and back
        movhi hi(patch), r0, r8
        movea 0x100, r0, r10
loop:
        st.h r9, lo(patch)[r8]
        bz done
patch:
        add r2, r3
        out.h r3, 0[r10]
        xor r14, r9
        add r3, r4
        br loop
done:
        br done
)",
               0, nullptr, budgets);
}

// KRAM data writes (with increment 1 written by the block itself, with 0
// through KING's quiet path), the index and the addresses go on with the
// block; other writes end it there, with the writes before them done.
TEST_F(BlocksTest, QuietPortWritesGoOnWithTheBlockAndOthersEndIt) {
    expectSame(R"(
        movea 0x600, r0, r10
        movea 0x0E, r0, r11
        movea 0x0D, r0, r12
        movhi 4, r0, r13         ; increment 1, 0 on every other pass
        movhi 4, r0, r15
loop:
        xor r15, r13
        out.h r12, 0[r10]        ; the write address
        andi 0x3F, r4, r6
        or r13, r6
        out.w r6, 4[r10]
        out.h r11, 0[r10]
        add 1, r2
        out.w r2, 4[r10]         ; two half-words
        add r2, r3
        out.h r3, 4[r10]
        out.h r3, 6[r10]         ; the data port's high half
        shl 1, r3
        out.b r3, 4[r10]         ; a byte write: not quiet
        add 3, r4
        out.w r4, 0[r10]         ; the index through a 32-bit write
        out.h r3, 4[r10]         ; a register that is not quiet, or no register
        out.h r11, 0[r10]
        out.w r3, 4[r10]
        cmp 15, r2
        bne loop
        br loop
)");
}

// KRAM data writes in the second bank with increments 1 and 2, read back
// into RAM through the read port, while KING's write cursor and index are
// also changed from outside between slices (a cold reset, or the fields as a
// state load leaves them): the block's own data-port stores see each change
// at once.
TEST_F(BlocksTest, DataPortFollowsKingsCursorWhereverItChanges) {
    auto between = [](int slice) {
        if (slice % 11 == 5) kingReset(gKing, 0);
        if (slice % 11 == 8) {
            gKing.writeBank = 0x40000;
            gKing.writeAddress = 0x3FFFE;
            gKing.writeIncrement = 3;
            gKing.index = 0x0E;
        }
    };
    expectSame(R"(
        movea 0x600, r0, r10
        movea 0x0E, r0, r11
        movea 0x0D, r0, r12
        movea 0x0C, r0, r16
        movhi 0x8004, r0, r13    ; bank 1, increment 1
        movhi 0x000C, r0, r14    ; increment 1 and 2 in turn
        movhi hi(back), r0, r17
        movea lo(back), r17, r17
loop:
        andi 0x3F, r4, r6
        or r13, r6               ; bank 1, increment 1 or 2
        out.h r12, 0[r10]
        out.w r6, 4[r10]         ; the write address
        out.h r11, 0[r10]
        add 1, r2
        out.h r2, 6[r10]         ; the data port's high half
        out.w r2, 4[r10]         ; two half-words
        out.h r3, 4[r10]
        add r2, r3
        out.h r16, 0[r10]        ; the read address: where the writes began
        out.w r6, 4[r10]
        out.h r11, 0[r10]
        in.h 4[r10], r7
        st.h r7, 0[r17]
        in.h 4[r10], r7
        st.h r7, 2[r17]
        in.w 4[r10], r7
        st.h r7, 4[r17]
        shr 16, r7
        st.h r7, 6[r17]
        add 7, r4
        xor r14, r13
        br loop
back:
        .half 0
        .half 0
        .half 0
        .half 0
)",
               0, between, cycledSlices(300, 13));
}

// Stores beside a small routine and into its first and last instruction,
// with the routine starting on either half of a word: the code stored runs
// as stored, and data stored beside it changes nothing.
TEST_F(BlocksTest, StoresIntoAndBesideCodeAtWordEdges) {
    struct Case {
        const char *name;
        const char *padding;  // before the routine: "" starts it in the middle of a word
        const char *target;   // the half-word stored to
        u32 first, second;    // the values stored, one pass each
    };
    const Case cases[] = {
        {"first instruction, word start", ".half 0", "routine", 0x4441, 0x4442},
        {"first instruction, word middle", "", "routine", 0x4441, 0x4442},
        {"last instruction, word start", "", "last", 0x4461, 0x4463},
        {"last instruction, word middle", ".half 0", "last", 0x4461, 0x4463},
        {"data after the code", "", "after", 0x1234, 0x5678},
        {"data after the code, same word", ".half 0", "after", 0x1234, 0x5678},
        {"data before the code, same word", "", "before", 0x1111, 0x2222},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = std::string(R"(
        movhi hi(routine), r0, r8
        movea lo()") + c.target + R"(), r8, r8
        movea )" + std::to_string(c.first) +
                                   R"(, r0, r9
        movea )" + std::to_string(c.first ^ c.second) +
                                   R"(, r0, r14
loop:
        st.h r9, 0[r8]
        jal routine
        xor r14, r9
        add 1, r16
        add r2, r5
        br loop
        )" + c.padding + R"(
before:
        .half 0
routine:
        add 1, r2
        add r2, r4
        add 1, r3
last:
        add 1, r3
        jmp [r31]
after:
        .half 0
)";
        expectSame(source);
    }
}

// Calls, returns, jumps and a never-taken branch that a block goes on
// through, moves whose copy is shifted at once, and a compare with a value
// moved just before and the branch home: with slices ending on every cycle,
// a load through the bus inside a called routine whose handler enters an
// interrupt (the vector returns at once), stores into code in another part
// of the same block, and flags read after each.
TEST_F(BlocksTest, CallsJumpsAndFusedMovesAgreeWhereverTheSliceEnds) {
    auto between = [](int slice) {
        if (slice) return;
        memStore16(gCpu.ram + 0x7FE8, 0x6400);  // level 5: reti
        BusHandlerBlock *region = nullptr;
        busHandlerSlot(&gCpu, &region, 0x90000000u, BUS_SLOT_REGION);
        region->read8 = [](u32) -> u32 {
            cpuInterrupt(&gCpu, 5);
            return 0x5A;
        };
    };
    struct Case {
        const char *name;
        const char *source;
    };
    const Case kCases[] = {
        {"a call and its routine as one loop", R"(
        movhi 0x9000, r0, r7
        movhi hi(patch), r0, r19
        movea 0x4461, r0, r18    ; "add 1, r3"
        movea 3, r0, r17         ; to "add 2, r3" and back
        ldsr r0, psw
loop:
        setf c, r23
        mov r2, r8
        shr 3, r8
        setf c, r9
        mov r8, r10
        shl 4, r10
        setf z, r24
        mov r10, r11
        sar 2, r11
        add r11, r12
        mov r12, r12
        shl 1, r12
        st.h r18, lo(patch)[r19]
        xor r17, r18
        jal leaf
        add 1, r2
        movea 200, r0, r8
        cmp r8, r2
        blt loop
        mov r0, r2
        br loop
leaf:
        mov r2, r14
        shl 1, r14
        or r14, r15
patch:
        add 1, r3
        mov r15, r25
        sar 31, r25
        ld.b 0[r7], r16
        xor r16, r15
        jmp [r31]
)"},
        {"jumps, and returns after r31 was written", R"(
        movhi 0x9000, r0, r7
        ldsr r0, psw
loop:
        add 1, r2
        jr skip
        add 5, r13
skip:
        nop
        br on
        add 7, r13
on:
        jal nested
        movea 9, r0, r8
        cmp r8, r2
        bnz loop
        mov r0, r2
        br loop
nested:
        mov r31, r20
        jal leaf
        mov r20, r31
        jmp [r31]
leaf:
        add 1, r21
        ld.b 0[r7], r16
        add r16, r22
        jmp [r31]
)"},
        {"a loop home after moves shifted, and a return through a new r31", R"(
        movhi 0x8000, r0, r29
        movea 0x3F, r29, r29
loop:
        add 1, r2
        mov r2, r9
        shl 3, r9
        jal leaf
        mov r9, r10
        shr 2, r10
        mov r10, r11
        sar 1, r11
        setf nz, r12
        or r29, r11
        mov r11, r13
        sar 4, r13
        add r29, r13
        movea 20, r0, r8
        cmp r8, r2
        bl loop
        mov r0, r2
        add 1, r6
        jal routine
        add 9, r4                ; never, unless the return went back here
other:
        br loop
leaf:
        add r2, r7
        jmp [r31]
routine:
        add r2, r5
        movhi hi(other), r0, r31
        movea lo(other), r31, r31
        jmp [r31]
)"},
    };
    const std::vector<i32> budgets = cycledSlices(500, 53);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        expectSame(c.source, 0, between, budgets);
    }
}

// A load or store and the add of a 5-bit value after it, done as one op:
// with the add's flags read after it and not, the add on the loaded register
// or the address, and the block left between the two (a load or store
// through the bus, whose handlers fold the flags they see into RAM, and a
// store into code).
TEST_F(BlocksTest, LoadsAndStoresWithTheAddAfterThemAgree) {
    std::vector<i32> budgets;
    for (i32 b = 1; b <= 500; ++b) budgets.push_back(b % 47 + 1);
    budgets.push_back(100000);
    expectSame(R"(
        movhi 0x9000, r0, r7
        movhi hi(data), r0, r5
        movea lo(data), r5, r5
        movhi hi(patch), r0, r19
        movea 0x4461, r0, r18    ; "add 1, r3"
        movea 3, r0, r17         ; to "add 2, r3" and back
        movea 40, r0, r21
loop:
        andi 0x1F, r2, r4
        add r5, r4
        ld.b 0[r4], r8
        add 1, r4
        setf c, r9
        ld.h 0[r4], r10
        add -1, r10
        add r10, r11
        ld.w 0[r4], r12
        add 3, r12
        st.b r12, 0[r7]
        st.h r11, 2[r4]
        add -2, r13
        st.w r13, 4[r4]
        add 7, r13
        bn negative
        ld.b 0[r7], r14
        add 1, r14
        st.h r18, lo(patch)[r19]
        add 1, r15
        xor r17, r18
patch:
        add 1, r3
        add 1, r2
        cmp r21, r2
        blt loop
negative:
        mov r0, r2
        br loop
data:
        .word 0x80FF7F01, 0x12345678, 0xFFFFFFFF, 0x7FFFFFFF, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11
)",
               0, foldFlagsAtBusAccesses, budgets);
}

// Two word loads through one base: as one record, and where the first
// load replaces the base (a pointer followed), the second replaces it, the
// first goes through the bus, or the bases differ.
TEST_F(BlocksTest, WordLoadsThroughOneBaseAgree) {
    expectSame(R"(
        movhi hi(data), r0, r5
        movea lo(data), r5, r5
        movea 16, r5, r14
        st.w r14, 0[r5]
        movhi 0x20, r0, r15
        movea 30, r0, r21
loop:
        ld.w 4[r5], r8
        ld.w 8[r5], r9
        mov r5, r6
        ld.w 0[r6], r6           ; the pointer at the start of data
        ld.w 4[r6], r11
        mov r5, r7
        ld.w 12[r7], r12
        ld.w 20[r7], r7
        ld.w 0[r15], r13         ; past the end of RAM
        ld.w -4[r15], r16
        ld.w 4[r14], r17         ; two bases
        ld.w 8[r5], r18
        add r8, r4
        add r9, r4
        add r6, r4
        add r11, r4
        add r12, r4
        add r7, r4
        add r13, r4
        add r16, r4
        add r17, r4
        add r18, r4
        st.w r4, 8[r5]
        add r4, r20
        st.w r20, 20[r5]
        add -1, r21
        bnz loop
        movea 30, r0, r21
        br loop
data:
        .word 0, 0x11111111, 0x22222222, 0x33333333, 0x44444444, 0x55555555, 0x66666666, 0x77777777
)",
               0, nullptr, cycledSlices(300, 37));
}

// An add without flag work and the store of its sum, of each width and
// both kinds of add, beside a store of another register and after a store's
// own add; through the bus (the add's flags worked out again there) and into
// the block's own code.
TEST_F(BlocksTest, AddsAndTheStoreOfTheirSumAgree) {
    expectSame(R"(
        movhi 0x9000, r0, r7
        movhi hi(data), r0, r5
        movea lo(data), r5, r5
        movhi hi(patch), r0, r19
        movea lo(patch), r19, r19
        movea 0x7FF0, r0, r12
        movea 30, r0, r21
loop:
        add r12, r8
        st.b r8, 0[r5]
        add r8, r9
        st.h r9, 2[r5]
        add r9, r10
        st.w r10, 4[r5]
        add 5, r11
        st.b r11, 8[r5]
        add -7, r13
        st.h r13, 10[r5]
        add 3, r14
        st.w r14, 12[r5]
        add r12, r15             ; a store of another register
        st.h r16, 16[r5]
        add 1, r16
        st.w r15, 20[r5]
        add r12, r17             ; through the bus
        st.b r17, 0[r7]
        add -3, r18
        st.b r18, 1[r7]
        ld.h 0[r19], r20         ; "add 1, r3" to "add 2, r3" and back
        xori 1, r20, r20
        add 0, r20
        st.h r20, 0[r19]
patch:
        add 1, r3
        cmp r0, r0
        ld.w 0[r5], r4
        add r4, r6
        ld.w 12[r5], r4
        add r4, r6
        add -1, r21
        bnz loop
        movea 30, r0, r21
        br loop
data:
        .word 0, 0, 0, 0, 0, 0, 0, 0
)",
               0, foldFlagsAtBusAccesses, cycledSlices(400, 41));
}

// A 32-bit value made by MOVHI from r0 and MOVEA into the same register,
// beside pairs that are not one: MOVHI from another register, MOVEA into
// another register, from another one, or of another register.
TEST_F(BlocksTest, ValuesMadeByMovhiAndMoveaAgree) {
    expectSame(R"(
        movea 20, r0, r21
loop:
        movhi 0x1234, r0, r5
        movea -0x7001, r5, r5
        movhi 0x8001, r6, r7
        movea 0x7FFF, r7, r7
        movhi 0x00F0, r0, r8
        movea -1, r8, r9
        movhi 0x4321, r0, r10
        movea 0x10, r11, r10
        movhi 0x5555, r0, r12
        movea 7, r13, r13
        add r5, r4
        add r7, r4
        add r8, r4
        add r9, r4
        add r10, r4
        add r12, r4
        add r13, r4
        add 3, r6
        add -5, r11
        add -1, r21
        bnz loop
        movea 20, r0, r21
        br loop
)",
               0, nullptr, cycledSlices(300, 29));
}

// A load, an add to what it loaded and a store of the sum back to the same
// place: of each width, an add of a value or of a register with its flags
// read, set again or only Z read by the branch home; and the cases that stay
// three records or leave (the loaded register added to itself or used as the
// base, another displacement, ROM, the bus, the block's own code). Values
// and flags of every pass are summed in r4.
TEST_F(BlocksTest, LoadsAddsAndStoresBackToOnePlaceAgree) {
    expectSame(R"(
        movhi 0x9000, r0, r7
        movhi hi(data), r0, r5
        movea lo(data), r5, r5
        movhi hi(patch), r0, r19
        movhi 0xFFF0, r0, r24
        movea 4, r5, r2
        movea 1, r0, r18
        movea -1, r0, r23
        movea 30, r0, r21
loop:
        ld.b 0[r5], r8           ; a byte and a value, its flags read
        add 7, r8
        st.b r8, 0[r5]
        setf c, r9
        setf v, r10
        add r8, r4
        add r9, r4
        add r10, r4
        ld.h 2[r5], r11          ; a half-word, its flags set again
        add -3, r11
        st.h r11, 2[r5]
        add r11, r4
        ld.w 4[r5], r12          ; a word and a register
        add r21, r12
        st.w r12, 4[r5]
        setf n, r13
        setf c, r20
        add r13, r4
        add r20, r4
        st.w r21, 8[r5]
        ld.w 8[r5], r14          ; the loaded register added to itself
        add r14, r14
        st.w r14, 8[r5]
        setf v, r22
        add r22, r4
        add r14, r4
        mov r21, r14
        ld.h 12[r5], r15         ; stored somewhere else
        add 1, r15
        st.h r15, 14[r5]
        ld.b 28[r5], r15         ; through another base
        add 1, r15
        st.b r15, 28[r2]
        movea 33, r5, r1
        st.w r1, 24[r5]
        mov r5, r1
        ld.w 24[r1], r1          ; loaded into its own base
        add 1, r1
        st.w r1, 24[r1]
        ld.w 0[r24], r25         ; ROM
        add 1, r25
        st.w r25, 0[r24]
        ld.b 0[r7], r16          ; the bus
        add 1, r16
        st.b r16, 0[r7]
        ld.h lo(patch)[r19], r17 ; the block's own code: "add 1, r3" to
        add r18, r17             ; "add 2, r3" and back
        st.h r17, lo(patch)[r19]
patch:
        add 1, r3
        mov r0, r26
        sub r18, r26
        mov r26, r18
        movea 3, r0, r27
        st.w r27, 16[r5]
        shl 1, r6
count:
        shl 1, r6                ; Z of a counter in memory
        ld.w 16[r5], r28
        add -1, r28
        st.w r28, 16[r5]
        bnz count
        movea 4, r0, r27
        st.b r27, 20[r5]
        shl 1, r6
bytes:
        shl 1, r6                ; the same with an add of a register
        ld.b 20[r5], r29
        add r23, r29
        st.b r29, 20[r5]
        bnz bytes
        setf c, r30
        add r30, r4
        add -1, r21
        bnz loop
        movea 30, r0, r21
        br loop
data:
        .word 0x80FF7F79, 0x7FFFFFF0, 0x40000001, 0x12345678, 0, 0, 0, 0
        .word 0, 0, 0, 0, 0, 0, 0, 0
)",
               0, foldFlagsAtBusAccesses, cycledSlices(500, 43));
}

// Port handlers that enter an interrupt, queue an event before the slice's
// end, change the flags in the record or write memory (the code right after
// the port read, or data), each on some of the calls: the blocks go on from
// the record as the reference loop does.
u32 gPortCalls = 0;
u32 busyRead(u32) {
    ++gPortCalls;
    if (gPortCalls % 5 == 0) cpuInterrupt(&gCpu, 5);
    if (gPortCalls % 7 == 0) schedEvent(&gCpu, 7, 3);
    return gPortCalls * 3;
}
// Every third call rewrites the instruction right after the IN.H.
u32 gPatchCalls = 0;
u32 patchingRead(u32) {
    ++gPatchCalls;
    if (gPatchCalls % 3 == 0) ramWrite16(0x800A, gPatchCalls & 1 ? 0x08E6 : 0x04E6);  // "sub" or "add r6, r7"
    return gPatchCalls;
}
void busyWrite(u32, u32 value) {
    ++gPortCalls;
    if (gPortCalls % 3 == 0) gCpu.cy ^= 1;
    if (gPortCalls % 13 == 0) cpuInterrupt(&gCpu, 5);
    if (gPortCalls % 17 == 0) ramWrite16(0x81F2, value);
}

TEST_F(BlocksTest, PortHandlersThatChangeTheRecordOrCodeAgree) {
    auto between = [](int slice) {
        if (slice) return;
        gPortCalls = gPatchCalls = 0;
        memStore16(gCpu.ram + 0x7FE8, 0x6400);  // level 5: reti
        BusHandlerBlock *page = nullptr;
        busHandlerSlot(&gCpu, &page, 0x700, BUS_SLOT_IO_PAGE);
        *page = {busyRead, patchingRead, busyRead, nullptr, busyWrite, busyWrite, busyWrite, nullptr};
    };
    expectSame(R"(
        movea 0x700, r0, r10
        ldsr r0, psw
loop:
        in.h 0[r10], r6
        add r6, r7               ; at 0x800A, rewritten by the IN.H
        out.h r7, 2[r10]
        in.b 4[r10], r8
        add r8, r9
        setf c, r15
        out.b r9, 6[r10]
        in.w 8[r10], r11
        xor r11, r12
        out.w r12, 8[r10]
        andi 7, r6, r13
        bnz loop
        add 1, r14
        br loop
)",
               0, between, cycledSlices(500, 43));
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
            memStore16(busRam() + 0x8000, slice & 1 ? 0x4442 : 0x4441);
        });
}

// Loops with more than one way out: conditional branches taken on some
// passes and not on others, with slices that end on every cycle around
// them, after a plain flag setter for every condition, after a block's
// whole room of ops, and with code after the branch changed from outside
// between slices.
TEST_F(BlocksTest, LoopsWithTwoExitsAgreeWhereverTheSliceEnds) {
    static const char *const kBranches[16] = {"bv",  "bc",  "bz",  "bnh", "bn", "br",  "blt", "ble",
                                              "bnv", "bnc", "bnz", "bh",  "bp", "nop", "bge", "bgt"};
    // Every condition after a subtract and after a shift (no fused form),
    // on operands that walk across the edges as the loop goes round.
    std::string conditions = R"(
        movhi 0x7FFF, r0, r1
        movea -3, r0, r2
loop:
        add r2, r1
)";
    for (int condition = 0; condition < 16; ++condition) {
        if (condition == 5) continue;
        std::string skip = "skip" + std::to_string(condition);
        conditions += "        mov r1, r6\n        sub r2, r6\n";
        conditions += std::string("        ") + kBranches[condition] + (condition == 13 ? "" : " " + skip) + "\n";
        conditions += "        addi " + std::to_string(condition + 1) + ", r20, r20\n";
        conditions += "        shl 1, r6\n";
        conditions += std::string("        ") + kBranches[condition] + (condition == 13 ? "" : " " + skip) + "\n";
        conditions += "        add 1, r21\n" + skip + ":\n        shr 1, r20\n";
    }
    conditions += "        add 1, r2\n        jr loop\n";
    // Thirty ops before a compare and branch: the block is full there.
    std::string longBlock = "loop:\n";
    for (int i = 0; i < 30; ++i) longBlock += "        add 1, r" + std::to_string(8 + i % 4) + "\n";
    longBlock +=
        "        cmp 12, r8\n        bz out\n        add 1, r12\n        br loop\nout:\n        mov r0, r8\n"
        "        add 1, r13\n        br loop\n";
    struct Case {
        const char *name;
        std::string source;
        void (*between)(int);
    };
    const Case kCases[] = {
        {"a byte scan with two exits, as one loop", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
        movea 0x0302, r0, r9
        st.h r9, 0[r4]
        movea 0x0001, r0, r9
        st.h r9, 2[r4]
round:
        mov r4, r6
        movea 3, r0, r13
scan:
        ld.b 0[r6], r14
        add 1, r6
        add -1, r13
        be scanned
        cmp r0, r14
        bne scan
scanned:
        add r6, r15
        add 1, r16
        movea 7, r0, r9
        and r16, r9
        st.b r9, 1[r4]
        br round
)",
         nullptr},
        {"a count kept in RAM, its branch home after the store", R"(
        movhi hi(0x8100), r0, r20
        movea lo(0x8100), r20, r20
round:
        mov 7, r9
        st.w r9, 0[r20]
digit:
        mov r8, r6
        shr 28, r6
        add r6, r7
        shl 4, r8
        add 3, r8
        ld.w 0[r20], r9
        add -1, r9
        st.w r9, 0[r20]
        bne digit
        add 1, r10
        br round
)",
         nullptr},
        {"an inner loop that calls out when out of order", R"(
        movhi hi(0x8100), r0, r20
        movea lo(0x8100), r20, r20
        movea 0x1234, r0, r9
        st.w r9, 0[r20]
        movea 0x0567, r0, r9
        st.w r9, 4[r20]
        movhi hi(0x8200), r0, r3
outer:
        mov r20, r6
        movea 3, r0, r7
inner:
        ld.h 0[r6], r11
        ld.h 2[r6], r12
        cmp r12, r11
        ble ordered
        jal swap
ordered:
        add 2, r6
        add -1, r7
        bne inner
        ld.w 0[r20], r9
        add 3, r9
        st.w r9, 0[r20]
        br outer
swap:
        add -4, r3
        st.w r31, 0[r3]
        st.h r12, 0[r6]
        st.h r11, 2[r6]
        ld.w 0[r3], r31
        add 4, r3
        jmp [r31]
)",
         nullptr},
        {"every condition after a plain flag setter", conditions, nullptr},
        {"a branch after a block's whole room", longBlock, nullptr},
        {"code after a branch changed between slices", R"(
loop:
        add 1, r2
        cmp 7, r2
        bz wrap
        add 1, r3
        add r2, r4
        br loop
wrap:
        mov r0, r2
        br loop
)",
         [](int slice) {
             // "add 1, r3" on even slices, "add 3, r3" on odd ones.
             memStore16(busRam() + 0x8008, slice & 1 ? 0x4463 : 0x4461);
         }},
    };
    const std::vector<i32> budgets = cycledSlices(600, 41);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        expectSame(c.source, 0, c.between, budgets);
    }
}

// Code changed by a port or bus handler in the middle of a slice, through
// the calls a unit makes to write memory behind the processor's back: the
// blocks after the handler see the new code.
TEST_F(BlocksTest, CodeChangedByAHandlerInsideASliceIsDecodedAgain) {
    auto between = [](int slice) {
        if (slice) return;
        BusHandlerBlock *page = nullptr;
        busHandlerSlot(&gCpu, &page, 0x100, BUS_SLOT_IO_PAGE);
        // "add 1, r3" and "add 3, r3" in turn at "patch".
        page->write16 = [](u32, u32 value) { ramWrite16(0x800E, value & 1 ? 0x4463 : 0x4461); };
        BusHandlerBlock *region = nullptr;
        busHandlerSlot(&gCpu, &region, 0x90000000u, BUS_SLOT_REGION);
        // "add r2, r4" and "sub r2, r4" in turn at "later".
        region->write8 = [](u32, u32 value) { memStore16(busRam() + 0x8016, value & 2 ? 0x0882 : 0x0482); };
    };
    std::vector<i32> budgets;
    for (i32 b = 1; b <= 300; ++b) budgets.push_back(b % 29 + 1);
    budgets.push_back(5000);
    expectSame(R"(
        movhi 0x9000, r0, r7
        movea 0x100, r0, r8
loop:
        add 1, r2
        out.h r2, 0[r8]
patch:
        add 1, r3
        add r3, r5
        st.b r2, 0[r7]
later:
        add r2, r4
        add r4, r6
        br loop
)",
               0, between, budgets);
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

// Flags no later op reads are not worked out: not for an op whose flags are
// set again only in part (logic ops keep CY), are read after the block ends,
// or are needed where a load or store through the bus or a store into code
// leaves the block (unless they come from an add still in its registers,
// worked out again there). The numbers change every pass (r8 steps by an odd
// constant), and the bus handlers at 0x90000000 fold the flags they see into
// the RAM word at 0x81FC.
TEST_F(BlocksTest, FlagsSkippedOnlyWhereNothingReadsThem) {
    std::vector<i32> budgets;
    for (i32 i = 0; i < 600; ++i) budgets.push_back(1 + i * 37 % 120);
    budgets.push_back(5000);
    expectSame(R"(
        movhi 0x9000, r0, r7
        movhi 0x9E37, r0, r21
        movea 0x79B9, r21, r21
        movea 0x0864, r0, r18    ; "sub r4, r3"
        movea 0x4005, r0, r28    ; to "setf c, r3" and back
        movhi hi(patch), r0, r19
loop:
        add r21, r8              ; CY out; OR sets only OV, Z and S again
        or r1, r2
        setf c, r3
        shl 1, r8
        and r8, r4
        setf nc, r9
        add r3, r9
        sub r8, r2               ; the flags a load through the bus sees
        ld.b 0[r7], r10
        add r1, r10
        add 3, r23               ; an add the load works out again
        ld.b 0[r7], r10
        add r1, r10
        add r21, r24             ; and a store, of two registers
        st.b r24, 2[r7]
        add r21, r25             ; a result moved on: the flags are kept
        mov r1, r25
        ld.b 0[r7], r10
        add r8, r26              ; an operand moved on
        mov r2, r8
        st.b r26, 2[r7]
        add r26, r26
        sar 1, r8                ; and a store through the bus
        st.b r8, 1[r7]
        cmp r8, r9
        mul r2, r5               ; r30 without the flags
        xor r5, r6
        mulu r6, r1
        not r8, r11
        sar 1, r11
        shr r1, r11
        shl r2, r11
        sar r2, r11
        addi 7, r11, r12
        ori 3, r12, r13
        andi 0xFF, r13, r14
        xori 0x55, r14, r15
        cmp r14, r15
        cmp 5, r15
        xor r28, r18
        add -1, r16              ; the flags at the store into the code below,
        st.h r18, lo(patch)[r19] ; which may read them next
patch:
        add r2, r3
        add 1, r16
        add r21, r22
        bnh loop
        shl 3, r17
        br loop
)",
               0, foldFlagsAtBusAccesses, budgets);
}

// Shifts, subtracts and adds whose flags only a way out of the block could
// see: loads and stores through the bus and port writes that reach their
// handler, each of which folds the flags it sees into RAM.
TEST_F(BlocksTest, FlagsWorkedOutAgainWhereAnOpLeavesTheBlock) {
    expectSame(R"(
        movhi 0x9000, r0, r7
        movea 0x700, r0, r10
        movhi 0x8000, r0, r13
        movea 5, r0, r20
loop:
        xor r13, r2
        shl 3, r2                ; a shift of a register into itself
        st.b r2, 0[r7]
        add 1, r3
        mov r2, r4
        shr 5, r4                ; a move and a shift
        out.h r4, 0[r10]
        sub r3, r5
        ld.b 0[r7], r8
        mov r8, r9
        sar 2, r9
        out.w r9, 4[r10]
        addi 0x1234, r5, r11     ; an add of another register
        st.b r11, 1[r7]
        andi 15, r11, r11
        addi -7, r11, r11        ; and of its own, about 0
        ld.b 0[r7], r12
        add r12, r13
        st.b r13, 2[r7]
        shr 1, r14               ; a shift whose value an op on the way changes
        mov r13, r14
        st.b r14, 3[r7]
        add r13, r15
        add r15, r15             ; an add of a register to itself, and a
        st.b r15, 0[r7]          ; move of one into itself, before a store
        mov r2, r16
        shl 7, r16
        mov r16, r16
        shr 3, r16
        st.b r16, 1[r7]
        add -1, r20
        bnz loop
        movea 5, r0, r20
        add r2, r13
        br loop
)",
               0, foldFlagsAtBusAccessesAndPortWrites, cycledSlices(400, 61));
}

// Loops that set every flag before they read one: the flags of the compare
// or add that branches home, or of the add a branch on Z or S reads, are
// worked out only on the ways out (the loop ends, the slice does at its
// branch home, or an op leaves through the bus), where setf reads them.
TEST_F(BlocksTest, LoopsThatSetTheirFlagsFirstLeaveWithTheBranchsFlags) {
    // Each loop starts with a move (a slice may end after it) and a subtract
    // that sets every flag and leaves Z set, which its branch home never does.
    const std::string source = R"(
        movea 30, r0, r4
outer:
        add 1, r25
        andi 63, r25, r5
        movea -10, r0, r3
        sub r5, r3
loopA:
        mov r1, r26
        sub r21, r21             ; a compare of two registers, CY set
        add r1, r2               ; once r3 is no longer negative
        add 7, r3
        cmp r4, r3
        blt loopA
        setf c, r6
        setf v, r7
        setf n, r8
        movea 200, r0, r10
loopB:
        mov r1, r26
        sub r22, r22             ; an add of a 5-bit value
        add r1, r9
        add -3, r10
        bp loopB
        setf c, r11
        setf z, r12
        andi 3, r25, r14
loopC:
        mov r1, r26
        sub r23, r23             ; a compare with a 5-bit value
        add r9, r13
        add 1, r14
        cmp 7, r14
        ble loopC
        setf nh, r15
loopD:
        mov r1, r26
        sub r24, r24             ; a value moved in and compared
        add r2, r16
        add 5, r17
        movea 300, r0, r18
        cmp r18, r17
        bl loopD
        setf lt, r19
        setf v, r20
        andi 0xFF, r17, r17
        andi 7, r25, r29
        add 1, r29
loopE:
        setf c, r27              ; reads the flags of the last pass: flag work
        add r27, r28
        add -1, r29
        bnz loopE
        add r28, r30
        andi 7, r25, r29
        add 2, r29
        movhi 0x9000, r0, r7
        movhi hi(data), r0, r27
        movea lo(data), r27, r27
loopF:
        mov r1, r26
        sub r21, r21
        ld.w 0[r27], r28         ; a counter's add after a load, Z alone
        add -1, r29
        st.b r28, 0[r7]          ; through the bus: the add's flags again
        bnz loopF
        setf c, r31              ; the flags on the way out, kept in r30
        add r31, r30
        setf z, r31
        add r30, r30
        add r31, r30
        movhi 0xF800, r0, r10
        movhi 0x1000, r0, r12
loopG:
        mov r1, r26
        sub r22, r22
        add r12, r10             ; an add of a register, CY only on the first
        mov r10, r13             ; pass, OV only on the last
        st.w r13, 4[r27]
        bp loopG
        setf c, r31
        add r30, r30
        add r31, r30
        andi 7, r25, r10
        add 2, r10
loopJ:
        mov r1, r26
        sub r22, r22
        add -1, r10              ; an add of a 5-bit value as a record of its own
        mov r10, r13
        st.w r13, 4[r27]
        bnz loopJ
        andi 7, r25, r17
        add 4, r17
loopH:
        mov r1, r26
        sub r23, r23
        st.w r17, 12[r27]
        add -3, r17              ; an add whose register is moved on
        movea 2, r17, r17
        bnz loopH
        setf z, r31
        add r30, r30
        add r31, r30
        andi 7, r25, r18
loopI:
        mov r1, r26
        sub r24, r24
        add -1, r18              ; a branch on CY
        st.w r18, 8[r27]
        bc loopI
        setf z, r31
        add r30, r30
        add r31, r30
        br outer
data:
        .word 0x12345678, 0, 0, 0
)";
    for (i32 period : {53, 47, 41, 37, 31, 29, 23, 19, 17, 13, 11, 7})
        expectSame(source, 0, nullptr, cycledSlices(600, period));
}

// Loops that may be left (through the bus, a port handler or a store into
// their own code) before they set their flags: where the way out can work
// the branch home's flags out again, the body runs twice and the ways out
// of the second copy take the branch's flags again; where it cannot (a
// register the home reads written before, a setf, a body too long to
// double), the home does its flag work. Each way out alternates between a
// path that leaves the block (the bus, a port handler) and one that goes on
// (RAM, KRAM's data port), so that passes leave from either copy, and each
// handler folds the flags it sees; the values compared step far on each
// pass, so that the flags differ from pass to pass.
TEST_F(BlocksTest, LoopsLeftBeforeTheirFlagWorkRunTheirBodyTwice) {
    struct Kind {
        const char *setup;  // the loop ends after r24 passes (or sooner)
        const char *step;
        const char *home;   // @: the loop's label
        const char *value;  // the register that steps
    };
    // A compare of two registers, a compare with a 5-bit value, an add of
    // one, and a MOVEA from r0 and a compare.
    static const Kind kinds[] = {
        {"mov r6, r4\nmul r24, r4\nadd r3, r4", "add r6, r3", "cmp r4, r3\nbne @", "r3"},
        {"mov r6, r14\nmul r24, r14\nmovea 7, r0, r13\nsub r14, r13\nmov r13, r14", "add r6, r14", "cmp 7, r14\nbne @",
         "r14"},
        {"mov r6, r13\nadd -1, r13\nmul r24, r13\nmov r0, r16\nsub r13, r16", "add r6, r16", "add -1, r16\nbnz @", "r16"},
        {"mov r6, r17\nmul r24, r17\nmovea 300, r0, r13\nsub r17, r13\nmov r13, r17", "add r6, r17",
         "movea 300, r0, r18\ncmp r18, r17\nbne @", "r17"},
    };
    // The ways out ($: the value written) and the change of their address: a
    // byte load or store at r7 (the bus, or RAM at 0x8100), a 16- or 32-bit
    // write at 4[r9] (the handler at 0x700, or KRAM's data port). (A loop
    // that only loads counts a register, so that it is no wait loop.)
    static const char *const exits[][2] = {
        {"ld.b 0[r7], r10", "add 1, r29\nxor r8, r7"},
        {"st.b $, 0[r7]", "xor r8, r7"},
        {"out.h $, 4[r9]", "xor r11, r9"},
        {"out.w $, 4[r9]", "xor r11, r9"},
    };
    auto replaced = [](std::string text, char mark, const std::string &with) {
        for (size_t at; (at = text.find(mark)) != std::string::npos;) text.replace(at, 1, with);
        return text;
    };
    std::string source = "jr main\n";
    for (int i = 0; i < 127; ++i) source += ".word 0\n";  // data up to 0x8200
    source += R"(
main:
        movhi 0x9000, r0, r7
        movhi 0x9000, r0, r8
        xori 0x8100, r8, r8      ; r7 between the bus and RAM
        movea 0x600, r0, r9
        movea 0xFC, r0, r11      ; r9 between KING's ports and page 0x700
        movea 0x0D, r0, r12
        out.h r12, 0[r9]         ; KING's write address 0, increment 1
        movhi 4, r0, r12
        out.w r12, 4[r9]
        movea 0x0E, r0, r12
        out.h r12, 0[r9]         ; and KRAM data at 4[r9]
        movhi 0x6A3C, r0, r19
        movea 0x5A01, r19, r19
outer:
        add 1, r25
        mov r25, r6
        shl 27, r6
        xor r19, r6              ; the step of the loops
)";
    int n = 0;
    // body: the ops between the way out and the change of its address.
    auto loop = [&](const Kind &kind, int exit, const std::string &before, const std::string &body) {
        const std::string label = "loop" + std::to_string(++n);
        source += "addi " + std::to_string(n) + ", r25, r24\nandi 7, r24, r24\nadd 3, r24\n";
        source += std::string(kind.setup) + "\n" + label + ":\n" + before;
        source += replaced(exits[exit][0], '$', kind.value) + "\n" + body + exits[exit][1] + "\n";
        source += std::string(kind.step) + "\n" + replaced(kind.home, '@', label) + "\n";
    };
    for (const Kind &kind : kinds)
        for (int exit = 0; exit < 4; ++exit) loop(kind, exit, "", "");
    // A register the home reads changed over the way out: not run twice.
    static const struct {
        int kind, exit;
        const char *reg;
    } changed[] = {{0, 1, "r4"}, {0, 0, "r3"}, {1, 2, "r14"}, {2, 3, "r16"}, {3, 1, "r17"}};
    for (const auto &c : changed) {
        const std::string flip = std::string("movhi 0x8000, ") + c.reg + ", " + c.reg + "\n";
        loop(kinds[c.kind], c.exit, flip, flip);
    }
    // The flags read before they are set: not run twice.
    loop(kinds[0], 1, "", "setf c, r27\nsetf lt, r28\nadd r27, r26\nadd r26, r26\nadd r28, r26\n");
    // A body of 16 ops (a move and a shift of its copy are one, a branch never
    // taken none) is run twice; of 17 it is not.
    const std::string twelveOps = R"(
        add r10, r15
        mov r15, r12
        shl 3, r12
        sub r12, r1
        or r2, r1
        nop
        and r15, r2
        xor r1, r2
        add 5, r2
        shr 1, r1
        not r2, r12
        add r12, r15
        movea 3, r15, r15
        sar 2, r12
)";
    loop(kinds[0], 1, "", twelveOps);
    loop(kinds[0], 1, "", twelveOps + "or r1, r15\n");
    // A store into the loop's own code (of the value there) on every other
    // pass, and the bus after it on the same passes: the block is left at the
    // store, and the load sees the flags it left.
    source += R"(
        movhi 0x9000, r0, r7
        movhi hi(intoCode), r0, r23
        movea lo(intoCode), r23, r23
        ld.h 0[r23], r22
        xori 0x8180, r23, r21    ; r23 between the code and RAM at 0x8180
        andi 7, r25, r24
        add 3, r24
)" + std::string(kinds[1].setup) +
              R"(
intoCode:
        st.h r22, 0[r23]
        ld.b 0[r7], r10
        xor r21, r23
        xor r8, r7
        add r6, r14
        cmp 7, r14
        bne intoCode
)";
    // Loops that end on other conditions, their flags kept in r26 after them.
    const std::string fold = R"(
        setf c, r12
        setf v, r13
        setf z, r27
        setf n, r28
        add r26, r26
        add r12, r26
        add r26, r26
        add r13, r26
        add r26, r26
        add r27, r26
        add r26, r26
        add r28, r26
)";
    source += R"(
        andi 7, r25, r3
        shl 24, r3
        movhi 0x6800, r3, r3     ; from 0x80000000 up by 0x18000000 to r4:
        movhi 0x1800, r0, r5     ; OV on the first passes, S, then CY
        movhi 0x4000, r0, r4
        add -16, r4
lessThan:
        st.b r3, 0[r7]
        xor r8, r7
        add r5, r3
        cmp r4, r3
        blt lessThan
)" + fold + R"(
        andi 3, r25, r14
notHigher:
        ld.b 0[r7], r10          ; CY, then Z on the last pass
        xor r8, r7
        add r10, r15
        add 1, r14
        cmp 7, r14
        bnh notHigher
)" + fold + R"(
        andi 7, r25, r16
        add 3, r16
        shl 4, r16
        movhi 0x8000, r16, r16
        add 5, r16
noOverflow:
        out.h r16, 4[r9]         ; down by 16 until it overflows
        xor r11, r9
        add r16, r15
        add -16, r16
        bnv noOverflow
)" + fold + R"(
        andi 7, r25, r16
        add 4, r16
greaterOrEqual:
        out.w r16, 4[r9]         ; down by 3 to below zero
        xor r11, r9
        add -3, r16
        bge greaterOrEqual
)" + fold + R"(
        andi 7, r25, r16
        add 2, r16
carry:
        st.b r16, 0[r7]          ; down by 1 to -1: CY but on the last pass,
        xor r8, r7               ; Z on the one before
        add -1, r16
        bc carry
)" + fold + R"(
        andi 7, r25, r17
        movhi 0x6000, r17, r17   ; from 0x80000000 up by 0x20000000 to 300:
        movhi 0x2000, r0, r5     ; OV, S, then CY
lessOrEqual:
        out.w r17, 4[r9]
        xor r11, r9
        add r5, r17
        movea 300, r0, r18
        cmp r18, r17
        ble lessOrEqual
)" + fold + R"(
        jr outer
)";
    for (i32 period : {61, 43, 29, 17, 11})
        expectSame(source, 0, foldFlagsAtBusAccessesAndPortWrites, cycledSlices(600, period));
}

// Every condition after a compare (of two registers and of an immediate) and
// after an add of an immediate, over operands at the signed and unsigned edges. A branch not taken adds its own
// number to r20 and a one to r25, so any wrong choice shows.
TEST_F(BlocksTest, CompareOrAddAndBranchAgreeForEveryCondition) {
    static const char *const kBranches[16] = {"bv",  "bc",  "bz",  "bnh", "bn", "br",  "blt", "ble",
                                              "bnv", "bnc", "bnz", "bh",  "bp", "nop", "bge", "bgt"};
    static const u32 kPairs[][2] = {
        {0, 0},
        {1, 2},
        {2, 1},
        {0x7FFFFFFF, 0xFFFFFFFF},
        {0x80000000, 1},
        {0xFFFFFFFF, 0},
        {0x80000000, 0x80000000},
        {0x7FFFFFFF, 0x80000000},
    };
    static const int kImmediates[] = {-16, -1, 0, 15};
    std::string source;
    int n = 0;
    auto test = [&](const std::string &compare, int condition) {
        ++n;
        std::string label = "next" + std::to_string(n);
        source += "        " + compare + "\n";
        source += std::string("        ") + kBranches[condition] + (condition == 13 ? "" : " " + label) + "\n";
        source += "        addi " + std::to_string(n) + ", r20, r20\n        add 1, r25\n";
        source += label + ":\n        shl 1, r25\n";
    };
    for (const auto &pair : kPairs) {
        source += "        movhi hi(" + std::to_string(pair[0]) + "), r0, r1\n";
        source += "        movea lo(" + std::to_string(pair[0]) + "), r1, r1\n";
        source += "        movhi hi(" + std::to_string(pair[1]) + "), r0, r2\n";
        source += "        movea lo(" + std::to_string(pair[1]) + "), r2, r2\n";
        for (int condition = 0; condition < 16; ++condition) test("cmp r2, r1", condition);
        for (int imm : kImmediates)
            for (int condition = 0; condition < 16; ++condition) {
                test("cmp " + std::to_string(imm) + ", r1", condition);
                test("mov r1, r26\n        add " + std::to_string(imm) + ", r26", condition);
            }
    }
    source += "done:\n        br done\n";
    std::vector<i32> budgets;
    for (i32 b = 1; b <= 400; ++b) budgets.push_back(b % 23 + 1);
    budgets.push_back(100000);
    expectSame(source, 0, nullptr, budgets);
}

// A compare or add and its branch back to the block's own start, for every
// condition that ends such a loop: a count down across a register (1 and
// 0x40000000) and a count down to zero and below.
TEST_F(BlocksTest, BranchesBackToTheBlockStartAgreeForEveryCondition) {
    static const char *const kBranches[16] = {"bv",  "bc",  "bz",  "bnh", "bn", "br",  "blt", "ble",
                                              "bnv", "bnc", "bnz", "bh",  "bp", "nop", "bge", "bgt"};
    std::string source;
    int n = 0;
    for (int condition = 0; condition < 16; ++condition) {
        if (condition == 5 || condition == 8) continue;  // "br" and "bnv" never end these loops
        std::string branch = kBranches[condition];
        for (const char *across : {"1", "0x40000000"}) {
            std::string label = "across" + std::to_string(++n);
            source += std::string("        movhi hi(") + across + "), r0, r28\n";
            source += std::string("        movea lo(") + across + "), r28, r28\n";
            source += "        addi 5, r28, r27\n";
            source += label + ":\n        add -1, r27\n        cmp r28, r27\n";
            source += "        " + branch + (condition == 13 ? "" : " " + label) + "\n";
            source += "        add r27, r20\n";
        }
        std::string label = "down" + std::to_string(++n);
        source += "        movea 5, r0, r27\n";
        source += label + ":\n        add -1, r27\n";
        source += "        " + branch + (condition == 13 ? "" : " " + label) + "\n";
        source += "        add r27, r20\n        shl 1, r20\n";
    }
    source += "done:\n        br done\n";
    std::vector<i32> budgets;
    for (i32 b = 1; b <= 300; ++b) budgets.push_back(b % 37 + 1);
    budgets.push_back(100000);
    expectSame(source, 0, nullptr, budgets);
}

// Wait loops: passes that change nothing are counted instead of run, and the
// state after every slice is the reference loop's, at every point a slice can
// end. The loops read RAM at 0x8100 that the slices' starts change as an
// interrupt handler would. `skips` says whether passes are to be counted.
TEST_F(BlocksTest, WaitLoopsCountedInsteadOfRunAgreeSliceBySlice) {
    using Between = void (*)(int);
    // The loop's word at 0x8108 changes between some slices.
    static const Between kWordChanges = [](int slice) {
        if (slice == 45 || slice == 60) memStore32(gCpu.ram + 0x8108, 0x40000001);
        if (slice == 50 || slice == 70) memStore32(gCpu.ram + 0x8108, 0);
        if (slice == 55) memStore32(gCpu.ram + 0x8100, 0x7FFFFFF0);
    };
    // Every other slice the loop adds 1 a pass, and r11 is set back so that
    // its first pass leaves the state of the last fixed point: a pass seen in
    // an earlier slice says nothing about this one.
    static const Between kStepAndBack = [](int slice) {
        if (slice < 40) return;
        memStore32(gCpu.ram + 0x8100, slice & 1);
        if (slice & 1) gCpu.r[11] -= 1;
    };
    struct Case {
        const char *name;
        const char *source;
        bool skips;
        Between between;
    };
    static const Case kCases[] = {
        {"fixed point after the first pass", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
loop:
        ld.w 0[r4], r11
        ld.w 4[r4], r10
        add r11, r10
        addi 1, r10, r11
        ld.w 8[r4], r10
        cmp r10, r11
        bgt loop
        add 1, r5
        br loop
)",
         true, kWordChanges},
        {"flags read at the top", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
loop:
        setf z, r6
        ld.b 8[r4], r7
        cmp r7, r0
        bz loop
        add 1, r5
        br loop
)",
         true, kWordChanges},
        {"fixed point only after 32 passes", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
        movea 1, r0, r6
loop:
        shl 1, r6
        ld.w 8[r4], r7
        cmp r7, r0
        bz loop
        add 1, r5
        movea 1, r0, r6
        br loop
)",
         true, kWordChanges},
        {"a value that flips every pass", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
loop:
        xor r1, r2
        ld.w 8[r4], r7
        cmp r7, r0
        bz loop
        add 1, r5
        br loop
)",
         false, kWordChanges},
        {"a counter", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
loop:
        add 1, r2
        ld.w 8[r4], r7
        cmp r7, r0
        bz loop
        add 1, r5
        br loop
)",
         false, kWordChanges},
        {"a load through the bus", R"(
        movhi 0xE000, r0, r4
loop:
        ld.b 0[r4], r7
        cmp r7, r0
        bz loop
        add 1, r5
        br loop
)",
         false, kWordChanges},
        {"a store", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
loop:
        ld.w 8[r4], r7
        st.w r7, 12[r4]
        cmp r7, r0
        bz loop
        add 1, r5
        br loop
)",
         false, kWordChanges},
        {"a register that adds a word of memory", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
loop:
        ld.w 0[r4], r10
        add r10, r11
        mov r0, r10
        ld.w 8[r4], r7
        cmp r7, r0
        bz loop
        add 1, r5
        br loop
)",
         true, kStepAndBack},
        {"a store that counts in memory", R"(
        movhi hi(0x8100), r0, r4
        movea lo(0x8100), r4, r4
loop:
        ld.w 12[r4], r7
        addi 1, r7, r8
        st.w r8, 12[r4]
        mov r0, r7
        mov r0, r8
        ld.w 8[r4], r9
        cmp r9, r0
        bz loop
        add 1, r5
        br loop
)",
         false, kWordChanges},
    };
    // Slices long enough for many passes, ending at every cycle of a pass.
    std::vector<i32> budgets;
    for (i32 b = 1; b <= 40; ++b) budgets.push_back(b);
    for (i32 b = 1000; b <= 1040; ++b) budgets.push_back(b);
    budgets.push_back(77777);
    budgets.push_back(3);
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        u64 before = cpuBlocksPassesSkipped();
        expectSame(c.source, 0, c.between, budgets);
        u64 skipped = cpuBlocksPassesSkipped() - before;
        if (c.skips) EXPECT_GT(skipped, 1000u);
        else EXPECT_EQ(skipped, 0u);
    }
}

}  // namespace
