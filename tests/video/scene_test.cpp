// Hand-checked scenes: the chips are set up through their ports, a frame is
// run line by line and shown through the real software renderer, and target
// pixels are read back. Grey colours (U = V = 8) convert to R = G = B = Y.
#include <gtest/gtest.h>

#include "config/config_store.h"
#include "render/render_dump.h"
#include "video_rig.h"

namespace {

constexpr u32 kBgTile = 0x100;      // every pixel colour 1
constexpr u32 kBgTile2 = 0x101;     // every pixel colour 2
constexpr u32 kClearTile = 0x102;   // all zero: transparent
constexpr u32 kStripeTile = 0x103;  // pixels 0-3 colour 1, 4-7 transparent
constexpr u32 kRowTile = 0x104;     // only pixel row 1, colour 1
constexpr u32 kSpriteCell = 0x200;  // a 16 x 16 sprite cell of colour 1

std::vector<u16> planarTile(u8 p0, u8 p1, u8 p2, u8 p3) {
    std::vector<u16> words(16);
    for (int r = 0; r < 8; r++) {
        words[r] = static_cast<u16>(p0 | p1 << 8);
        words[8 + r] = static_cast<u16>(p2 | p3 << 8);
    }
    return words;
}

struct Scene : ::testing::Test {
    VideoRig rig;

