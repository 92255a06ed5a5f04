/*
 * Covers where sliding pages start and rest, and how pad input becomes commands and pointer
 * movement. Start positions lie outside the display at a whole number of steps from home, so a
 * page lands exactly on its place.
 */
#include <gtest/gtest.h>

#include "gui/gui_message.h"
#include "screens/config/page_geometry.h"

TEST(PageGeometry, SlidesAreWholeStepsFromBeyondTheEdge) {
    // About screen on an 800-pixel display: 823, then 705 = 47 x 15 to x 118.
    EXPECT_EQ(offRight(800, 118, 15), 823);
    struct Case {
        i32 display, home, frames;
    } rights[] = {{640, 316, 15}, {1280, 240, 15}, {800, 118, 15}, {640, 0, 15}};
    for (auto c : rights) {
        i32 off = offRight(c.display, c.home, c.frames);
        // For the 800-pixel case the start must exceed 814. From 118, 46 steps of 15 reach only
        // 808, so 47 are needed, giving 823.
        EXPECT_GT(off, c.display + c.frames - 1);
        EXPECT_EQ((off - c.home) % c.frames, 0);
    }
    struct Left {
        i32 home, width, frames;
    } lefts[] = {{168, 126, 15}, {20, 200, 15}, {50, 160, 12}};
    for (auto c : lefts) {
        i32 off = offLeft(c.home, c.width, c.frames);
        // The right edge must lie at least one frame count beyond the left border.
        EXPECT_LE(off + c.width, -c.frames);
        EXPECT_EQ((c.home - off) % c.frames, 0);
    }
    i32 top = offTop(24, 384, 20);
    EXPECT_LE(top + 384, -20);
    EXPECT_EQ((24 - top) % 20, 0);
}

TEST(PageGeometry, DockedPagesShiftTheBarWhenTooWide) {
    struct Case {
        i32 display, width, x, shift;
    } cases[] = {
        {640, 208, 316, 0},
        {640, 324, 316, 0},    // exactly fits
        {640, 400, 176, 140},  // overflow -76: shift 64 + 76, ends 64 short of the edge
    };
    for (auto c : cases) {
        i32 x, y, shift;
        dockedHome(c.display, c.width, &x, &y, &shift);
        EXPECT_EQ(x, c.x);
        EXPECT_EQ(y, 118);
        EXPECT_EQ(shift, c.shift);
        if (shift) {
            EXPECT_EQ(c.display - (x + c.width), c.display / 10);
        }
    }
    i32 x, y;
    // Half the free space on each axis: (640 - 208) / 2 = 216 and (480 - 184) / 2 = 148.
    centredHome(640, 480, 208, 184, &x, &y);
    EXPECT_EQ(x, 216);
    EXPECT_EQ(y, 148);
}

TEST(PageGeometry, PadRuleSendsOneCommandPerPressAndMovesThePointer) {
    PadRule rule;
    // While wait is set, held buttons give no command; a reading with nothing pressed clears it.
    i32 wait = 1, dx, dy;
    u32 ok = 0x01, okAndLeft = 0x81, none = 0, downRight = 0x60, back = 0x02;
    EXPECT_EQ(rule.apply(&ok, 1, &wait, 0, &dx, &dy), 0);  // held since activation
    EXPECT_EQ(rule.apply(&none, 1, &wait, 0, &dx, &dy), 0);
    EXPECT_EQ(wait, 0);
    EXPECT_EQ(rule.apply(&ok, 1, &wait, 0, &dx, &dy), CMD_NAV_OK);
    EXPECT_EQ(rule.apply(&ok, 1, &wait, 0, &dx, &dy), 0);         // no repeat
    EXPECT_EQ(rule.apply(&okAndLeft, 1, &wait, 0, &dx, &dy), 0);  // with a direction: none
    EXPECT_EQ(dx, -1);
    // The 1 after wait selects the faster pointer, two pixels a call instead of one.
    EXPECT_EQ(rule.apply(&downRight, 1, &wait, 1, &dx, &dy), 0);
    EXPECT_EQ(dx, 2);
    EXPECT_EQ(dy, 2);
    u32 pads[6] = {0, 0, 0, 0, 0, back};  // a sixth word is not read
    EXPECT_EQ(rule.apply(pads, 6, &wait, 0, &dx, &dy), 0);
    // The fifth word is the last one read, so BACK counts here.
    pads[4] = back;
    EXPECT_EQ(rule.apply(pads, 6, &wait, 0, &dx, &dy), CMD_NAV_BACK);
}
