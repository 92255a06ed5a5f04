// Pattern cache: requests, flushes, keys and every decoder, read back from a
// stand-in host surface.
#include <cstring>
#include <vector>

#include <gtest/gtest.h>

#include "chip_rig.h"
#include "core/speed_paths.h"
#include "core/memory.h"
#include "render/surface.h"
#include "video/pattern_cache.h"

namespace {

struct Upload {
    int x, y, w, h;
};
std::vector<Upload> gUploads;

struct CacheTest : ::testing::Test {
    TestHost host;
    PatternCache *cache = nullptr;
    u8 memory[0x20000] = {};
    u8 memory2[0x20000] = {};
    u8 granules[4096];
    u8 granules2[4096];

    void SetUp() override {
        FakeSurfaces::install(host.inner);
        gUploads.clear();
        // Count uploads with their rectangles, then store them in the fake surface.
        static void (*store)(u32, int, int, int, int, const void *);
        store = host.inner.hostWriteSurfacePixels;
        host.inner.hostWriteSurfacePixels = [](u32 handle, int x, int y, int w, int h, const void *pixels) {
            gUploads.push_back({x, y, w, h});
            store(handle, x, y, w, h, pixels);
        };
        std::memset(static_cast<void *>(&gVce), 0, sizeof gVce);
        gVce.adjustGeneration = 1;
        gVce.gamma = gVce.contrast = gVce.brightness = 1.0f;
        gVce.saturation = 0.5f;
        for (u32 k = 0; k < 512; k++) gVce.palette[k] = (k & 0xFF) << 8 | 0x88;  // grey k
        std::memset(granules, 1, sizeof granules);
        std::memset(granules2, 1, sizeof granules2);
        cache = coreNew<PatternCache>();
        cache->setSource(memory, sizeof memory, sizeof memory - 1, granules, 1);
        cache->setSecondSource(memory2, granules2);
        cache->setPalette(gVce.palette, 512, 0);
        cache->setVram(memory);
        cache->setVram2(memory2);
        cache->setSize(256, 256);
        cache->setMode(PATTERN_TILES_4BIT);
        ASSERT_EQ(cache->realloc(), 1);
    }
    void TearDown() override { coreDelete(cache); }