    // VDC `which` with a 32 x 32 map, the background on and the given tiles.
    void setUpVdc(int which, u32 cr = 0xC0) {
        rig.vdc(which, VDC_MWR, 0);
        rig.vdc(which, VDC_CR, cr);
        rig.vram(which, kBgTile * 16, planarTile(0xFF, 0, 0, 0));
        rig.vram(which, kBgTile2 * 16, planarTile(0, 0xFF, 0, 0));
        rig.vram(which, kClearTile * 16, planarTile(0, 0, 0, 0));
        rig.vram(which, kStripeTile * 16, planarTile(0xF0, 0, 0, 0));
        std::vector<u16> row(16, 0);
        row[1] = 0x00FF;
        rig.vram(which, kRowTile * 16, row);
        std::vector<u16> cell(64, 0);
        for (int r = 0; r < 16; r++) cell[r] = 0xFFFF;
        rig.vram(which, kSpriteCell * 64, cell);
    }
    void fillMap(int which, u16 entry) { rig.vramFill(which, 0, 32 * 32, entry); }
    void mapAt(int which, u32 column, u32 row, u16 entry) { rig.vram(which, row * 32 + column, {entry}); }
    int level(int x, int y) { return rig.pixel(x, y).r; }
};

TEST_F(Scene, BackgroundTilePlane) {
    setUpVdc(0);
    fillMap(0, kBgTile);
    mapAt(0, 1, 1, static_cast<u16>(0x1000 | kBgTile2));
    rig.palette(1, grey(64));
    rig.palette(0x12, grey(160));
    rig.vce(VCE_CONTROL, 0x0100);
    rig.runFrame();
    rig.show();
    // Visible line L shows map line L + 8 (the Y counter runs from raster line 21).
    struct Case {
        int x, y, grey;
    } cases[] = {{0, 0, 64},  {7, 7, 64}, {8, 0, 160},    {15, 7, 160},
                 {16, 0, 64}, {8, 8, 64}, {255, 223, 64}, {256, 10, 0}};
    for (const Case &c : cases) {
        Rgb p = rig.pixel(c.x, c.y);
        EXPECT_EQ(p.r, c.grey) << c.x << "," << c.y;
        EXPECT_EQ(p.g, c.grey);
        EXPECT_EQ(p.b, c.grey);
    }
    EXPECT_EQ(hostRenderDumpPng(rig.frame->handle, rig.host.posixPath("plane.png").c_str()), 1);
}

TEST_F(Scene, SpriteInFrontOfAndBehindTheBackground) {
    struct Case {
        u32 attributes;
        int overOpaque, overClear;  // x 44 (opaque background) and x 52 (clear background)
    } cases[] = {{0x0080, 192, 192}, {0x0000, 64, 192}};
    for (const Case &c : cases) {
        setUpVdc(0);
        fillMap(0, kClearTile);
        for (u32 row = 0; row < 32; row++)
            for (u32 col = 0; col < 6; col++) mapAt(0, col, row, kBgTile);
        rig.palette(1, grey(64));
        rig.vce(VCE_VDC_PALETTES, 0x8000);  // sprites from palette 0x100
        rig.palette(0x101, grey(192));
        rig.vce(VCE_CONTROL, 0x0300);
        // Screen x = sprite x - 32, visible line = sprite y - 72.
        rig.sprite(0, 0, 72, 92, kSpriteCell, c.attributes);
        rig.runFrame();
        rig.show();
        EXPECT_EQ(level(44, 20), c.overOpaque) << c.attributes;
        EXPECT_EQ(level(52, 35), c.overClear) << c.attributes;
        EXPECT_EQ(level(39, 25), 64);  // left of the sprite
        EXPECT_EQ(level(56, 25), 0);   // right of it: nothing
        EXPECT_EQ(level(52, 19), 0);   // above it
        EXPECT_EQ(level(52, 36), 0);   // below it
    }
}

TEST_F(Scene, SpritePatternIsTakenAfterItsLastLine) {
    setUpVdc(0);
    fillMap(0, kClearTile);
    rig.vce(VCE_VDC_PALETTES, 0x8000);
    rig.palette(0x101, grey(192));
    rig.palette(0x102, grey(80));
    rig.vce(VCE_CONTROL, 0x0200);
    rig.sprite(0, 0, 72, 92, kSpriteCell, 0x80);  // visible lines 20 to 35
    // While the sprite is on screen its cell turns to colour 2.
    std::vector<u16> planes(32, 0);
    for (int r = 0; r < 16; r++) planes[16 + r] = 0xFFFF;
    rig.runFrame([&](u32 line) {
        if (line == 29 + 25) rig.vram(0, kSpriteCell * 64, planes);
    });
    rig.show();
    EXPECT_EQ(level(44, 20), 80);
    EXPECT_EQ(level(44, 35), 80);
}

TEST_F(Scene, TwoVdcs) {
    // Unmerged: VDC B's background covers VDC A's.
    setUpVdc(0);
    setUpVdc(1);
    fillMap(0, kBgTile);
    fillMap(1, kStripeTile);
    rig.palette(1, grey(64));
    rig.vce(VCE_CONTROL, 0x0100);
    rig.runFrame();
    rig.show();
    EXPECT_EQ(level(0, 0), 64);  // B's stripe pixel 0 has colour 1 too: same grey
    rig.palette(1, grey(64));
    rig.vram(1, kStripeTile * 16, planarTile(0, 0xF0, 0, 0));  // B's stripes in colour 2
    rig.palette(2, grey(128));
    rig.runFrame();
    rig.show();
    EXPECT_EQ(level(0, 0), 128);
    EXPECT_EQ(level(3, 100), 128);
    EXPECT_EQ(level(4, 100), 64);

    // Merged backgrounds: 8-bit colours with VDC A in the high nibble; B's own
    // background is not shown, and a B nibble of 0 is transparent.
    rig.vram(0, kBgTile * 16, planarTile(0xFF, 0xFF, 0, 0));      // A: value 3
    rig.vram(1, kStripeTile * 16, planarTile(0xF0, 0, 0xF0, 0));  // B: value 5 / 0
    rig.palette(0x35, grey(200));
    rig.vce(VCE_CONTROL, 0x0140);
    rig.runFrame();
    rig.show();
    EXPECT_EQ(level(0, 50), 200);
    EXPECT_EQ(level(3, 50), 200);
    EXPECT_EQ(level(4, 50), 0);
    EXPECT_EQ(level(7, 50), 0);
}

TEST_F(Scene, MergedSpritesDrawOnceFromBothPatterns) {
    setUpVdc(0);
    setUpVdc(1);
    fillMap(0, kClearTile);
    fillMap(1, kClearTile);
    // A's cell colour 1 everywhere; B's cell colour 2 in its left 8 columns only.
    std::vector<u16> cellB(64, 0);
    for (int r = 0; r < 16; r++) cellB[16 + r] = 0xFF00;
    rig.vram(1, kSpriteCell * 64, cellB);
    rig.vce(VCE_VDC_PALETTES, 0x8000);
    rig.palette(0x112, grey(90));   // (A 1 << 4) | B 2
    rig.palette(0x101, grey(250));  // A's own colour, if it were drawn alone
    rig.vce(VCE_CONTROL, 0x0200 | 0x80);
    rig.sprite(0, 0, 72, 92, kSpriteCell, 0x80);
    rig.sprite(1, 0, 72, 92, kSpriteCell, 0x80);
    rig.runFrame();
    rig.show();
    EXPECT_EQ(level(40, 20), 90);
    EXPECT_EQ(level(47, 35), 90);
    EXPECT_EQ(level(48, 20), 0);  // B nibble 0: transparent, and A's copy is not drawn
    EXPECT_NE(gVdcPair->a.sprites[0][SPRITE_ATTRIBUTES] & VDC_SPRITE_HIDDEN, 0u);
}

TEST_F(Scene, CellophaneModes) {
    setUpVdc(0);
    fillMap(0, kStripeTile);
    rig.palette(1, grey(192));
    rig.vce(VCE_CONTROL, 0x0100);
    rig.vce(VCE_COEFFICIENT_0, 0x0400);      // alpha nibble 4: 127
    rig.vce(VCE_COEFFICIENT_0 + 1, 0x0400);  // level nibble 4: 127

    // Mode 3: the fixed colour (white) over everything at the end:
    // dst = 255 * 127 / 255 + dst * 127 / 255.
    rig.vce(VCE_FIXED_COLOUR, 0xFF88);
    rig.vce(VCE_CELLOPHANE, 0xC000);
    rig.runFrame();
    rig.show();
    EXPECT_NEAR(level(0, 10), 127 + 192 * 127 / 255, 1);
    EXPECT_NEAR(level(4, 10), 127, 1);

    // Mode 3 with alpha 0 and level 255 draws no overlay at all.
    rig.vce(VCE_COEFFICIENT_0, 0x0000);
    rig.vce(VCE_COEFFICIENT_0 + 1, 0x0800);
    rig.runFrame();
    rig.show();
    EXPECT_EQ(level(0, 10), 192);
    EXPECT_EQ(level(4, 10), 0);

    // Mode 2: the fixed colour (grey 64) first, then the background through
    // its record (selector 1): 192 * 127 / 255 + 64 * 127 / 255.
    rig.vce(VCE_COEFFICIENT_0, 0x0400);
    rig.vce(VCE_COEFFICIENT_0 + 1, 0x0400);
    rig.vce(VCE_FIXED_COLOUR, grey(64));
    rig.vce(VCE_CELLOPHANE, 0x8001);
    rig.runFrame();
    rig.show();
    EXPECT_NEAR(level(0, 10), 192 * 127 / 255 + 64 * 127 / 255, 2);
    EXPECT_EQ(level(4, 10), 64);
    EXPECT_EQ(level(255, 223), 64);
    // Mode 2 with selector 0: the layer is drawn opaque over the fill.
    rig.vce(VCE_CELLOPHANE, 0x8000);
    rig.runFrame();
    rig.show();
    EXPECT_EQ(level(0, 10), 192);
    EXPECT_EQ(level(4, 10), 64);
}

TEST_F(Scene, SpriteCellophaneFollowsThePaletteMask) {
    setUpVdc(0);
    fillMap(0, kClearTile);
    rig.vce(VCE_VDC_PALETTES, 0x8000);
    rig.palette(0x101, grey(192));  // sprite palette 0
    rig.palette(0x111, grey(192));  // sprite palette 1
    rig.vce(VCE_CONTROL, 0x0200);
    rig.vce(VCE_FIXED_COLOUR, grey(64));
    rig.vce(VCE_CELLOPHANE, 0x8000 | 0x0004);  // mode 2, sprites through selector 1
    rig.vce(VCE_COEFFICIENT_0, 0x0400);
    rig.vce(VCE_COEFFICIENT_0 + 1, 0x0400);
    rig.vce(VCE_SPRITE_CELLOPHANE, 0x0001);  // only palette 0 takes part
    rig.sprite(0, 0, 72, 92, kSpriteCell, 0x80);
    rig.sprite(0, 1, 72 + 32, 92, kSpriteCell, 0x81);
    rig.runFrame();
    rig.show();
    EXPECT_NEAR(level(44, 25), 192 * 127 / 255 + 64 * 127 / 255, 2);
    EXPECT_EQ(level(76, 25), 192);
    EXPECT_EQ(level(60, 25), 64);
}

TEST_F(Scene, ColourCorrectionOverlay) {
    gConfigStore->color_correction.value = 36;
    setUpVdc(0);
    fillMap(0, kBgTile);
    rig.palette(1, grey(200));
    rig.vce(VCE_CONTROL, 0x0100);
    rig.runFrame();
    rig.show();
    EXPECT_NEAR(level(10, 10), 36 + 200 * 220 / 255, 1);
}

TEST_F(Scene, PerLineScroll) {
    setUpVdc(0);
    fillMap(0, kStripeTile);
    rig.palette(1, grey(64));
    rig.vce(VCE_CONTROL, 0x0100);
    // From raster line 79 (visible line 50) the picture moves 4 dots left.
    rig.runFrame([&](u32 line) {
        if (line == 79) rig.vdc(0, VDC_BXR, 4);
        if (line == 0) rig.vdc(0, VDC_BXR, 0);
    });
    rig.show();
    EXPECT_EQ(level(0, 49), 64);
    EXPECT_EQ(level(4, 49), 0);
    EXPECT_EQ(level(0, 50), 0);
    EXPECT_EQ(level(4, 50), 64);

    // Y scroll rewritten on every line: each line shows map line 1.
    fillMap(0, kRowTile);
    rig.vdc(0, VDC_BXR, 0);
    rig.runFrame([&](u32 line) {
        rig.vdc(0, VDC_BYR, 0);
        (void)line;
    });
    rig.show();
    for (int y : {0, 1, 77, 223}) EXPECT_EQ(level(3, y), 64) << y;
}

TEST_F(Scene, RedrawFromSnapshotsGivesTheSameBytes) {
    setUpVdc(0);
    setUpVdc(1);
    fillMap(0, kBgTile);
    fillMap(1, kStripeTile);
    rig.vram(1, kStripeTile * 16, planarTile(0, 0xF0, 0, 0));
    rig.palette(1, 0x80F8);
    rig.palette(2, 0x40C3);
    rig.vce(VCE_VDC_PALETTES, 0x8000);
    rig.palette(0x101, 0xC05A);
    rig.vce(VCE_CONTROL, 0x0300);
    rig.sprite(0, 0, 72, 92, kSpriteCell, 0x80);
    rig.sprite(1, 0, 100, 120, kSpriteCell, 0x00);
    rig.runFrame([&](u32 line) {
        if (line == 100) rig.vdc(0, VDC_BXR, 3);
        if (line == 0) rig.vdc(0, VDC_BXR, 0);
    });
    rig.show();
    std::vector<u32> shown = rig.framePixels();
    // Throw every decoded tile and sprite away, then redraw from the snapshots.
    vdcPairReset(gVdcPair.get(), 1);
    rig.show(true);
    EXPECT_EQ(rig.framePixels(), shown);

    // Host format 11: the same picture with red and blue exchanged.
    rig.host.inner.hostPreferredFormat = [](int) { return 11; };
    vdcPairReset(gVdcPair.get(), 1);
    rig.show(true);
    std::vector<u32> swapped = rig.framePixels();
    ASSERT_EQ(swapped.size(), shown.size());
    size_t differ = 0;
    for (size_t k = 0; k < shown.size(); k++) {
        u32 p = shown[k];
        u32 want = (p & 0xFF00FF00) | (p & 0xFF) << 16 | ((p >> 16) & 0xFF);
        if (swapped[k] != want) differ++;
        if (swapped[k] != shown[k]) continue;
    }
    EXPECT_EQ(differ, 0u);
    EXPECT_NE(swapped, shown);
}

TEST_F(Scene, FullVramClearLeavesNoStaleTile) {
    // The map entries survive a fill with 0x0101 unchanged, so only the marking
    // of the rewritten tile data can bring the new pixels to the screen.
    struct Case {
        const char *name;
        int kind;  // 0 VWR words, 1 32-bit writes, 2 DMA
    } cases[] = {{"words", 0}, {"doubles", 1}, {"dma", 2}};
    for (const Case &c : cases) {
        setUpVdc(0);
        fillMap(0, kBgTile2);
        rig.palette(2, grey(64));
        rig.palette(15, grey(100));
        rig.vce(VCE_CONTROL, 0x0100);
        rig.runFrame();
        rig.show();
        ASSERT_EQ(level(20, 20), 64) << c.name;
        if (c.kind == 0) {
            rig.vramFill(0, 0, 0x10000, 0x0101);
        } else if (c.kind == 1) {
            rig.vdc(0, VDC_MAWR, 0);
            vdcPortWrite16(0x400, VDC_VWR);
            for (u32 k = 0; k < 0x8000; k++) vdcPortWrite32(0x404, 0x01010101);
        } else {
            rig.vram(0, 0, {0x0101});
            rig.vdc(0, VDC_SOUR, 0);
            rig.vdc(0, VDC_DESR, 1);
            rig.vdc(0, VDC_LENR, 0xFFFF);
        }
        EXPECT_EQ(gVdcPair->a.vram[kBgTile2 * 16], 0x0101) << c.name;
        EXPECT_EQ(gVdcPair->a.vram[0x20], 0x0101) << c.name;
        rig.runFrame();
        rig.show();
        // Every tile row now has colour 15 in pixel 7 only.
        EXPECT_EQ(level(20, 20), 0) << c.name;
        EXPECT_EQ(level(23, 20), 100) << c.name;
        EXPECT_EQ(level(207, 200), 100) << c.name;
    }
}

}  // namespace
