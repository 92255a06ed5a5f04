// Hand-checked scenes with KING's backgrounds and the picture layer next to
// the VDC layers: set up through the ports, run line by line, shown through
// the real software renderer. Grey colours (U = V = 8) convert to R = G = B = Y.
#include <gtest/gtest.h>

#include "render/surface.h"
#include "king/king.h"
#include "video/pattern_cache.h"
#include "video/picture_layer.h"
#include "video_rig.h"

namespace {

constexpr u32 kMapAddress = 0;         // BG0's tile map (register 0x20 = 0)
constexpr u32 kTileAddress = 0x400;    // BG0's tiles (register 0x21 = 1: 1024 half-words)
constexpr u32 kBitmapAddress = 0x800;  // BG1's bitmap (register 0x25 = 2)
constexpr u32 kPictureAddress = 0x1000;

constexpr u32 kVdcStripeTile = 0x103;  // VDC tile: pixels 0-3 colour 1, 4-7 transparent
constexpr u32 kVdcFullTile = 0x100;    // VDC tile: every pixel colour 1

// A 4-bit tile: eight rows of the same eight nibbles (pixel 0 in the top nibble of the first word).
std::vector<u16> kingTile(u16 left, u16 right) {
    std::vector<u16> words;
    for (int r = 0; r < 8; r++) {
        words.push_back(left);
        words.push_back(right);
    }
    return words;
}

std::vector<u16> planarTile(u8 p0) {
    std::vector<u16> words(16, 0);
    for (int r = 0; r < 8; r++) words[r] = p0;
    return words;
}

// Bytes as KRAM half-words, the first byte in the low half.
std::vector<u16> halves(const std::vector<u8> &bytes) {
    std::vector<u16> out;
    for (size_t k = 0; k < bytes.size(); k += 2)
        out.push_back(static_cast<u16>(bytes[k] | (k + 1 < bytes.size() ? bytes[k + 1] : 0) << 8));
    return out;
}

struct KingScene : ::testing::Test {
    VideoRig rig;

    void SetUp() override {
        // Fetch words: BG0 with both tile-map bits, then BG1.
        rig.king(0x13, 0);
        rig.king(0x14, 0x0018);
        rig.king(0x14, 0x0040);
        rig.king(0x15, 1);
    }
    int level(int x, int y) {
        Rgb p = rig.pixel(x, y);
        EXPECT_TRUE(p.r == p.g && p.g == p.b) << x << "," << y;
        return p.r;
    }

    // BG0: a 256 x 256 map of 4-bit tiles, every entry tile 0 of sub-palette 0; palette block at 0x20.
    void bg0Tiles(u16 left, u16 right) {
        rig.king(0x2C, 0x0088);
        rig.king(0x20, kMapAddress >> 10);
        rig.king(0x21, kTileAddress >> 10);
        rig.kram(kMapAddress, std::vector<u16>(32 * 32, 0x0000));
        rig.kram(kTileAddress, kingTile(left, right));
        rig.vce(VCE_BG01_PALETTES, 0x2010);  // BG0 from 0x20, BG1 from 0x40
    }
    // BG1: a 64 x 64 8-bit bitmap, pixel value given by `value`.
    void bg1Bitmap(const std::function<u8(int x, int y)> &value) {
        rig.king(0x2D, 0x0066);
        rig.king(0x25, kBitmapAddress >> 10);
        std::vector<u8> bytes;
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x += 2) {
                // Within a half-word the high byte is the left pixel.
                bytes.push_back(value(x + 1, y));
                bytes.push_back(value(x, y));
            }
        rig.kram(kBitmapAddress, halves(bytes));
        rig.vce(VCE_BG01_PALETTES, 0x2010);
    }
    // KING modes: BG0 4-bit tile map, BG1 8-bit bitmap; `priorities` is register 0x12.
    void kingModes(u32 priorities) {
        rig.king(0x10, 0x003A);
        rig.king(0x12, priorities);
    }
    void vdcBackground(u32 tile, u32 colour) {
        rig.vdc(0, VDC_MWR, 0);
        rig.vdc(0, VDC_CR, 0x80);
        rig.vram(0, kVdcFullTile * 16, planarTile(0xFF));
        rig.vram(0, kVdcStripeTile * 16, planarTile(0xF0));
        rig.vramFill(0, 0, 32 * 32, static_cast<u16>(tile));
        rig.palette(1, colour);
    }
    void frame() {
        rig.runFrame();
        rig.show();
    }
};

