#include "bios_fixture.h"
#include "machine/game_patches.h"
#include "machine/machine.h"

namespace {

using GamePatches = BiosFixture;

TEST_F(GamePatches, PatchesAreWrittenByKey) {
    // Other keys change nothing.
    std::memset(busRam(), 0x33, kBusRamSize);
    u8 *copy = static_cast<u8 *>(std::malloc(kBusRamSize));
    std::memcpy(copy, busRam(), kBusRamSize);
    EXPECT_EQ(applyGamePatches(&gMachine, 0x12345678), 1);
    EXPECT_EQ(std::memcmp(copy, busRam(), kBusRamSize), 0);
    std::free(copy);

    struct Case {
        u32 key, address, value;
    } cases[] = {
        {PATCH_GAME_WAIT_A, 0x101CC, 0xC810}, {PATCH_GAME_POLL_LOOP, 0x8512, 0xC810},
        {PATCH_GAME_WAIT_B, 0xC1D6, 0xC810},  {PATCH_GAME_WAIT_C, 0x28D62, 0xC810},
        {PATCH_GAME_WAIT_D, 0x40840, 0xC810}, {PATCH_GAME_WAIT_D, 0x956E, 0xC811},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(applyGamePatches(&gMachine, c.key), 1);
        EXPECT_EQ(ramRead16(c.address), c.value) << std::hex << c.key;
    }
}

TEST_F(GamePatches, FirstGameConvertsOnlyExistingTraps) {
    ramWrite16(0xAFB8, 0xC9FF);  // a trap form already there
    ramWrite16(0xB0A6, 0x1234);  // not a trap: stays
    EXPECT_EQ(applyGamePatches(&gMachine, PATCH_GAME_FILE_LOADER), 1);
    EXPECT_EQ(ramRead16(0xF7DE), 0xC81Du);  // always
    EXPECT_EQ(ramRead16(0xC6A6), 0xC81Cu);
    EXPECT_EQ(ramRead16(0x1A734), 0xC823u);
    EXPECT_EQ(ramRead16(0xAFB8), 0xC810u);
    EXPECT_EQ(ramRead16(0xB0A6), 0x1234u);
    EXPECT_EQ(memLoad16(busRom() + 0xF0), 0xC803u);
    // Applied again (as after a state load) the halfwords stay.
    EXPECT_EQ(applyGamePatches(&gMachine, PATCH_GAME_FILE_LOADER), 1);
    EXPECT_EQ(ramRead16(0xAFB8), 0xC810u);
}

TEST_F(GamePatches, BusyWaitsEndTheSliceOrLeave) {
    gMachine.bootHeaderCrc = PATCH_GAME_WAIT_A;
    ramWrite16(0x1180C, 7);
    gCpu.r[10] = 7;
    gCpu.pc = 0x101CE;  // past the trap
    gCpu.budget = 400;
    EXPECT_EQ(biosTrap(&gBios, 0x10), 1);
    EXPECT_EQ(gCpu.pc, 0x101CCu);  // back on the trap
    EXPECT_EQ(gCpu.budget, 1);
    gCpu.r[10] = 8;
    gCpu.pc = 0x101CE;
    EXPECT_EQ(biosTrap(&gBios, 0x10), 1);
    EXPECT_EQ(gCpu.pc, 0x101D4u);

    gMachine.bootHeaderCrc = PATCH_GAME_WAIT_B;
    ramWrite32(0x6DC24, 0xABCDEF01);
    gCpu.r[29] = 0xABCDEF01;
    gCpu.pc = 0xC1D8;
    EXPECT_EQ(biosTrap(&gBios, 0x10), 1);
    EXPECT_EQ(gCpu.pc, 0xC1D6u);
    gCpu.r[29] = 0;
    EXPECT_EQ(biosTrap(&gBios, 0x10), 1);
    EXPECT_EQ(gCpu.pc, 0xC1E2u);

    gMachine.bootHeaderCrc = PATCH_GAME_WAIT_C;
    ramWrite16(0x1B308C, 0x55AA);
    gCpu.r[10] = 0x123455AA;  // only the low half counts
    gCpu.pc = 0x28D64;
    EXPECT_EQ(biosTrap(&gBios, 0x10), 1);
    EXPECT_EQ(gCpu.pc, 0x28D62u);

    // The first game's loads wait on code 3 while the transfer has bytes left.
    gMachine.bootHeaderCrc = PATCH_GAME_FILE_LOADER;
    gCpu.r[31] = 0x2222;
    gCpu.pc = 0xFFF000F2;
    EXPECT_EQ(biosTrap(&gBios, 3), 1);
    EXPECT_EQ(gCpu.pc, 0x2222u);  // nothing to load

    for (u32 code : {0x18u, 0x21u, 0x25u, 0x40u}) EXPECT_EQ(biosTrap(&gBios, code), 0) << code;
    gMachine.bootHeaderCrc = 0;
}

TEST_F(GamePatches, FileLookupByPattern) {
    gMachine.bootHeaderCrc = PATCH_GAME_FILE_LOADER;
    // A directory table at 0x1E714: "TITLE.BIN" at sector 500, 3 sectors; then the end.
    std::memset(busRam() + 0x1E714, 0, 48);
    std::memcpy(busRam() + 0x1E714, "TITLE_A.BIN", 11);
    ramWrite32(0x1E714 + 16, 500);
    ramWrite32(0x1E714 + 20, 3);
    ramWrite32(0x1E714 + 24 + 16, 0xFFFFFFFF);
    put(0x3000, "TITLE A.BIN");  // a space asks for '_'
    gCpu.r[6] = 0x3000;
    gCpu.pc = 0xAFBA;
    EXPECT_EQ(biosTrap(&gBios, 0x10), 1);
    EXPECT_EQ(gCpu.pc, 0xFFF000F0u);  // waits in the ROM for the load
    EXPECT_EQ(gCpu.r[31], 0xB082u);
    put(0x3000, "NOTHING");
    EXPECT_EQ(biosTrap(&gBios, 0x10), 1);
    EXPECT_EQ(gCpu.pc, 0xB010u);
    put(0x3000, "TITLE?A.*");
    EXPECT_EQ(biosTrap(&gBios, 0x10), 1);
    EXPECT_EQ(gCpu.pc, 0xFFF000F0u);
    gMachine.bootHeaderCrc = 0;
}

TEST_F(GamePatches, FirstGamePadRoutine) {
    gMachine.bootHeaderCrc = PATCH_GAME_FILE_LOADER;
    struct Case {
        u32 pad1, pad2;        // halfwords at RAM 2 and 6
        u32 status1, status2;  // halfwords at RAM 0 and 4 afterwards
        i32 cycles;
    } cases[] = {
        {0x0000, 0x0000, 0xEEEE, 0x0001, 144},           // no transfer: only the second status is written
        {0x4100, 0x0000, 0x4100, 0x0001, 155},           // bit 14: a read transfer of the first pad
        {0xA200, 0x2300, 0xA210, 0x2310, 144 + 11 + 8},  // bit 13: write transfers of both
    };
    for (const Case &c : cases) {
        ramWrite16(0, 0xEEEE);
        ramWrite16(4, 0xEEEE);
        ramWrite16(2, c.pad1);
        ramWrite16(6, c.pad2);
        ramWrite32(8, 0b1100);  // record 0: word 0 now, word 1 before
        ramWrite32(12, 0b0110);
        gCpu.r[31] = 0x1000;
        gCpu.budget = 1000;
        EXPECT_EQ(biosTrap(&gBios, 0x23), 1);
        EXPECT_EQ(gCpu.pc, 0x1000u);
        EXPECT_EQ(ramRead16(0), c.status1) << std::hex << c.pad1;
        EXPECT_EQ(ramRead16(4), c.status2) << std::hex << c.pad2;
        EXPECT_EQ(1000 - gCpu.budget, c.cycles) << std::hex << c.pad1;
        EXPECT_EQ(ramRead32(12), 0b1100u);  // word 1 = word 0
        EXPECT_EQ(ramRead32(16), 0b1000u);  // newly set bits
    }
    gMachine.bootHeaderCrc = 0;
}

}  // namespace