    u16 *words() { return reinterpret_cast<u16 *>(memory); }
    u16 *words2() { return reinterpret_cast<u16 *>(memory2); }
    void map(u32 column, u32 row, u16 entry) { words()[row * 32 + column] = entry; }
    // Planar tile t with every pixel of colour value v.
    void solidTile(u16 *vram, u32 t, u32 v) {
        for (u32 r = 0; r < 8; r++) {
            vram[t * 16 + r] = static_cast<u16>(((v & 1) ? 0xFF : 0) | ((v & 2) ? 0xFF00 : 0));
            vram[t * 16 + 8 + r] = static_cast<u16>(((v & 4) ? 0xFF : 0) | ((v & 8) ? 0xFF00 : 0));
        }
        for (u32 g = t; g < t + 1; g++) granules[g & 0xFFF]++;
    }
    u32 pixel(int x, int y) { return FakeSurfaces::pixel(cache->surface, x, y); }
    void requestRow(u32 y) {
        cache->markTilesDirty(0, y, 256);
        cache->flushDirtyTiles();
    }
};

u32 greyPixel(u32 y) { return 0xFF000000u | y << 16 | y << 8 | y; }

TEST_F(CacheTest, RequestsOfOneRowMergeAndFlushOnTheNextRow) {
    cache->markTilesDirty(0, 24, 8);  // row 3
    cache->markTilesDirty(0, 25, 8);
    cache->markTilesDirty(0, 26, 8);
    EXPECT_EQ(gUploads.size(), 0u);
    cache->markTilesDirty(0, 32, 8);  // row 4 flushes row 3
    ASSERT_EQ(gUploads.size(), 1u);
    EXPECT_EQ(gUploads[0].y, 24);
    cache->flushDirtyTiles();
    ASSERT_EQ(gUploads.size(), 2u);
    EXPECT_EQ(gUploads[1].y, 32);
    cache->flushDirtyTiles();  // nothing pending
    EXPECT_EQ(gUploads.size(), 2u);
}

TEST_F(CacheTest, RequestSpansPickColumns) {
    struct Case {
        u32 x, width;
        std::vector<int> columns;  // upload x / 8 in order
    } cases[] = {
        {0, 2000, {}},       // wider than the surface: the whole row
        {248, 16, {31, 0}},  // wraps at the right edge
        {3, 4, {0}},         // inside one column
        {12, 9, {1, 2}},    {0, 0, {0}},
    };
    for (u32 k = 0; k < 32; k++) cases[0].columns.push_back(static_cast<int>(k));
    u32 row = 0;
    for (const Case &c : cases) {
        gUploads.clear();
        cache->markTilesDirty(c.x, row * 8, c.width);
        cache->flushDirtyTiles();
        ASSERT_EQ(gUploads.size(), c.columns.size()) << c.x;
        for (size_t k = 0; k < c.columns.size(); k++) EXPECT_EQ(gUploads[k].x, c.columns[k] * 8);
        row++;
    }
}

TEST_F(CacheTest, UnchangedTilesAreNotDecodedAgain) {
    solidTile(words(), 0x200, 3);
    for (u32 c = 0; c < 32; c++) map(c, 0, 0x200);
    requestRow(0);
    EXPECT_EQ(gUploads.size(), 32u);
    EXPECT_EQ(pixel(5, 5), greyPixel(3));
    gUploads.clear();
    requestRow(0);
    EXPECT_EQ(gUploads.size(), 0u);
    // A write into the tile's granule decodes the tile at every place it is used.
    granules[0x200]++;
    words()[0x200 * 16] = 0x0000;  // row 0: plane 0 and 1 clear
    requestRow(0);
    EXPECT_EQ(gUploads.size(), 32u);
    EXPECT_EQ(pixel(5, 0), PATTERN_TRANSPARENT);
    EXPECT_EQ(pixel(5, 1), greyPixel(3));
}

TEST_F(CacheTest, PaletteChangeReachesOnlyItsSubPalette) {
    solidTile(words(), 0x201, 5);
    for (u32 c = 0; c < 32; c++) map(c, 0, static_cast<u16>((c & 1 ? 0x3000 : 0x1000) | 0x201));
    requestRow(0);
    EXPECT_EQ(pixel(0, 0), greyPixel(0x15));
    EXPECT_EQ(pixel(8, 0), greyPixel(0x35));
    gUploads.clear();
    gVce.palette[0x35] = 0xFF88;
    requestRow(0);
    ASSERT_EQ(gUploads.size(), 16u);
    for (const Upload &u : gUploads) EXPECT_EQ((u.x / 8) & 1, 1);
    EXPECT_EQ(pixel(8, 0), 0xFFFFFFFFu);
    EXPECT_EQ(pixel(0, 0), greyPixel(0x15));

    // In 8-bit tiles one generation covers the palette: every tile is decoded.
    cache->setMode(PATTERN_TILES_8BIT);
    for (u32 c = 0; c < 32; c++) map(c, 0, 0x10);
    std::memset(memory + 0x10 * 64, 0x77, 64);
    granules[0x20]++;
    requestRow(0);
    gUploads.clear();
    gVce.palette[0x77] = 0x1088;
    requestRow(0);
    EXPECT_EQ(gUploads.size(), 32u);
}

TEST_F(CacheTest, ZeroTileIsTransparentAndSkippedOnPaletteChange) {
    for (u32 c = 0; c < 32; c++) map(c, 0, 0x1300);  // tile 0x300: all zero
    requestRow(0);
    for (int y = 0; y < 8; y++)
        for (int x = 0; x < 8; x++) EXPECT_EQ(pixel(x, y), PATTERN_TRANSPARENT);
    gUploads.clear();
    gVce.palette[0x11] = 0xFF88;
    requestRow(0);
    EXPECT_EQ(gUploads.size(), 0u);
}

// Quads over tiles known to hold no visible texel are skipped; a tile never
// uploaded, or uploaded under another layout, is never taken as transparent.
TEST_F(CacheTest, QuadsOverTransparentTilesAreKnown) {
    const int row0[4] = {0, 0, 256, 8};
    EXPECT_FALSE(cache->texelsClear(row0));          // nothing uploaded yet
    for (u32 c = 0; c < 32; c++) map(c, 0, 0x1300);  // tile 0x300: all zero
    requestRow(0);
    EXPECT_TRUE(cache->texelsClear(row0));
    const int repeated[4] = {-300, 0, 700, 8};
    EXPECT_TRUE(cache->texelsClear(repeated));
    const int mirrored[4] = {256, 7, 0, 0};
    EXPECT_TRUE(cache->texelsClear(mirrored));
    const int intoRow1[4] = {0, 0, 256, 9};
    EXPECT_FALSE(cache->texelsClear(intoRow1));

    solidTile(words(), 0x200, 1);
    map(20, 0, 0x1200);
    requestRow(0);
    const struct {
        int uv[4];
        bool clear;
    } cases[] = {
        {{0, 0, 160, 8}, true},   // up to column 19
        {{0, 0, 161, 8}, false},  // one texel of column 20
        {{168, 0, 256, 8}, true},       {{167, 0, 256, 8}, false},
        {{416, 0, 420, 2}, false},       // column 20 again, one surface width on
        {{163, 0, 163, 8}, false},       // both corners equal: that texel
        {{170, 0, 256 + 150, 8}, true},  // wraps round to column 18
    };
    for (const auto &c : cases) EXPECT_EQ(cache->texelsClear(c.uv), c.clear) << c.uv[0] << " " << c.uv[2];

    cache->setMode(PATTERN_TILES_2BIT);
    cache->setMode(PATTERN_TILES_4BIT);
    EXPECT_FALSE(cache->texelsClear(row0));
}

TEST_F(CacheTest, OneTileTwoSubPalettes) {
    solidTile(words(), 0x205, 2);
    map(0, 0, 0x1205);
    map(1, 0, 0x2205);
    cache->markTilesDirty(0, 0, 16);
    cache->flushDirtyTiles();
    EXPECT_EQ(pixel(0, 0), greyPixel(0x12));
    EXPECT_EQ(pixel(8, 0), greyPixel(0x22));
    EXPECT_EQ(cache->tileRecords[5].key1 & 0xF000, 0x2000u);  // the last decode stays
}

TEST_F(CacheTest, ModeChangesEmptySlots) {
    solidTile(words(), 0x200, 1);
    requestRow(0);
    gUploads.clear();
    cache->setMode(PATTERN_TILES_4BIT);  // same mode: nothing happens
    requestRow(0);
    EXPECT_EQ(gUploads.size(), 0u);
    cache->setMode(PATTERN_TILES_2BIT);
    EXPECT_EQ(cache->slots[0].key1, 0x8000AAAAu);
    cache->setMode(PATTERN_TILES_4BIT);
    EXPECT_EQ(cache->slots[0].key1, 0x8000AAAAu);
    requestRow(0);
    EXPECT_EQ(gUploads.size(), 32u);

    cache->setSize(2048, 512);  // too wide: the default size
    ASSERT_EQ(cache->realloc(), 1);
    EXPECT_EQ(cache->width, 256u);
    EXPECT_EQ(cache->height, 256u);
    cache->setSize(1024, 512);
    ASSERT_EQ(cache->realloc(), 1);
    EXPECT_EQ(cache->tilesXMask, 127u);
    EXPECT_EQ(cache->tilesYMask, 63u);
}

TEST_F(CacheTest, PaletteTransparencyPerMode) {
    // 8-bit tiles: only entry 0 (at the offset) is transparent.
    cache->setMode(PATTERN_TILES_8BIT);
    cache->setPaletteOffset(0x100);
    u32 t = 0x40;  // 64-byte tiles
    for (u32 r = 0; r < 8; r++)
        for (u32 w = 0; w < 4; w++) words()[t * 32 + r * 4 + w] = static_cast<u16>(0x0010);  // pixels 0x00, 0x10
    map(0, 0, static_cast<u16>(t));
    cache->markTilesDirty(0, 0, 8);
    cache->flushDirtyTiles();
    EXPECT_EQ(pixel(0, 0), PATTERN_TRANSPARENT);  // high byte first: value 0
    EXPECT_EQ(pixel(1, 0), greyPixel(0x10));      // palette 0x110
}

TEST_F(CacheTest, PackedAndTwoBitTiles) {
    // Packed 4-bit (KRAM form): nibbles from the most significant.
    cache->setSource(memory, sizeof memory, sizeof memory - 1, granules, 0);
    cache->setPalette(gVce.palette, 512, 0);
    cache->setVram(memory);
    cache->setMode(PATTERN_TILES_4BIT);
    u32 t = 0x300;
    for (u32 r = 0; r < 8; r++) {
        words()[t * 16 + 2 * r] = 0x1234;
        words()[t * 16 + 2 * r + 1] = 0x5670;
    }
    map(0, 0, static_cast<u16>(t | 0x2000));
    cache->markTilesDirty(0, 0, 8);
    cache->flushDirtyTiles();
    const u32 expect[8] = {0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0};
    for (int x = 0; x < 8; x++) EXPECT_EQ(pixel(x, 3), expect[x] ? greyPixel(expect[x]) : PATTERN_TRANSPARENT) << x;

    // 2-bit tiles: eight values per word, sub-palettes of 4.
    cache->setMode(PATTERN_TILES_2BIT);
    t = 0x600;
    for (u32 r = 0; r < 8; r++) words()[t * 8 + r] = 0x1B1B;  // 00 01 10 11 00 01 10 11
    map(0, 0, static_cast<u16>(t | 0x3000));
    cache->markTilesDirty(0, 0, 8);
    cache->flushDirtyTiles();
    EXPECT_EQ(pixel(0, 0), PATTERN_TRANSPARENT);
    EXPECT_EQ(pixel(1, 0), greyPixel(13));
    EXPECT_EQ(pixel(3, 0), greyPixel(15));
}

TEST_F(CacheTest, BitmapModes) {
    cache->setSource(memory, sizeof memory, sizeof memory - 1, granules, 0);
    cache->setPalette(gVce.palette, 512, 0);
    struct Case {
        u32 mode;
        u16 word;                 // every word of the first line
        std::vector<u32> pixels;  // expected first pixels of line 0
    } cases[] = {
        {PATTERN_BITMAP_2BIT, 0x1B1B, {0, greyPixel(1), greyPixel(2), greyPixel(3)}},
        {PATTERN_BITMAP_4BIT, 0x0F21, {0, greyPixel(15), greyPixel(2), greyPixel(1)}},
        {PATTERN_BITMAP_8BIT, 0x8001, {greyPixel(0x80), greyPixel(1)}},
        {PATTERN_BITMAP_YUV, 0x80F8, {0xFFFF5980u}},
        {PATTERN_BITMAP_YUV, 0x00F8, {0u}},  // Y 0: transparent
    };
    for (const Case &c : cases) {
        cache->setMode(c.mode);
        for (u32 k = 0; k < 0x8000; k++) words()[k] = c.word;
        for (u8 &g : granules) g++;
        // Palette entry 0 transparent in these modes (single block).
        cache->markTilesDirty(0, 0, 8);
        cache->flushDirtyTiles();
        for (size_t x = 0; x < c.pixels.size(); x++) {
            u32 want = c.pixels[x] ? c.pixels[x] : (c.mode == PATTERN_BITMAP_YUV ? 0u : PATTERN_TRANSPARENT);
            EXPECT_EQ(pixel(static_cast<int>(x), 0), want) << c.mode << " " << x;
        }
    }
    // Y, Y, V, U words: two pixels share their chroma; Y 0 is transparent whatever the chroma.
    cache->setMode(PATTERN_BITMAP_YYVU);
    for (u32 k = 0; k < 0x8000; k += 2) {
        words()[k] = 0x8000;      // Y1 0x80, Y2 0
        words()[k + 1] = 0xF080;  // U 0xF0, V 0x80
    }
    for (u8 &g : granules) g++;
    cache->markTilesDirty(0, 0, 16);
    cache->flushDirtyTiles();
    EXPECT_EQ(pixel(0, 0), 0xFFFF5980u | 0);  // R 128, G 128 - 38.5, B 255 (U' = 112)
    EXPECT_EQ(pixel(1, 0), 0u);
}

// An 8-bit bitmap tile is decoded again when one of its own palette entries
// changes, not for a change elsewhere in the palette; the plain rule (any
// change) decodes every tile of the row again, with the same pixels.
TEST_F(CacheTest, EightBitBitmapTilesFollowTheirOwnPaletteEntries) {
    struct Case {
        bool own;
        u32 entry, value;  // the palette entry changed and its new grey
        size_t uploads;    // tiles decoded again
    } cases[] = {
        {true, 0x53, 0x77, 1},  {true, 0x21, 0x66, 1},  {true, 0x90, 0x55, 0},
        {false, 0x53, 0x77, 2}, {false, 0x90, 0x55, 2},
    };
    for (const Case &c : cases) {
        TearDown();
        SetUp();
        gSpeedPaths.ownPaletteEntries = c.own;
        cache->setSource(memory, sizeof memory, sizeof memory - 1, granules, 0);
        cache->setMode(PATTERN_BITMAP_8BIT);
        for (u32 line = 0; line < 2; line++) {
            std::memset(memory + line * 256, 0x21, 32);       // column 0: group 2
            std::memset(memory + line * 256 + 32, 0x53, 32);  // column 1: group 5
        }
        cache->markTilesDirty(0, 0, 64);
        cache->flushDirtyTiles();
        ASSERT_EQ(pixel(32, 0), greyPixel(0x53));
        gUploads.clear();
        gVce.palette[c.entry] = c.value << 8 | 0x88;
        cache->markTilesDirty(0, 0, 64);
        cache->flushDirtyTiles();
        EXPECT_EQ(gUploads.size(), c.uploads) << c.own << " " << c.entry;
        EXPECT_EQ(pixel(0, 1), greyPixel(c.entry == 0x21 ? c.value : 0x21));
        EXPECT_EQ(pixel(63, 1), greyPixel(c.entry == 0x53 ? c.value : 0x53));
        gSpeedPaths = SpeedPaths{};
    }
}

// Bitmap granules written again with the bytes they held decode nothing
// when the tiles keep their bytes, every tile of the row without; changed
// bytes decode their tile; a palette change after either still reaches the
// tiles that show the entry.
TEST_F(CacheTest, BitmapTilesWrittenWithTheirOwnBytesAreNotDecodedAgain) {
    struct Case {
        u32 mode, tiles;  // tiles in a 256-pixel row
        u32 entry;        // the palette entry of pixel (0, 0), 0 for direct colour
        int changed;      // x of a pixel the byte at offset 40 shows
    } cases[] = {
        {PATTERN_BITMAP_4BIT, 4, 5, 83},
        {PATTERN_BITMAP_8BIT, 8, 0x53, 41},
        {PATTERN_BITMAP_YUV, 16, 0, 20},
    };
    for (bool kept : {true, false}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(testing::Message() << "mode " << c.mode << (kept ? ", bytes kept" : ", bytes not kept"));
            TearDown();
            SetUp();
            gSpeedPaths.sameBitmapBytes = kept;
            cache->setSource(memory, sizeof memory, sizeof memory - 1, granules, 0);
            cache->setMode(c.mode);
            std::memset(memory, 0x53, 0x2000);
            cache->markTilesDirty(0, 0, 256);
            cache->flushDirtyTiles();
            const u32 before = pixel(c.changed, 0);
            gUploads.clear();
            for (u8 &g : granules) g++;
            cache->markTilesDirty(0, 0, 256);
            cache->flushDirtyTiles();
            EXPECT_EQ(gUploads.size(), kept ? 0u : c.tiles);
            gUploads.clear();
            memory[40] = 0x11;
            granules[1]++;
            cache->markTilesDirty(0, 0, 256);
            cache->flushDirtyTiles();
            EXPECT_EQ(gUploads.size(), 1u);
            if (c.entry) EXPECT_EQ(pixel(c.changed, 0), greyPixel(0x11 & (c.mode == PATTERN_BITMAP_4BIT ? 15 : 0xFF)));
            else EXPECT_NE(pixel(c.changed, 0), before);
            if (!c.entry) continue;
            for (u8 &g : granules) g++;
            gVce.palette[c.entry] = 0x77 << 8 | 0x88;
            cache->markTilesDirty(0, 0, 256);
            cache->flushDirtyTiles();
            EXPECT_EQ(pixel(0, 0), greyPixel(0x77));
            EXPECT_EQ(pixel(252, 1), greyPixel(0x77));
        }
    }
    gSpeedPaths = SpeedPaths{};
}