TEST_F(KingScene, TilePlaneOfFourBitTiles) {
    bg0Tiles(0x1111, 0x1111);
    rig.kram(kTileAddress + 16, kingTile(0x1230, 0x0000));  // tile 1: colours 1, 2, 3, then transparent
    rig.kram(kMapAddress + 3 * 32 + 2, {0x1001});           // map column 2, row 3: tile 1, sub-palette 1
    kingModes(0x0001);
    rig.palette(0x21, grey(64));
    rig.palette(0x31, grey(100));
    rig.palette(0x32, grey(150));
    rig.palette(0x33, grey(200));
    rig.vce(VCE_CONTROL, 0x0400);
    frame();
    // Visible line v shows plane row v + 8: map row 3 is lines 16-23, column 2 is x 16-23.
    struct Case {
        int x, y, grey;
    };
    const Case plain[] = {{0, 0, 64},  {15, 16, 64}, {16, 16, 100}, {17, 16, 150}, {18, 23, 200},  {19, 16, 0},
                          {23, 20, 0}, {24, 16, 64}, {16, 15, 64},  {16, 24, 64},  {255, 223, 64}, {256, 10, 0}};
    for (const Case &c : plain) EXPECT_EQ(level(c.x, c.y), c.grey) << c.x << "," << c.y;

    // Scroll (10, 20): line v shows row v + 28, pixel x column x + 10; past the plane's right
    // edge nothing is drawn until the wrap bit repeats the plane.
    rig.king(0x30, 10);
    rig.king(0x31, 20);
    frame();
    const Case scrolled[] = {{6, 0, 100}, {7, 0, 150}, {8, 3, 200},    {9, 0, 0},
                             {6, 4, 64},  {5, 0, 64},  {245, 100, 64}, {246, 100, 0}};
    for (const Case &c : scrolled) EXPECT_EQ(level(c.x, c.y), c.grey) << c.x << "," << c.y;
    rig.king(0x16, 0x0001);
    frame();
    EXPECT_EQ(level(246, 100), 64);
    EXPECT_EQ(level(255, 223), 64);
    EXPECT_EQ(level(6, 0), 100);

    // 7 MHz: KING's dots are four frame pixels wide.
    rig.vce(VCE_CONTROL, 0x0408);
    frame();
    const Case wide[] = {{24, 0, 100}, {27, 0, 100}, {28, 0, 150},   {32, 3, 200},
                         {36, 0, 0},   {23, 0, 64},  {1023, 100, 64}};
    for (const Case &c : wide) EXPECT_EQ(level(c.x, c.y), c.grey) << c.x << "," << c.y;
}

TEST_F(KingScene, EightBitBitmapWithScrollClippedAndWrapped) {
    // Columns 0-31 value 1, 32-63 value 2, row 10 value 3.
    bg1Bitmap([](int x, int y) -> u8 { return y == 10 ? 3 : x < 32 ? 1 : 2; });
    kingModes(1u << 3);
    rig.palette(0x41, grey(60));
    rig.palette(0x42, grey(120));
    rig.palette(0x43, grey(180));
    rig.vce(VCE_CONTROL, 0x0800);
    rig.king(0x32, 40);
    struct Case {
        int x, y, grey;
    };
    // No wrap: x shows column x + 40 (to x 23), line v row v + 8 (to line 55).
    frame();
    const Case clipped[] = {{0, 0, 120}, {23, 0, 120}, {24, 0, 0}, {0, 2, 180},  {23, 2, 180},
                            {0, 3, 120}, {0, 55, 120}, {0, 56, 0}, {100, 100, 0}};
    for (const Case &c : clipped) EXPECT_EQ(level(c.x, c.y), c.grey) << c.x << "," << c.y;

    // Wrap, Y scroll 100: column (x + 40) & 63, row (v + 108) & 63; row 10 lands on lines 30 and 94.
    rig.king(0x16, 0x0002);
    rig.king(0x33, 100);
    frame();
    const Case wrapped[] = {{0, 0, 120},   {23, 0, 120}, {24, 0, 60},  {55, 0, 60},   {56, 0, 120},
                            {24, 30, 180}, {0, 30, 180}, {0, 31, 120}, {30, 94, 180}, {200, 223, 120}};
    for (const Case &c : wrapped) EXPECT_EQ(level(c.x, c.y), c.grey) << c.x << "," << c.y;
}

