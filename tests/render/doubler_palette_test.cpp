// The 2x magnifier and the 9-bit colour table with its palette cache.
#include <gtest/gtest.h>

#include "render/colour_table.h"
#include "render/pixel_doubler.h"
#include "render/surface.h"
#include "render_host.h"

using namespace rendertest;

namespace {

class DoublerTest : public ::testing::Test {
protected:
    void SetUp() override { gDrawList = &list; }
    void TearDown() override { gDrawList = nullptr; }
    // The output block of source pixel (x, y), alpha included.
    std::vector<u32> block(int x, int y) {
        Surface *out = nullptr;
        doubler.getResult(&out, nullptr, nullptr);
        return {pixelAt(out->handle, 2 * x, 2 * y), pixelAt(out->handle, 2 * x + 1, 2 * y),
                pixelAt(out->handle, 2 * x, 2 * y + 1), pixelAt(out->handle, 2 * x + 1, 2 * y + 1)};
    }
    RenderHost host;
    DrawList list;
    PixelDoubler doubler;
};

TEST_F(DoublerTest, OneColourStaysOneColourWithAlpha0) {
    ASSERT_TRUE(doubler.init());
    Surface src;
    ASSERT_TRUE(src.create(4, 4, SURFACE_RGBA));
    std::vector<u32> pixels(16, 0xFF123456u);
    src.writePixels(0, 0, 4, 4, pixels.data());
    ASSERT_TRUE(doubler.scale(&src, 4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(block(x, y), std::vector<u32>(4, 0x123456u)) << x << "," << y;
    src.release();
}

TEST_F(DoublerTest, DiagonalLineIsSoftened) {
    ASSERT_TRUE(doubler.init());
    Surface src;
    ASSERT_TRUE(src.create(4, 4, SURFACE_RGBA));
    const u32 X = 0xFFFFFFFFu, Y = 0xFF000000u;
    std::vector<u32> pixels(16, Y);
    for (int i = 0; i < 4; ++i) pixels[i * 5] = X;
    src.writePixels(0, 0, 4, 4, pixels.data());
    ASSERT_TRUE(doubler.scale(&src, 4, 4));
    const u32 half = 0x7F7F7F, threeQuarters = 0xBEBEBE;
    // (1, 1) on the line: NW and SE equal it (mask 81): the corners towards the steps mix
    EXPECT_EQ(block(1, 1), (std::vector<u32>{0xFFFFFF, half, half, 0xFFFFFF}));
    // (1, 0) beside it (mask b6): W = S = X, so the left column mixes
    EXPECT_EQ(block(1, 0), (std::vector<u32>{half, 0, threeQuarters, 0}));
    src.release();
}

TEST_F(DoublerTest, FullSizeInputFillsTheTarget) {
    ASSERT_TRUE(doubler.init());
    Surface src;
    ASSERT_TRUE(src.create(512, 256, SURFACE_RGBA));
    std::vector<u32> pixels(512 * 256, 0xFF0000FFu);
    src.writePixels(0, 0, 512, 256, pixels.data());
    ASSERT_TRUE(doubler.scale(&src, 512, 256));
    Surface *out = nullptr;
    i32 w = 0, h = 0;
    doubler.getResult(&out, &w, &h);
    EXPECT_EQ(w, 1024);
    EXPECT_EQ(h, 512);
    EXPECT_EQ(pixelAt(out->handle, 1023, 511), 0x0000FFu);
    EXPECT_FALSE(doubler.scale(&src, 513, 256));  // more than the target holds
    EXPECT_FALSE(doubler.scale(&src, 1, 1));
    EXPECT_FALSE(doubler.scale(nullptr, 2, 2));
    src.release();
}

TEST(DoublerRules, SimpleAndDefaultRules) {
    const u32 P = 0x101010, A = 0x808080, B = 0x404040;
    // all neighbours differ from P, N = W = A, E = S = B (mask 00, second branch):
    // top left and bottom right take three quarters of the neighbour
    u32 nb[8] = {B, A, B, A, B, A, B, A};
    u32 out[4];
    doublePixel(P, nb, out);
    const u32 tA = ((P >> 2) & 0x3F3F3F) + ((A >> 1) & 0x7F7F7F) + ((A >> 2) & 0x3F3F3F);
    const u32 tB = ((P >> 2) & 0x3F3F3F) + ((B >> 1) & 0x7F7F7F) + ((B >> 2) & 0x3F3F3F);
    EXPECT_EQ((std::vector<u32>(out, out + 4)), (std::vector<u32>{tA, P, P, tB}));
    // mask 0x01 (only NW equals P) uses the default rule: N = W = A and S, E differ: P0 mixes
    const u32 nb2[8] = {P, A, B, A, B, 0x111111, 0x222222, 0x333333};
    doublePixel(P, nb2, out);
    const u32 mPA = ((P >> 1) & 0x7F7F7F) + ((A >> 1) & 0x7F7F7F);
    EXPECT_EQ((std::vector<u32>(out, out + 4)), (std::vector<u32>{mPA, P, P, P}));
}

TEST(ColourTable, InitAndUpdate) {
    RenderHost host;
    ColourTable t;
    t.init();
    EXPECT_EQ(t.generation, 1u);
    EXPECT_EQ(t.entry(0x1FF), 0x00FFFFFFu);
    EXPECT_EQ(t.entry(0), 0u);
    // green 2 (bits 6-8), red 5 (bits 3-5), blue 1: 182, 73, 36 as red, green, blue
    EXPECT_EQ(t.entry((2 << 6) | (5 << 3) | 1), 182u | 73u << 8 | 36u << 16);
    EXPECT_EQ(t.update(20, 20, 20, 20), 0);
    EXPECT_EQ(t.generation, 1u);
    ASSERT_EQ(t.update(20, 20, 20, 10), 1);  // half brightness
    EXPECT_EQ(t.generation, 2u);
    EXPECT_EQ(t.entry(0x1FF), 127u | 127u << 8 | 127u << 16);  // trunc(0.5 * 255 + 0.49)
    ASSERT_EQ(t.update(20, 20, 20, 20), 1);                    // neutral again, computed
    EXPECT_EQ(t.entry(0x1FF), 0x00FFFFFFu);
    EXPECT_EQ(t.entry(7 << 3), 255u);      // pure red
    EXPECT_EQ(t.update(200, 0, 0, 0), 1);  // extreme values stay in range
    EXPECT_EQ(t.entry(0x1FF), 0u);
}

TEST(PaletteCache, ChangedSubPalettes) {
    RenderHost host;
    PaletteCache cache;
    u32 words[256] = {};
    EXPECT_EQ(cache.update(words, 0xFF000000u), 0xFFFFu);  // everything is new
    EXPECT_EQ(cache.update(words, 0xFF000000u), 0u);
    words[17] = 0x1FF;
    EXPECT_EQ(cache.update(words, 0xFF000000u), 0x0002u);
    EXPECT_EQ(cache.groupStamps[1], 2u);
    EXPECT_EQ(cache.colours[17], 0xFFFFFFFFu);
    words[32] = 0x1FF;  // a background slot of its own shows word 0: no change
    EXPECT_EQ(cache.update(words, 0xFF000000u), 0u);
    words[0] = 7 << 3;
    EXPECT_EQ(cache.update(words, 0xFF000000u), 0xFFFFu);
    for (int g = 0; g < 16; ++g) EXPECT_EQ(cache.colours[16 * g], 255u) << g;  // without alpha bits
    EXPECT_EQ(cache.stamp, 3u * 0x10000);
    cache.setLocked(1);
    words[1] = 5;
    EXPECT_EQ(cache.update(words, 0), 0u);
}

TEST(PaletteCache, WithATable) {
    RenderHost host;
    ColourTable table;
    table.init();
    PaletteCache cache;
    cache.setTable(&table);
    u32 words[256] = {};
    words[3] = 0x1FF;
    EXPECT_EQ(cache.update(words, 0xFF000000u), 0xFFFFu);
    EXPECT_EQ(cache.colours[3], 0xFFFFFFFFu);
    EXPECT_EQ(cache.update(words, 0xFF000000u), 0u);
    table.update(20, 20, 20, 10);  // a new generation converts everything again
    EXPECT_EQ(cache.update(words, 0xFF000000u), 0xFFFFu);
    EXPECT_EQ(cache.colours[3], 0xFF7F7F7Fu);
    cache.setEntry(5, 0x1FF, 0xFF000000u);
    EXPECT_EQ(cache.colours[5], 0xFF7F7F7Fu);
    cache.setEntry(0, 0x1FF, 0xFF000000u);
    EXPECT_EQ(cache.colours[48], 0x007F7F7Fu);
    cache.setEntry(300, 1, 0);  // out of range: ignored
}

}  // namespace
