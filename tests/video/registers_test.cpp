// The games' view of the colour encoder and the VDCs: ports, registers,
// VRAM access, DMA, SATB, sprite list and line timing.
#include <gtest/gtest.h>

#include "chip_rig.h"
#include "config/config_store.h"
#include "machine/io_unit.h"
#include "machine/v810.h"

namespace {

struct Registers : ::testing::Test {
    ChipRig rig;
};

TEST_F(Registers, VceStatusPortAndRegisterReads) {
    vcePortWrite16(0x300, 5);
    gVce.rasterLine = 259;
    EXPECT_EQ(vcePortRead16(0x300), (260u << 5) | 5 | 0x8000);
    gVce.rasterLine = 260;
    EXPECT_EQ(vcePortRead16(0x300), (261u << 5) | 5);

    // Register 3 reads consecutive entries; the address keeps counting past 511.
    rig.vce(VCE_PALETTE_ADDRESS, 511);
    vcePortWrite16(0x300, VCE_PALETTE_WRITE);
    vcePortWrite16(0x304, 0x1111);  // entry 511
    vcePortWrite16(0x304, 0x2222);  // address 512: entry 0
    // The address starts again at 511, so the two reads take entries 511 and 0. The register ends
    // at 513: only the palette index wraps, not the register itself.
    rig.vce(VCE_PALETTE_ADDRESS, 511);
    vcePortWrite16(0x300, VCE_PALETTE_READ);
    EXPECT_EQ(vcePortRead16(0x304), 0x1111u);
    EXPECT_EQ(vcePortRead16(0x304), 0x2222u);
    EXPECT_EQ(gVce.registers[VCE_PALETTE_ADDRESS], 513u);
    vcePortWrite16(0x300, VCE_PALETTE_WRITE);
    EXPECT_EQ(vcePortRead16(0x304), 0u);
    EXPECT_EQ(gVce.registers[VCE_PALETTE_WRITE], 0u);  // the data register keeps its old word

    // Indexes above 21 read 0 and ignore writes; the region acts as port 0x304.
    rig.vce(22, 0x1234);
    EXPECT_EQ(vcePortRead16(0x304), 0u);
    // The region reaches whichever register is selected, and the offset inside it does not matter:
    // a write at 0x1234 is read back at 0.
    vcePortWrite16(0x300, VCE_FIXED_COLOUR);
    vceRegionWrite16(0xB0001234, 0xABCD);
    EXPECT_EQ(vceRegionRead16(0xB0000000), 0xABCDu);
    EXPECT_EQ(vcePortRead16(0x302), 0u);
}

TEST_F(Registers, VcePaletteDoubleWriteAndOffsets) {
    rig.vce(VCE_PALETTE_ADDRESS, 0x40);
    vcePortWrite16(0x300, VCE_PALETTE_WRITE);
    // The low half goes first, to entry 0x40; the address then steps and the high half lands in
    // 0x41.
    vcePortWrite32(0x304, 0xBBBBAAAA);
    EXPECT_EQ(gVce.palette[0x40], 0xAAAAu);
    EXPECT_EQ(gVce.palette[0x41], 0xBBBBu);
    vcePortWrite16(0x300, VCE_FIXED_COLOUR);
    vcePortWrite32(0x304, 0x12345678);  // not the data register: nothing changes
    EXPECT_EQ(gVce.registers[VCE_FIXED_COLOUR], 0u);
    EXPECT_EQ(gVce.palette[0x42], 0u);

    // The low byte places the background colours and the high byte the sprite colours, each as
    // twice the byte without its low nibble: 0x34 gives 0x60 and 0x12 gives 0x20. Both VDCs take
    // the background value, and the tile cache must follow it.
    rig.vce(VCE_VDC_PALETTES, 0x1234);
    EXPECT_EQ(rig.a().backgroundPaletteOffset, 0x60u);
    EXPECT_EQ(rig.b().backgroundPaletteOffset, 0x60u);
    EXPECT_EQ(rig.a().spritePaletteOffset, 0x20u);
    EXPECT_EQ(rig.a().cache.paletteOffset, 0x60u);
    EXPECT_EQ(gVce.registers[VCE_VDC_PALETTES], 0x1234u);
}

TEST_F(Registers, VceFreezeAndSnapshots) {
    rig.vce(VCE_CONTROL, 0x0100);
    rig.vce(VCE_PRIORITY_0, 0x0012);
    rig.vce(VCE_PRIORITY_1, 0x3456);
    vceLineStep(&gVce, 21);
    EXPECT_EQ(gVce.controlSnapshot[0], 0x0100u);
    EXPECT_EQ(gVce.prioritySnapshot[0], 0x34560012u);
    EXPECT_EQ(gVce.armedLayers, 0x7E00u);
    // After this reset the line still counts but nothing is recorded, so snapshot 1 stays 0 until
    // vceFrameStart starts a new frame.
    vceReset(&gVce, 1);
    rig.vce(VCE_CONTROL, 0x0300);
    vceLineStep(&gVce, 22);
    EXPECT_EQ(gVce.rasterLine, 22u);
    EXPECT_EQ(gVce.controlSnapshot[1], 0u);
    vceFrameStart(&gVce, 7);
    vceLineStep(&gVce, 22);
    EXPECT_EQ(gVce.controlSnapshot[1], 0x0300u);
    EXPECT_EQ(gVce.frameCounter, 7u);
}

TEST_F(Registers, VceWidths) {
    struct Case {
        u32 control;
        int wide;
        // The scales are in the order output, picture, king, VDC. The frame width is output times
        // the first scale, for example 336 * 3 = 1008, while the height stays 224 at every scale.
        u32 base, output, scales[4];
    } cases[] = {
        {0x08, 0, 336, 336, {3, 4, 4, 3}},
        {0x00, 1, 256, 336, {3, 4, 4, 4}},
        {0x00, 0, 256, 256, {1, 1, 1, 1}},
    };
    for (const Case &c : cases) {
        gConfigStore->wide.value = c.wide;
        rig.vce(VCE_CONTROL, c.control);
        vceUpdateWidth(&gVce);
        EXPECT_EQ(gVce.baseWidth, c.base);
        EXPECT_EQ(gVce.outputWidth, c.output);
        u32 scales[4] = {gVce.outputScale, gVce.pictureScale, gVce.kingScale, gVce.vdcScale};
        for (int k = 0; k < 4; k++) EXPECT_EQ(scales[k], c.scales[k]) << c.control << " " << k;
        int w = 0, h = 0;
        vceFrameSize(&gVce, &w, &h);
        EXPECT_EQ(w, static_cast<int>(c.output * c.scales[0]));
        EXPECT_EQ(h, 224);
    }
}

TEST_F(Registers, VdcVramAccess) {
    Vdc &a = rig.a();
    rig.vdc(0, VDC_CR, 2 << 11);  // increment 64
    // With increment 64 the words land at 0x100 and 0x140, and the write address ends at 0x180.
    rig.vram(0, 0x100, {0x1111, 0x2222});
    EXPECT_EQ(a.vram[0x100], 0x1111);
    EXPECT_EQ(a.vram[0x140], 0x2222);
    EXPECT_EQ(a.registerWords[VDC_MAWR], 0x180u);

    rig.vdc(0, VDC_CR, 0);
    a.vram[0x101] = 0x5555;
    a.vram[0x102] = 0x3333;
    a.vram[0x103] = 0x4444;
    // Writing the read address loads the latch at once and steps the address to 0x101. Each data
    // read returns the latch and loads the next word, so two reads leave the address at 0x103 with
    // 0x3333 from 0x102 waiting.
    rig.vdc(0, VDC_MARR, 0x100);
    EXPECT_EQ(a.registerWords[VDC_READ_LATCH], 0x1111u);
    vdcPortWrite16(0x400, VDC_VWR);
    EXPECT_EQ(vdcPortRead16(0x404), 0x1111u);  // the latch, then the next word is loaded
    EXPECT_EQ(vdcPortRead16(0x404), a.vram[0x101]);
    EXPECT_EQ(a.registerWords[VDC_MARR], 0x103u);
    vdcPortWrite16(0x400, VDC_CR);
    vdcPortRead16(0x404);  // other indexes: the read address and latch stay
    vdcPortRead16(0x404);
    EXPECT_EQ(a.registerWords[VDC_MARR], 0x103u);
    vdcPortWrite16(0x400, VDC_VWR);
    EXPECT_EQ(vdcPortRead16(0x404), 0x3333u);
    EXPECT_EQ(a.registerWords[VDC_MARR], 0x104u);

    // A 32-bit write stores two words; the second VDC and the regions are separate.
    rig.vdc(1, VDC_MAWR, 0xFFFF);
    vdcPortWrite16(0x500, VDC_VWR);
    vdcPortWrite32(0x504, 0xBBBBAAAA);
    EXPECT_EQ(rig.b().vram[0xFFFF], 0xAAAA);
    EXPECT_EQ(rig.b().vram[0x0000], 0xBBBB);
    vdcRegionBWrite16(0xB8000000, 0xCCCC);
    EXPECT_EQ(rig.b().vram[0x0001], 0xCCCC);
    EXPECT_EQ(a.vram[0x0001], 0);
}

// Writing the length starts the copy of length + 1 words. DCR bit 2 makes the source count down
// and bit 3 the destination. A granule is 16 words, so 32 words from 0x2008 end at 0x2027 and
// touch granules 0x200 to 0x202.
TEST_F(Registers, VdcDma) {
    struct Case {
        u32 dcr, source, dest, length;
        u32 endSource, endDest;
        u32 firstMarked, lastMarked;  // granules counted up by one
    } cases[] = {
        {0x0, 0x1000, 0x2000, 0, 0x1001, 0x2001, 0x200, 0x200},
        {0x0, 0x1000, 0x2008, 31, 0x1020, 0x2028, 0x200, 0x202},
        {0x8, 0x1000, 0x2010, 15, 0x1010, 0x2000, 0x200, 0x201},  // marked from the final DESR + 1
        {0xC, 0x1010, 0x2010, 0, 0x100F, 0x200F, 0x201, 0x201},
    };
    Vdc &a = rig.a();
    for (const Case &c : cases) {
        // Each source word encodes its own address, so a copied word shows where it came from.
        for (u32 k = 0; k < 0x40; k++) a.vram[0x1000 + k] = static_cast<u16>(0x100 + k);
        for (u32 k = 0; k < 0x40; k++) a.vram[0x1FF0 + k] = 0;
        u8 before[4096];
        // The counters keep growing from case to case, so only the difference to this copy is
        // checked.
        std::memcpy(before, a.granules, sizeof before);
        rig.vdc(0, VDC_DCR, c.dcr);
        rig.vdc(0, VDC_SOUR, c.source);
        rig.vdc(0, VDC_DESR, c.dest);
        rig.vdc(0, VDC_LENR, c.length);
        EXPECT_EQ(a.registerWords[VDC_SOUR], c.endSource);
        EXPECT_EQ(a.registerWords[VDC_DESR], c.endDest);
        // Adding 0xFFFF and masking to 16 bits is a step of minus one.
        u32 step = (c.dcr & 4) ? 0xFFFF : 1, dstep = (c.dcr & 8) ? 0xFFFF : 1;
        for (u32 k = 0, s = c.source, d = c.dest; k <= c.length; k++, s = (s + step) & 0xFFFF, d = (d + dstep) & 0xFFFF)
            EXPECT_EQ(a.vram[d], 0x100 + (s - 0x1000)) << c.length;
        for (u32 g = 0x1F0; g < 0x210; g++) {
            bool marked = g >= c.firstMarked && g <= c.lastMarked;
            EXPECT_EQ(a.granules[g], static_cast<u8>(before[g] + (marked ? 1 : 0))) << std::hex << g;
        }
        EXPECT_EQ(a.status, 0u);
    }
}

TEST_F(Registers, VdcSatbAndSpriteList) {
    Vdc &a = rig.a();
    struct Entry {
        u16 y, x, pattern, attributes;
    } satb[] = {
        {64, 32, 0x100, 0x0080},   // top line, front: listed, bottom line index 16
        {0, 32, 0x100, 0x0000},    // bottom above the display: not listed
        {100, 32, 0x107, 0x3100},  // 32 x 64: pattern bits 0-2 cleared, behind
        {64, 0, 0x100, 0x0000},    // x - 32 + 16 < 0: not listed
    };
    std::vector<u16> words;
    for (const Entry &e : satb) words.insert(words.end(), {e.y, e.x, e.pattern, e.attributes});
    // The table sits at 0x7F00, four words per sprite. The vertical origin is 64, so the bottom
    // line is y + height - 64: 16 for the first entry, and below zero for the second, which drops
    // it.
    rig.vram(0, 0x7F00, words);
    rig.vdc(0, VDC_DCR, 0x01);
    rig.vdc(0, VDC_DVSSR, 0x7F40);  // low byte ignored: transfer from 0x7F00
    for (u32 line = 0; line < 3; line++) vdcLineStep(gVdcPair.get(), line);
    EXPECT_EQ(a.satb[0], 64);
    EXPECT_EQ(a.status & VDC_STATUS_SATB_DONE, VDC_STATUS_SATB_DONE);
    ASSERT_EQ(a.spriteCount, 2u);
    EXPECT_EQ(a.sprites[0][SPRITE_BOTTOM], 16u);
    EXPECT_EQ(a.sprites[0][SPRITE_ATTRIBUTES], 0x0080u);
    // 0x107 & ~0xE is 0x101, so bit 0 survives.
    EXPECT_EQ(a.sprites[1][SPRITE_PATTERN], 0x107u & ~0xEu);
    EXPECT_EQ(a.sprites[1][SPRITE_SIZE], 3u + 4u);
    EXPECT_EQ(a.sprites[1][SPRITE_ATTRIBUTES], 0x3140u);
    EXPECT_EQ(a.sprites[1][SPRITE_BOTTOM], 100u + 64u - 64u);
    // Both bits are set because the list holds one front sprite and one behind. The next line to
    // handle is the smaller of the bottoms 16 and 100.
    EXPECT_EQ(a.spritePriorityKinds, 3u);
    EXPECT_EQ(a.nextSpriteLine, 16u);
    EXPECT_EQ(a.satbRequest, 0u);

    // Reading the status clears the bits and the line.
    EXPECT_EQ(vdcPortRead16(0x400) & VDC_STATUS_SATB_DONE, VDC_STATUS_SATB_DONE);
    EXPECT_EQ(a.status, 0u);
    // Interrupt numbers run opposite to the pending bits, hence the exclusive or with 15.
    EXPECT_EQ(gIo.pending & (1u << (IRQ_VDC_A ^ 15)), 0u);
}

TEST_F(Registers, VdcRasterAndVblankInterrupts) {
    struct Case {
        u32 rcr;
        u32 line;
    } cases[] = {{64, 21}, {64 + 239, 260}};
    for (const Case &c : cases) {
        rig.vdc(0, VDC_CR, 0x04);
        rig.vdc(0, VDC_RCR, c.rcr);
        vdcFrameStart(gVdcPair.get());
        u32 raisedAt = 999;
        for (u32 line = 0; line < 263; line++) {
            vdcLineStep(gVdcPair.get(), line);
            if ((rig.a().status & VDC_STATUS_RASTER) && raisedAt == 999) raisedAt = line;
        }
        EXPECT_EQ(raisedAt, c.line);
        vdcReadStatus(&rig.a());
    }
    rig.vdc(0, VDC_CR, 0x08);
    vdcFrameStart(gVdcPair.get());
    for (u32 line = 0; line < 261; line++) vdcLineStep(gVdcPair.get(), line);
    EXPECT_EQ(rig.a().status, 0u);
    vdcLineStep(gVdcPair.get(), 261);
    EXPECT_EQ(rig.a().status, VDC_STATUS_VBLANK);
    EXPECT_NE(gIo.pending & (1u << (IRQ_VDC_A ^ 15)), 0u);
    EXPECT_EQ(rig.b().status, 0u);
}

TEST_F(Registers, VdcWindowPerDotClock) {
    // adjust 5 MHz (0, 256): origin 24; adjust 7 MHz (3, 336): origin 41.
    struct Case {
        int scale;
        u32 hsr, hdr;
        u32 width, dest, source;
    } cases[] = {
        {1, 0x0202, 0x001F, 256, 0, 0},   // display start 24 = origin
        {4, 0x0302, 0x001F, 248, 8, 0},   // starts 8 dots later: cut at the adjust width
        {1, 0x0102, 0x001F, 248, 0, 8},   // starts 8 dots earlier: the first 8 are skipped
        {3, 0x0202, 0x0029, 319, 0, 17},  // 7 MHz pair
        {3, 0x7F02, 0x0029, 0, 0, 0},     // starts beyond the window: nothing
    };
    for (const Case &c : cases) {
        Vdc &a = rig.a();
        rig.vdc(0, VDC_HSR, c.hsr);
        rig.vdc(0, VDC_HDR, c.hdr);
        vdcFrameStart(gVdcPair.get());
        vdcPrepare(&a, 0, 0, c.scale, 0x20, 0x30, 0x10);
        EXPECT_EQ(a.windowWidth, c.width) << c.scale << " " << c.hsr;
        EXPECT_EQ(a.windowDest, c.dest) << c.scale << " " << c.hsr;
        EXPECT_EQ(a.windowSource, c.source) << c.scale << " " << c.hsr;
    }
}

}  // namespace