TEST_F(KingScene, KingBackgroundInFrontOfAndBehindTheVdcBackground) {
    // VDC: pixels 0-3 of every 8 grey 64. BG0: pixels 2-5 of every 8 grey 160.
    vdcBackground(kVdcStripeTile, grey(64));
    bg0Tiles(0x0011, 0x1100);
    kingModes(0x0001);
    rig.palette(0x21, grey(160));
    rig.vce(VCE_CONTROL, 0x0500);
    struct Case {
        const char *name;
        u32 vdcPriority, bg0Priority;
        int column[4];  // x % 8 = 0, 2, 4, 6
    };
    const Case cases[] = {
        {"BG0 in front", 1, 2, {64, 160, 160, 0}},
        {"BG0 behind", 2, 1, {64, 64, 160, 0}},
        {"equal: KING in front of the VDC", 3, 3, {64, 160, 160, 0}},
        {"priority 0 is only the back-most rank", 0, 0, {64, 160, 160, 0}},
    };
    for (const Case &c : cases) {
        rig.vce(VCE_PRIORITY_0, c.vdcPriority);
        rig.vce(VCE_PRIORITY_1, c.bg0Priority);
        frame();
        for (int x : {0, 8, 128, 248})
            for (int k = 0; k < 4; k++) {
                EXPECT_EQ(level(x + 2 * k, 40), c.column[k]) << c.name << " x " << x + 2 * k;
                EXPECT_EQ(level(x + 2 * k + 1, 200), c.column[k]) << c.name << " x " << x + 2 * k + 1;
            }
    }
}

TEST_F(KingScene, KingPriorityRanksDecideBetweenKingLayers) {
    // BG0: pixels 2-5 of every 8 grey 160; BG1: pixels 0-3 of every 8 grey 60, repeated.
    bg0Tiles(0x0011, 0x1100);
    bg1Bitmap([](int x, int) -> u8 { return x % 8 < 4 ? 1 : 0; });
    rig.king(0x16, 0x0002);
    rig.palette(0x21, grey(160));
    rig.palette(0x41, grey(60));
    rig.vce(VCE_CONTROL, 0x0C00);
    struct Case {
        const char *name;
        u32 kingPriorities;
        int column[4];  // x % 8 = 0, 2, 4, 6
    };
    const Case cases[] = {
        {"BG1 over BG0", 0x0001 | 2u << 3, {60, 60, 160, 0}},
        {"BG0 over BG1", 0x0007 | 2u << 3, {60, 160, 160, 0}},
        {"BG1 hidden by priority 0", 0x0001, {0, 160, 160, 0}},
    };
    for (const Case &c : cases) {
        kingModes(c.kingPriorities);
        // The colour encoder's order among KING layers does not change who is in front.
        for (u32 vcePriorities : {0x0021u, 0x0012u}) {
            rig.vce(VCE_PRIORITY_1, vcePriorities);
            frame();
            for (int x : {0, 64, 200})
                for (int k = 0; k < 4; k++)
                    EXPECT_EQ(level(x + 2 * k, 100), c.column[k])
                        << c.name << " / " << std::hex << vcePriorities << std::dec << " x " << x + 2 * k;
        }
    }
}

TEST_F(KingScene, CellophaneAcrossChips) {
    // VDC: pixels 0-3 grey 200. BG0: pixels 2-5 grey 100. BG1: pixels 0-3 grey 60.
    // Coefficient pair 1: alpha 127, level 127.
    vdcBackground(kVdcStripeTile, grey(200));
    bg0Tiles(0x0011, 0x1100);
    bg1Bitmap([](int x, int) -> u8 { return x % 8 < 4 ? 1 : 0; });
    rig.king(0x16, 0x0002);
    rig.palette(0x21, grey(100));
    rig.palette(0x41, grey(60));
    rig.vce(VCE_COEFFICIENT_0, 0x0400);
    rig.vce(VCE_COEFFICIENT_0 + 1, 0x0400);
    rig.vce(VCE_FIXED_COLOUR, grey(40));
    const int half200 = 200 * 127 / 255, half100 = 100 * 127 / 255, half40 = 40 * 127 / 255;
    struct Case {
        const char *name;
        u32 control, vdcPriority, kingPriorities, vcePriorities, cellophane;
        int column[4];  // x % 8 = 0, 2, 4, 6
    };
    const Case cases[] = {
        {"BG0 of another chip over the VDC: through its record",
         0x0500,
         0,
         0x0001,
         0x0001,
         0x0010,
         {200, half100 + half200, half100, 0}},
        {"the same with selector 0: opaque", 0x0500, 0, 0x0001, 0x0001, 0x0000, {200, 100, 100, 0}},
        {"the VDC over KING: the VDC through its record",
         0x0500,
         1,
         0x0001,
         0x0000,
         0x0001,
         {half200, half200 + half100, 100, 0}},
        // BG1 is in front by KING's ranks; both are KING layers, so both stay opaque.
        {"two KING layers: one chip, opaque", 0x0C00, 0, 0x0001 | 2u << 3, 0x0010, 0x0050, {60, 60, 100, 0}},
        {"mode 2: over the fixed colour from the first layer on",
         0x0400,
         0,
         0x0001,
         0x0000,
         0x8010,
         {40, half100 + half40, half100 + half40, 40}},
    };
    for (const Case &c : cases) {
        kingModes(c.kingPriorities);
        rig.vce(VCE_CONTROL, c.control);
        rig.vce(VCE_PRIORITY_0, c.vdcPriority);
        rig.vce(VCE_PRIORITY_1, c.vcePriorities);
        rig.vce(VCE_CELLOPHANE, c.cellophane);
        frame();
        for (int x : {0, 96})
            for (int k = 0; k < 4; k++)
                EXPECT_NEAR(level(x + 2 * k, 60), c.column[k], 2) << c.name << " x " << x + 2 * k;
    }
}

