// KING's BG caches decode KRAM into their surfaces; a write run that wraps at the
// end of the bank reaches the tiles at its start too.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "core/speed_paths.h"
#include "render/surface.h"
#include "support/king_rig.h"
#include "video/pattern_cache.h"
#include "video/vce.h"

namespace {

uint32_t cachePixel(PatternCache *cache, int x, int y) {
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    EXPECT_TRUE(cache->surface && cache->surface->lock(&pixels, &pitch, &format));
    if (!pixels) return 0xDEADBEEF;
    uint32_t p = static_cast<uint32_t *>(pixels)[y * (pitch / 4) + x];
    cache->surface->unlock(0);
    return p;
}

void latchFrame() {
    kingFrameEnd(gKing, 1);
    for (uint32_t line = 0; line < 64; ++line) kingLineLatch(gKing, line, 0x1);
    kingUpdateBgCaches(gKing, 0x1);
}

// BG0 as a 64 x 64 8-bit bitmap at KRAM 0, its cache made.
PatternCache *bitmapLayer(KingRig &rig) {
    rig.writeReg(0x13, 0);
    rig.writeReg(0x14, 0x0000);
    rig.writeReg(0x15, 1);
    rig.writeReg(0x2C, 0x0066);  // 64 x 64
    rig.writeReg(0x10, 0x0003);  // 8-bit bitmap
    rig.writeReg(0x21, 0);
    EXPECT_EQ(kingReallocBgCaches(gKing, 0x1), 1);
    return gKing.caches[1];
}

TEST(KingCache, WrappingWriteRunLeavesNoStaleTile) {
    KingRig rig;
    std::memset(&gVce, 0, sizeof gVce);
    gVce.palette[5] = 0xFF88;  // white
    gVce.palette[6] = 0x0088;  // black
    PatternCache *cache = bitmapLayer(rig);
    ASSERT_TRUE(cache);

    // Every pixel white, written through the data port.
    rig.writeReg(0x0D, 0);
    kingPortWrite16(0x600, 0x0D);
    kingPortWrite32(0x604, (1u << 18) | 0);
    for (int i = 0; i < 64 * 64 / 2; ++i) rig.writeReg(0x0E, 0x0505);
    latchFrame();
    const uint32_t white = cachePixel(cache, 0, 0);
    EXPECT_EQ(white & 0xFFFFFF, 0xFFFFFFu);
    EXPECT_EQ(cachePixel(cache, 63, 63), white);

    // A run from the last 8 half-words of the bank wraps onto the first 8: pixels 0..15 of row 0.
    kingPortWrite16(0x600, 0x0D);
    kingPortWrite32(0x604, (1u << 18) | 0x3FFF8);
    for (int i = 0; i < 16; ++i) rig.writeReg(0x0E, 0x0606);
    latchFrame();
    const uint32_t black = cachePixel(cache, 0, 0);
    EXPECT_EQ(black & 0xFFFFFF, 0x000000u) << "the tile at the bank's start was decoded again";
    EXPECT_EQ(cachePixel(cache, 15, 0), black);
    EXPECT_EQ(cachePixel(cache, 16, 0), white);
    EXPECT_EQ(cachePixel(cache, 0, 1), white);
}

// A bitmap written again through the data port frame after frame, mostly
// with the bytes it holds: a byte changed after still frames, bytes changed
// and marked outside the port and then written back, and a redraw half-way
// through a run each show as the plain marking of every granule shows them.
TEST(KingCache, RewrittenBitmapFramesMatchThePlainMarking) {
    std::vector<uint32_t> pictures[2];
    for (int plain = 0; plain < 2; ++plain) {
        KingRig rig;  // its host sets the run options: ours come after it
        gSpeedPaths = plain ? plainSpeedPaths() : SpeedPaths{};
        std::memset(&gVce, 0, sizeof gVce);
        for (uint32_t k = 0; k < 256; ++k) gVce.palette[k] = k << 8 | 0x88;  // grey k
        PatternCache *cache = bitmapLayer(rig);
        ASSERT_TRUE(cache);
        for (uint32_t frame = 0; frame < 10; ++frame) {
            kingPortWrite16(0x600, 0x0D);
            kingPortWrite32(0x604, 1u << 18);
            kingPortWrite16(0x600, 0x0E);
            for (uint32_t i = 0; i < 64 * 64 / 2; ++i) {
                uint32_t value = (i % 97) * 0x0101;
                if (frame >= 4 && i == 300) value = 0x1234;  // changed after four frames
                kingPortWrite16(0x604, value);
                if (frame == 8 && i == 1000) {  // redrawn half-way through the run
                    for (uint32_t line = 0; line < 64; ++line) kingReplayLineWindows(gKing, line);
                    kingFlushBgTiles(gKing, 0x1);
                }
            }
            for (int pass = 0; pass < (frame == 5 ? 2 : 1); ++pass) {
                latchFrame();
                for (int y = 0; y < 64; ++y)
                    for (int x = 0; x < 64; ++x) pictures[plain].push_back(cachePixel(cache, x, y) & 0xFFFFFF);
                if (frame != 5 || pass) continue;
                // A transfer's bytes, marked after the run's fold; the next frame writes the old ones back.
                gKing.kram[2 * 600] = 0xEE;
                kingMarkKramDirty(gKing, 0, 2 * 600, 2 * 600 + 2, 0x3FFF);
            }
        }
    }
    gSpeedPaths = SpeedPaths{};
    ASSERT_EQ(pictures[0].size(), pictures[1].size());
    for (size_t i = 0; i < pictures[0].size(); ++i)
        ASSERT_EQ(pictures[0][i], pictures[1][i])
            << "picture " << i / 4096 << ", pixel " << i % 64 << ", " << i / 64 % 64;
}

}  // namespace
