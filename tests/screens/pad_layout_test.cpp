/*
 * Covers the window layout of the pad page, the marks it puts on gamepad buttons and the pulse of
 * their glow. The layout is computed from the display size alone, while a highlight keeps its
 * request and glow level between calls.
 */
#include <gtest/gtest.h>

#include <vector>

#include "screens/config/pad_layout.h"

// Each window is x, y, width, height. At 1280 by 720 the keyboard ends one margin from both edges:
// 60 + 1160 = 1280 - 60 and 239 + 451 = 720 - 30.
TEST(PadLayout, WindowsForCommonDisplays) {
    struct Case {
        int w, h;
        PadScreenLayout want;
    } cases[] = {
        {640, 480, {20, 20, {20, 20, 200, 134}, {20, 152, 600, 308}, {240, 20, 380, 388}}},
        {1280, 720, {60, 30, {60, 30, 400, 201}, {60, 239, 1160, 451}, {520, 30, 700, 618}}},
        // 4:3 below 320: the tall margin.
        {600, 600, {18, 36, {18, 36, 187, 167}, {18, 217, 564, 347}, {223, 36, 359, 492}}},
    };
    for (const Case &c : cases) {
        PadScreenLayout got;
        ASSERT_TRUE(padScreenLayout(c.w, c.h, &got));
        EXPECT_EQ(got.marginX, c.want.marginX) << c.w;
        EXPECT_EQ(got.marginY, c.want.marginY) << c.w;
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(got.panel[i], c.want.panel[i]) << c.w << " panel " << i;
            EXPECT_EQ(got.keyboard[i], c.want.keyboard[i]) << c.w << " keyboard " << i;
            EXPECT_EQ(got.gamepad[i], c.want.gamepad[i]) << c.w << " gamepad " << i;
        }
    }
    PadScreenLayout none;
    EXPECT_FALSE(padScreenLayout(0, 480, &none));
    EXPECT_FALSE(padScreenLayout(640, 0, &none));
}

TEST(PadLayout, HighlightRequestsAndTheButtonsTheyMark) {
    struct Case {
        i32 code;
        std::vector<i32> marked;
    } cases[] = {
        {0x00004, {4}},          {0x4000c, {12}}, {0x1000d, {5, 7}}, {0x2000e, {8, 6}},
        {0x3000f, {5, 7, 8, 6}}, {0x00000, {}},   {0x50004, {}},  // slot 5 clears the mark
        {0x00010, {}},                                            // function 16 clears it
        {-0x10000 | 4, {}},
    };
    for (const Case &c : cases) {
        PadHighlight h;
        // Sets a mark first, so an empty result proves that the second request cleared it. A code
        // holds the slot above bit 16 and the function below: 0x1000d is slot 1, function 13.
        h.request(0x00001);
        h.request(c.code);
        i32 out[4];
        int n = h.buttons(out);
        EXPECT_EQ(std::vector<i32>(out, out + n), c.marked) << std::hex << c.code;
    }
}

TEST(PadLayout, PulseStaysBetweenHalfAndFullOverSixtyFourFrames) {
    PadHighlight h;
    std::vector<i32> levels;
    for (int i = 0; i < 128; ++i) {
        h.pulse();
        ASSERT_GE(h.glowLevel, 2048);
        ASSERT_LE(h.glowLevel, 4096);
        levels.push_back(h.glowLevel);
    }
    // The glow falls for 32 frames and rises for 32.
    EXPECT_EQ(levels[31], 2048);
    EXPECT_EQ(levels[63], 4096);
    EXPECT_EQ(levels[95], 2048);
    EXPECT_EQ(padMarkerDiameter(384), 34);
}