TEST_F(KingScene, PictureLayerDecodedByKingOverAndUnderTheVdc) {
    // One run-length strip: every row colour 1 for 128 pixels, then colour 0 (transparent).
    std::vector<u8> picture = {0xFF, 0xF0, 0x00, 66};
    for (int row = 0; row < 16; row++) picture.insert(picture.end(), {0x10, 0x7F, 0x00, 0x7F});
    rig.kram(kPictureAddress, halves(picture));
    rig.king(0x41, kPictureAddress);
    rig.king(0x42, 14);  // decoded at raster line 14: its first row is on visible line 0
    rig.king(0x43, 1);
    rig.king(0x40, 1);
    rig.vce(VCE_PICTURE_PALETTE, 0x30);  // palette from 0x60
    rig.palette(0x61, grey(220));
    vdcBackground(kVdcStripeTile, grey(64));
    rig.vce(VCE_CONTROL, 0x4100);
    struct Case {
        const char *name;
        u32 priorities;  // register 8: VDC background bits 0-3, picture bits 8-11
        u32 scroll;
        int left, right;  // first and last frame column of the picture
        bool front;
    };
    const Case cases[] = {
        {"in front", 0x0201, 0, 0, 127, true},
        {"behind", 0x0102, 0, 0, 127, false},
        {"equal: behind the VDC", 0x0202, 0, 0, 127, false},
        {"scroll 0x1F0 moves it 16 columns right", 0x0201, 0x1F0, 16, 143, true},
    };
    for (const Case &c : cases) {
        rig.vce(VCE_PRIORITY_0, c.priorities);
        pictureLayerPortWrite(0x200, c.scroll & 0xFF);
        pictureLayerPortWrite(0x202, c.scroll >> 8);
        frame();
        ASSERT_EQ(gMjpegUnit.decodedFrame, gMjpegUnit.frameCounter) << c.name;
        for (int x : {0, 4, 12, 16, 20, 124, 127, 128, 140, 143, 144, 148, 252}) {
            const int vdc = x % 8 < 4 ? 64 : 0;
            const bool inPicture = x >= c.left && x <= c.right;
            const int top = inPicture && (c.front || vdc == 0) ? 220 : vdc;
            EXPECT_EQ(level(x, 0), top) << c.name << " x " << x;
            EXPECT_EQ(level(x, 15), top) << c.name << " x " << x;
            EXPECT_EQ(level(x, 16), vdc) << c.name << " x " << x << ": below the strip";
        }
    }
}

TEST_F(KingScene, RedrawFromSnapshotsGivesTheSameBytes) {
    vdcBackground(kVdcStripeTile, grey(64));
    bg0Tiles(0x0011, 0x1230);
    bg1Bitmap([](int x, int y) -> u8 { return static_cast<u8>((x + y) % 5); });
    kingModes(0x0003 | 5u << 3);
    for (u32 k = 1; k < 16; k++) {
        rig.palette(0x20 + k, static_cast<u32>(0x1000 * k) | 0x5A);
        rig.palette(0x40 + k, static_cast<u32>(0x0F00 * k) | 0xC3);
    }
    rig.vce(VCE_CONTROL, 0x0D00);
    rig.vce(VCE_PRIORITY_1, 0x0021);
    rig.runFrame([&](u32 line) {
        if (line == 120) rig.king(0x30, 3);
        if (line == 0) rig.king(0x30, 0);
    });
    rig.show();
    std::vector<u32> shown = rig.framePixels();
    // Scribble over KING's decoded planes and forget every tile, then redraw from the snapshots.
    for (PatternCache *cache : gKing.caches) {
        if (!cache || !cache->surface) continue;
        std::vector<u32> junk(static_cast<size_t>(cache->width) * cache->height, 0xFF00FFFFu);
        cache->surface->writePixels(0, 0, static_cast<i32>(cache->width), static_cast<i32>(cache->height), junk.data());
    }
    kingReset(gKing, 1);
    vdcPairReset(gVdcPair.get(), 1);
    rig.show(true);
    EXPECT_EQ(rig.framePixels(), shown);
}

}  // namespace