TEST_F(CacheTest, MergedTilesTakeTheFirstVdcAsHighNibble) {
    solidTile(words(), 0x210, 3);
    // Second VDC's tile: pixels 0-3 value 5, pixels 4-7 value 0.
    for (u32 r = 0; r < 8; r++) {
        words2()[0x210 * 16 + r] = 0x00F0;
        words2()[0x210 * 16 + 8 + r] = 0x00F0;
    }
    for (u32 c = 0; c < 32; c++) {
        map(c, 0, 0x210);
        words2()[c] = 0x210;
    }
    cache->markTilesDirtyMerged(0, 0, 256);
    cache->flushDirtyTiles();
    EXPECT_EQ(pixel(0, 0), greyPixel(0x35));
    EXPECT_EQ(pixel(4, 0), PATTERN_TRANSPARENT);
    // An all-zero second tile is transparent whatever the first holds.
    for (u32 c = 0; c < 32; c++) words2()[c] = 0x211;
    granules2[0]++;
    cache->markTilesDirtyMerged(0, 0, 256);
    cache->flushDirtyTiles();
    for (int x = 0; x < 8; x++) EXPECT_EQ(pixel(x, 2), PATTERN_TRANSPARENT);
}

TEST_F(CacheTest, HostFormatElevenSwapsRedAndBlue) {
    for (u32 k = 0; k < 512; k++) gVce.palette[k] = 0x80F8;
    solidTile(words(), 0x200, 1);
    map(0, 0, 0x200);
    cache->markTilesDirty(0, 0, 8);
    cache->flushDirtyTiles();
    EXPECT_EQ(pixel(0, 0), 0xFFFF5980u);
    FakeSurfaces::preferredFormat = 11;
    cache->requestRefresh();
    granules[0x200]++;
    cache->markTilesDirty(0, 0, 8);
    cache->flushDirtyTiles();
    EXPECT_EQ(pixel(0, 0), 0xFF8059FFu);
}

