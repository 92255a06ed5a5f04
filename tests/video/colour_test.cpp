// Colour conversion and palette conversion.
#include <cstring>

#include <gtest/gtest.h>

#include "config/config_store.h"
#include "machine/machine.h"
#include "support/test_host.h"
#include "video/vce.h"

constexpr u32 grey(u32 y) { return y << 8 | 0x88; }

namespace {

struct ColourTest : ::testing::Test {
    TestHost host;
    void SetUp() override {
        host.inner.hostPreferredFormat = [](int) { return 10; };
        gConfigStore.construct();
        ASSERT_EQ(gConfigStore->init(0, nullptr), 1);
        ASSERT_EQ(machineFresh(&gMachine), 1);  // the encoder's neutral adjustments, generation 1
    }
    void TearDown() override {
        machineShutdown(&gMachine);
        gConfigStore.destroy();
    }
};

TEST_F(ColourTest, NeutralConversionByHand) {
    struct Case {
        u32 yuv;
        u32 opaque;
        u32 rgba;
    } cases[] = {
        {0x0088, 1, 0xFF000000},  // Y 0, U and V at the midpoint: black
        {0xFF88, 1, 0xFFFFFFFF},  // white
        {0x80F8, 1, 0xFFFF5980},  // R 128, G 128 - 38.5 = 89, B 326.5 clamped to 255
        {0x8088, 0, 0x00808080},  // grey 128, transparent
        // V' = 112, U' = 0: R = 128 + 157 clamped to 255, G = 128 - 79.98 = 48, B = 128.
        {0x808F, 1, 0xFF8030FF},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(vceYuvToHost(&gVce, c.yuv, c.opaque), c.rgba) << std::hex << c.yuv;
        u32 swapped = (c.rgba & 0xFF00FF00) | (c.rgba & 0xFF) << 16 | ((c.rgba >> 16) & 0xFF);
        EXPECT_EQ(vceYuvToHostSwapped(&gVce, c.yuv, c.opaque), swapped) << std::hex << c.yuv;
    }
}

// Both host formats carry the colour correction folded into the conversion,
// so a host preferring either one shows the same colours.
TEST_F(ColourTest, BothFormatsCarryTheFoldedCorrection) {
    const u32 colours[] = {0x0088, 0x80F8, 0x808F, 0x4C55, 0xFF88};
    for (u32 folded : {0u, 0x20u, 0x80u}) {
        gVce.correctionFolded = folded;
        for (u32 yuv : colours) {
            for (int opaque : {0, 1}) {
                SCOPED_TRACE(::testing::Message() << std::hex << "correction " << folded << " colour " << yuv);
                const u32 rgba = vceYuvToHost(&gVce, yuv, opaque);
                const u32 bgra = (rgba & 0xFF00FF00) | (rgba & 0xFF) << 16 | ((rgba >> 16) & 0xFF);
                EXPECT_EQ(vceYuvToHostSwapped(&gVce, yuv, opaque), bgra);
            }
        }
        // Black lifts to the correction's level when it is folded in.
        EXPECT_EQ(vceYuvToHostSwapped(&gVce, 0x0088, 1), 0xFF000000u | folded * 0x010101u);
    }
    gVce.correctionFolded = 0;
}

TEST_F(ColourTest, AdjustmentsChangeGenerationOnlyWhenValuesChange) {
    EXPECT_EQ(vceSetAdjustments(&gVce, 1.0f, 0.5f, 1.0f, 1.0f), 0);
    EXPECT_EQ(gVce.adjustGeneration, 1u);
    EXPECT_EQ(vceSetAdjustments(&gVce, 1.0f, 0.0f, 1.0f, 1.0f), 1);
    EXPECT_EQ(gVce.adjustFlags, 2u);
    EXPECT_EQ(gVce.adjustGeneration, 2u);
    // Saturation 0 turns every colour grey.
    u32 p = vceYuvToHost(&gVce, 0x80F8, 1);
    int r = p & 0xFF, g = (p >> 8) & 0xFF, b = (p >> 16) & 0xFF;
    EXPECT_NEAR(r, g, 1);
    EXPECT_NEAR(g, b, 1);
    // Brightness halves a white; gamma 2 darkens a mid grey to about a quarter.
    vceSetAdjustments(&gVce, 1.0f, 0.5f, 1.0f, 0.5f);
    EXPECT_EQ(gVce.adjustFlags, 8u);
    EXPECT_EQ(vceYuvToHost(&gVce, 0xFF88, 1) & 0xFF, 127u);
    vceSetAdjustments(&gVce, 2.0f, 0.5f, 1.0f, 1.0f);
    EXPECT_EQ(gVce.adjustFlags, 1u);
    EXPECT_NEAR(static_cast<int>(vceYuvToHost(&gVce, 0x8088, 1) & 0xFF), 64, 1);
}

TEST_F(ColourTest, PaletteConvertsOnlyChangedBlocks) {
    u32 out[256], cached[256];
    for (u32 &w : cached) w = 0x80000000;
    std::memset(out, 0, sizeof out);
    for (u32 k = 0; k < 512; k++) gVce.palette[k] = grey(k & 0xFF);
    u32 generation = 0;
    EXPECT_EQ(vcePaletteToHost(&gVce, out, cached, 0x100, 10, &generation), 0xFFFFu);
    EXPECT_EQ(generation, gVce.adjustGeneration);
    EXPECT_EQ(out[0] >> 24, 0u);  // entry 0 of each block transparent
    EXPECT_EQ(out[16] >> 24, 0u);
    EXPECT_EQ(out[17], 0xFF111111u);  // palette 0x111 = grey 0x11

    std::memset(out, 0, sizeof out);
    gVce.palette[0x100 + 35] = 0xFF88;
    EXPECT_EQ(vcePaletteToHost(&gVce, out, cached, 0x100, 10, &generation), 0x0004u);
    for (u32 k = 0; k < 256; k++) EXPECT_EQ(out[k], k == 35 ? 0xFFFFFFFFu : 0u) << k;

    // A new adjustment generation rewrites every entry once.
    gVce.adjustGeneration++;
    EXPECT_EQ(vcePaletteToHost(&gVce, out, cached, 0x100, 10, &generation), 0xFFFFu);
    EXPECT_EQ(vcePaletteToHost(&gVce, out, cached, 0x100, 10, &generation), 0u);

    // Direct-colour modes have no palette; addressing wraps at 512 entries.
    EXPECT_EQ(vcePaletteToHost(&gVce, out, cached, 0, 4, &generation), 0u);
    for (u32 &w : cached) w = 0x80000000;
    EXPECT_EQ(vcePaletteToHost(&gVce, out, cached, 0x1F8, 1, nullptr), 1u);
    EXPECT_EQ(cached[3], gVce.palette[0x1FB]);
    for (u32 &w : cached) w = 0x80000000;
    vcePaletteToHost(&gVce, out, cached, 0x1F0, 0, nullptr);
    EXPECT_EQ(cached[0x20], gVce.palette[0x010]);
}

TEST_F(ColourTest, PaletteFollowsHostFormat) {
    u32 out10[256], out11[256], cached[256];
    for (u32 k = 0; k < 512; k++) gVce.palette[k] = 0x80F8;
    for (u32 &w : cached) w = 0x80000000;
    vcePaletteToHost(&gVce, out10, cached, 0, 10, nullptr);
    host.inner.hostPreferredFormat = [](int) { return 11; };
    for (u32 &w : cached) w = 0x80000000;
    vcePaletteToHost(&gVce, out11, cached, 0, 10, nullptr);
    EXPECT_EQ(out10[1], 0xFFFF5980u);
    EXPECT_EQ(out11[1], 0xFF8059FFu);
    // Any other format converts nothing.
    host.inner.hostPreferredFormat = [](int) { return 9; };
    for (u32 &w : cached) w = 0x80000000;
    EXPECT_EQ(vcePaletteToHost(&gVce, out11, cached, 0, 10, nullptr), 0u);
}

}  // namespace
