/*
 * Drives the BIOS trap handler by putting arguments and a return address into the global processor
 * record, calling it with a service code and reading the record back. A result of 1 means the code
 * was handled; codes the BIOS does not serve itself go to hooks chosen by the boot header
 * checksum. Other tests compare the ROM image with the embedded fonts and fixed tables, and the
 * last one reaches the handler through the processor itself.
 */
#include "bios_fixture.h"
#include "render/bitmap_font.h"
#include "machine/game_patches.h"
#include "machine/machine.h"

namespace {

using BiosTrapTest = BiosFixture;

// The character goes in r6, the font kind in r7, and the address comes back in r10 with execution
// resumed at r31. The starting value of r10 matches no expected address, so a handler that leaves
// it unwritten fails even where the right answer is 0.
u32 fontCall(u32 character, u32 kind) {
    gCpu.r[6] = character;
    gCpu.r[7] = kind;
    gCpu.r[10] = 0x12345678;
    gCpu.r[31] = 0x8200;
    gCpu.pc = 0xFFF0000E;
    EXPECT_EQ(biosTrap(&gBios, 4), 1);
    EXPECT_EQ(gCpu.pc, 0x8200u);
    return gCpu.r[10];
}

TEST_F(BiosTrapTest, FontServiceGivesGlyphAddresses) {
    i32 kanji = sjisGlyphIndex(0x88, 0x9F);
    struct Case {
        u32 character, kind, address;
    } cases[] = {
        {0x41, 2, 0xFFFED4E4},
        {0x41, 3, 0xFFFEE0D4 + 0x41 * 12},
        {0x41, 4, 0xFFFEECD4 + 0x41 * 8},
        {0x41, 5, 0xFFFEF4D4 + 0x41 * 12},
        {0xFF, 2, 0xFFFED0D4 + 0xFF * 16},
        {0x100, 2, 0},
        {0x100, 5, 0},
        {0x41, 6, 0xFFF00000},
        {0x41, 0xFFFFFFFF, 0xFFF00000},
        {0x8140, 0, 0xFFF95AD2},
        {0x8140, 1, 0xFFFCDA16},
        {0x889F, 0, 0xFFF95AD2 + static_cast<u32>(kanji) * 32},
        {0x889F, 1, 0xFFFCDA16 + static_cast<u32>(kanji) * 18},
        {0xEBB0, 0, 0xFFF95AD2 + 7149 * 32},
        {0x817F, 0, 0},
        {0x817F, 1, 0},
        {0x1889F, 0, 0},  // bits above the code
    };
    for (const Case &c : cases) {
        EXPECT_EQ(fontCall(c.character, c.kind), c.address) << std::hex << c.character << " kind " << c.kind;
        EXPECT_EQ(biosFontAddress(&gBios, c.character, c.kind), c.address);
    }
}

TEST_F(BiosTrapTest, RomImageHoldsTheFontsAndTables) {
    // The glyph at each returned address is the embedded font's glyph.
    const u8 *rom = busRom();
    // Kind 2 glyphs take 16 bytes, so 0x41 lies 0x410 past the font's start at 0xED0D4, at
    // 0xED4E4.
    EXPECT_EQ(std::memcmp(rom + (0xFFFED4E4 - kBusRomBase), fontTable(FONT_ANK16) + 0x41 * 16, 16), 0);
    i32 kanji = sjisGlyphIndex(0x88, 0x9F);
    EXPECT_EQ(std::memcmp(rom + 0x95AD2 + kanji * 32, fontTable(FONT_KANJI16) + kanji * 32, 32), 0);
    EXPECT_EQ(std::memcmp(rom + 0xCDA16 + kanji * 18, fontTable(FONT_KANJI12) + kanji * 18, 18), 0);
    struct Block {
        u32 offset;
        i32 type;
    } fonts[] = {{0x95AD2, 0}, {0xCDA16, 1}, {0xED0D4, 2}, {0xEE0D4, 3}, {0xEECD4, 4}, {0xEF4D4, 5}};
    for (const Block &b : fonts)
        EXPECT_EQ(std::memcmp(rom + b.offset, fontTable(b.type), fontTableSize(b.type)), 0) << b.type;
    EXPECT_EQ(std::memcmp(rom + 0x5C900, "/DEV/DOS\0\0\0\0", 12), 0);
    const u8 first[24] = {0x80, 0, 1, 1, 1, 0, 0x40, 0, 0, 1, 0xF9, 3, 0, 0, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0};
    EXPECT_EQ(std::memcmp(rom + 0x5C90C, first, 24), 0);
    // Records are 24 bytes, so the ninth starts at 0x5C9CC and ends at 0x5C9E4, just where the
    // next block begins.
    EXPECT_EQ(rom[0x5C90C + 8 * 24 + 14], 1);  // the 8 MB medium
    EXPECT_EQ(std::memcmp(rom + 0x5C9E4, "\x24\x8A\xDFPCFXSramPCFXCard", 20), 0);
    EXPECT_EQ(std::memcmp(rom + 0x5D69E, "DOS/SRAM\0/DOS/CARD\0\0", 21), 0);
    // Nothing between the blocks.
    EXPECT_EQ(rom[0x5C8FF], 0);
    EXPECT_EQ(rom[0x95AD1], 0);
    // The last font starts at 0xEF4D4 and holds 256 glyphs of 12 bytes, which makes this the first
    // byte after it.
    EXPECT_EQ(rom[0xF00D4], 0);
}

TEST_F(BiosTrapTest, ReturnIdleAndInterruptReturn) {
    gCpu.r[31] = 0x1234;
    gCpu.pc = 0x8002;
    EXPECT_EQ(biosTrap(&gBios, 2), 1);
    EXPECT_EQ(gCpu.pc, 0x1234u);

    // Idling steps back over the two-byte trap, so that it runs again, and gives up all but one
    // cycle of the slice.
    gCpu.pc = 0x4002;
    gCpu.budget = 500;
    EXPECT_EQ(biosTrap(&gBios, 1), 1);
    EXPECT_EQ(gCpu.pc, 0x4000u);
    EXPECT_EQ(gCpu.budget, 1);

    // Code 6: RETI from an interrupt (EIPC / EIPSW).
    gCpu.sr[SR_EIPC] = 0x9ABC;
    gCpu.sr[SR_EIPSW] = 0x00050000 | kPswZ;
    // The current status differs from the saved one in its ID and Z bits, so the check below shows
    // that the whole word is restored.
    cpuWritePsw(&gCpu, kPswId | (5u << kPswLevelShift));
    gCpu.budget = 100;
    EXPECT_EQ(biosTrap(&gBios, 6), 1);
    EXPECT_EQ(gCpu.pc, 0x9ABCu);
    EXPECT_EQ(cpuPackPsw(&gCpu), 0x00050000u | kPswZ);
    EXPECT_EQ(gCpu.budget, 91);
}

TEST_F(BiosTrapTest, OtherCodesGoToTheGameHooks) {
    // The disc-less system has no hooks: refused and logged.
    gMachine.bootHeaderCrc = 0;
    EXPECT_EQ(biosTrap(&gBios, 3), 0);
    EXPECT_TRUE(host.logged("patch: error game=0 code=3"));
    EXPECT_EQ(biosTrap(&gBios, 0x10), 0);
    // A known game with a code it does not know: refused without a log line.
    host.clearLog();
    gMachine.bootHeaderCrc = PATCH_GAME_WAIT_A;
    EXPECT_EQ(biosTrap(&gBios, 0x11), 0);
    EXPECT_FALSE(host.logged("patch"));
    gMachine.bootHeaderCrc = 0;
}

TEST_F(BiosTrapTest, TheTrapHandlerIsInstalled) {
    // A trap executed by the processor reaches the BIOS: the font service
    // stub at 0xFFF0000C called from RAM.
    memStore16(busRom() + 0x0C, 0xC804);
    gCpu.pc = 0xFFF0000C;
    gCpu.r[6] = 0x41;
    gCpu.r[7] = 2;
    gCpu.r[31] = 0x8000;
    // The font call returns here, so an idle trap gives the processor a harmless place to stay if
    // the slice goes on.
    memStore16(busRam() + 0x8000, kBiosTrapIdle);
    gCpu.budget = 1;
    cpuExecute();
    EXPECT_EQ(gCpu.r[10], 0xFFFED4E4u);
    // Only the upper half is compared: execution must be back in low RAM, wherever the slice
    // ended.
    EXPECT_EQ(gCpu.pc & 0xFFFF0000u, 0u);
}

}  // namespace