TEST_F(CacheTest, ReadsStayInsideTheSourceNearItsEnd) {
    // A small source whose tile addresses run past its end wrap instead of overrunning.
    static u8 small[64 * 32];
    static u8 smallGranules[64];
    std::memset(small, 0x11, sizeof small);
    cache->setSource(small, sizeof small, 0x1FFFF, smallGranules, 0);
    cache->setPalette(gVce.palette, 512, 0);
    cache->setVram(memory);
    cache->setMode(PATTERN_TILES_8BIT);
    cache->setBaseAddress(0);
    for (u32 c = 0; c < 32; c++) map(c, 0, static_cast<u16>(0xFFF));
    requestRow(0);
    EXPECT_EQ(pixel(0, 0), greyPixel(0x11));
    cache->setMode(PATTERN_BITMAP_8BIT);
    cache->markTilesDirty(0, 200, 256);
    cache->flushDirtyTiles();
    EXPECT_EQ(pixel(0, 200), greyPixel(0x11));
}

// Frames of a bitmap layer, still or written again with mostly the same
// bytes, with changes after several still frames and palette changes
// through the colour encoder's port between: every frame's picture with the
// shortcuts equals the plain decode's. The layer starts near the end of the
// source, so some rows wrap round it.
TEST_F(CacheTest, BitmapFramesWithTheShortcutsMatchThePlainDecode) {
    struct Step {
        u32 frame, offset, value;  // a byte written (with its granule marked), 0x100 for none
        u32 entry;                 // a palette entry changed, 0 for none
    } steps[] = {{2, 0x40, 0x3C, 0},       {3, 0, 0x100, 0x3C},      {6, 0x7F0, 0xE1, 0},
                 {7, 0x1F000, 0x5A, 0xE1}, {8, 0x1F820, 0x07, 0x5A}, {8, 0x1F130, 0x99, 0},
                 {9, 0x100, 0x100, 0x07},  {11, 0x1F9A0, 0x42, 0},   {11, 0x1F4F0, 0x13, 0x99}};
    for (u32 mode : {PATTERN_BITMAP_2BIT, PATTERN_BITMAP_4BIT, PATTERN_BITMAP_8BIT, PATTERN_BITMAP_YUV}) {
        std::vector<u32> frames[2];
        for (int plain = 0; plain < 2; plain++) {
            SCOPED_TRACE(testing::Message() << "mode " << mode << (plain ? ", plain" : ", shortcuts"));
            TearDown();
            SetUp();
            gSpeedPaths = plain ? plainSpeedPaths() : SpeedPaths{};
            for (u32 k = 0; k < sizeof memory; k++) memory[k] = static_cast<u8>(k * 7 + (k >> 9));
            cache->setSource(memory, sizeof memory, sizeof memory - 1, granules, 0);
            cache->setMode(mode);
            cache->setBaseAddress(sizeof memory - 0x1000);
            gVce.paletteWrites = 1;  // as a reset leaves it
            cache->setPaletteCounter(&gVce.paletteWrites);
            for (u32 frame = 0; frame < 12; frame++) {
                if (frame % 4 == 1)
                    for (u8 &g : granules) g++;  // the whole layer written again
                for (const Step &st : steps) {
                    if (st.frame != frame) continue;
                    if (st.value < 0x100) {
                        memory[st.offset] = static_cast<u8>(st.value);
                        granules[st.offset >> 5]++;
                    }
                    if (!st.entry) continue;
                    gVce.registerIndex = VCE_PALETTE_ADDRESS;
                    vceWriteRegister(&gVce, st.entry);
                    gVce.registerIndex = VCE_PALETTE_WRITE;
                    vceWriteRegister(&gVce, gVce.palette[st.entry] ^ 0x4400);
                }
                for (u32 y = 0; y < 256; y++) cache->markTilesDirty(0, y, 256);
                cache->flushDirtyTiles();
                for (int y = 0; y < 256; y++)
                    for (int x = 0; x < 256; x++) frames[plain].push_back(pixel(x, y));
            }
        }
        gSpeedPaths = SpeedPaths{};
        ASSERT_EQ(frames[0].size(), frames[1].size());
        for (size_t i = 0; i < frames[0].size(); i++)
            ASSERT_EQ(frames[0][i], frames[1][i])
                << "mode " << mode << ", frame " << i / 65536 << ", pixel " << i % 256 << ", " << i / 256 % 256;
    }
}

}  // namespace
