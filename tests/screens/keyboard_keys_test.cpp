#include <gtest/gtest.h>

#include <set>

#include "screens/config/keyboard_keys.h"

TEST(KeyboardKeys, TableHoldsEachKeyOnceInsideThePicture) {
    std::set<int> codes;
    int n = 0;
    for (const KeyRect *k = keyRects; k->keyCode != 0; ++k, ++n) {
        EXPECT_TRUE(codes.insert(k->keyCode).second) << k->keyCode;
        EXPECT_GT(k->width, 0);
        EXPECT_LE(k->x + k->width, kKeyboardPictureWidth);
        EXPECT_LE(k->y + k->height, kKeyboardPictureHeight);
        EXPECT_TRUE(k->keyCode >= 1 && k->keyCode <= 131);
    }
    EXPECT_EQ(n, kKeyRectCount);
    // Keys the page cannot bind have no record.
    for (int code : {7, 10, 12, 31, 44, 58, 90, 107, 127, 129, 131}) EXPECT_EQ(codes.count(code), 0u) << code;
}

TEST(KeyboardKeys, HalfSizePictureScalesEsc) {
    KeyboardScale s = KeyboardScale::fit(0, 0, 323, 118);
    EXPECT_EQ(s.sx, 127);
    EXPECT_EQ(s.sy, 128);
    i32 r[4];
    s.keyRect(keyRects[0], r);
    EXPECT_EQ(r[0], 11);
    EXPECT_EQ(r[1], 13);
    EXPECT_EQ(r[2], 9);
    EXPECT_EQ(r[3], 9);
}

TEST(KeyboardKeys, HoverUsesTheMarginAndLeavesTheGapBetweenKeys) {
    KeyboardScale s = KeyboardScale::fit(5, 7, kKeyboardPictureWidth, kKeyboardPictureHeight);
    struct Case {
        int x, y, code;
    } cases[] = {
        {48, 80, 49},                  // one pixel left of "1" still hovers it
        {47, 80, 49},                  // the margin's last column
        {43, 80, 102},                 // the grave accent's right margin
        {44, 80, 0},    {69, 80, 49},  // right margin of "1"
        {70, 80, 0},                   // the gap between "1" and "2"
        {71, 80, 0},    {72, 80, 50},  // left margin of "2"
        {380, 140, 19},                // the tall Enter key
        {200, 185, 30},                // space bar
        {640, 10, 0},                  // outside the keyboard
    };
    for (const Case &c : cases) {
        const KeyRect *k = keyAt(s, c.x + 5, c.y + 7);
        EXPECT_EQ(k ? k->keyCode : 0, c.code) << c.x << "," << c.y;
    }
}

TEST(KeyboardKeys, MarksAndCodesOfTheActionPopup) {
    struct Mark {
        u32 code, colour;
    } marks[] = {
        {0x10104, 0x8090ffff},                                                // player 2's BUTTON I
        {0x00108, 0x80ff9090}, {0x4010c, 0x80ffff90}, {0x0031a, 0x809090ff},  // a hotkey, whatever slot
        {0x2031a, 0x809090ff}, {0x10100, 0},                                  // no function
        {0x90104, 0x809090ff},                                                // a slot past the pads
    };
    for (auto m : marks) EXPECT_EQ(keyMarkColour(m.code), m.colour) << std::hex << m.code;
    EXPECT_EQ(slotActionCode(0x101, 1), 0x10101u);  // BUTTON RUN for player 2
    EXPECT_EQ(hoveredActionCode(0x104, 2, 0x777), 0x20104u);
    EXPECT_EQ(hoveredActionCode(-1, 2, 0x777), 0x777u);
    EXPECT_EQ(hoveredActionCode(0x994, 2, 0x777), 0u);
}
