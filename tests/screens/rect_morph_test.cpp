/*
 * Drives RectMorph tick by tick from one rectangle to another and checks where it ends, how many
 * frames it takes and in which order width, height and item fade move. Each test calls animate
 * first, ticks to the end or to a chosen point, then reads the rectangle back as x, y, width,
 * height. runToEnd does the ticking and counting where a run has to finish.
 */
#include <gtest/gtest.h>

#include "screens/config/rect_morph.h"

namespace {
struct MorphRun {
    int frames = 0;
    int widthFrames = 0, heightFrames = 0;
};

// Ticks until the morph reports its end; counts the frames that changed
// the width and those that changed the height.
MorphRun runToEnd(RectMorph &m, int limit = 100) {
    // A morph that has already finished gives 0 frames; the limit stops one that never reports its
    // end.
    MorphRun r;
    i32 last[4];
    m.rect(last);
    while (!m.finished && r.frames < limit) {
        m.tick();
        ++r.frames;
        i32 now[4];
        m.rect(now);
        r.widthFrames += now[2] != last[2];
        r.heightFrames += now[3] != last[3];
        for (int i = 0; i < 4; ++i) last[i] = now[i];
    }
    return r;
}

void expectRect(const RectMorph &m, i32 x, i32 y, i32 w, i32 h) {
    i32 r[4];
    m.rect(r);
    EXPECT_EQ(r[0], x);
    EXPECT_EQ(r[1], y);
    EXPECT_EQ(r[2], w);
    EXPECT_EQ(r[3], h);
}
}  // namespace

TEST(RectMorph, GrowingSplitsTheFramesByTheSizeChangeThenFadesTheItems) {
    const i32 square[4] = {223, 202, 16, 16}, home[4] = {168, 150, 126, 120};
    RectMorph m;
    m.animate(square, home, 12, 0, 6);
    // 214 pixels of change share 12 frames: the width's part comes to 6 and the height gets the 6
    // left.
    EXPECT_EQ(m.hLength, 6);  // 12 x 110 / (110 + 104)
    EXPECT_EQ(m.vLength, 6);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.itemAlpha(i), 0);
    MorphRun r = runToEnd(m);
    EXPECT_EQ(r.widthFrames, 6);
    EXPECT_EQ(r.heightFrames, 6);
    // Item 5 starts 5 frames after item 0 and takes 8.
    EXPECT_EQ(r.frames, 12 + 13);
    expectRect(m, 168, 150, 126, 120);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(m.itemAlpha(i), 256);
}

TEST(RectMorph, ShrinkingFadesItemsOutFirstThenHeightThenWidth) {
    const i32 square[4] = {223, 202, 16, 16}, home[4] = {168, 150, 126, 120};
    RectMorph m;
    m.animate(home, square, 12, 2, 3);
    EXPECT_EQ(m.tag, 2);
    int fadeFrames = 0;
    while (m.itemFade) {
        m.tick();
        ++fadeFrames;
        // The full rectangle must hold until the last item is gone.
        expectRect(m, 168, 150, 126, 120);
    }
    EXPECT_EQ(fadeFrames, 10);  // item 2 starts at 576
    EXPECT_EQ(m.itemAlpha(2), 0);
    // The height phase is set up by now, while the width has to wait for it.
    EXPECT_GT(m.vCounter, 0);
    EXPECT_EQ(m.hCounter, 0);
    runToEnd(m);
    expectRect(m, 223, 202, 16, 16);
}

TEST(RectMorph, ReversingMidwayReturnsToTheStart) {
    const i32 square[4] = {223, 202, 16, 16}, home[4] = {168, 150, 126, 120};
    RectMorph m;
    m.animate(square, home, 12, 0, 4);
    for (int i = 0; i < 3; ++i) m.tick();
    i32 mid[4];
    m.rect(mid);
    m.animate(mid, square, 12, 0, 4);
    EXPECT_EQ(m.direction, -1);
    MorphRun r = runToEnd(m);
    // Only 3 frames of change were made, so going back may take no more, though 12 are asked for.
    EXPECT_LE(r.frames, 3);
    expectRect(m, 223, 202, 16, 16);
}

TEST(RectMorph, DegenerateMorphsEndAtOnceWithoutDividingByZero) {
    const i32 a[4] = {10, 10, 50, 40};
    struct Case {
        i32 to[4];
        i32 frames;
        // 0 means that animate itself must set finished, since runToEnd then never ticks.
        int maxFrames;
    } cases[] = {
        {{10, 10, 50, 40}, 12, 0},   // already there
        {{30, 60, 80, 90}, 1, 0},    // one frame: at once
        {{40, 70, 50, 40}, 12, 12},  // moved, same size: no phase has a length
        {{10, 10, 50, 90}, 12, 12},  // only the height changes
        {{10, 10, 90, 40}, 12, 12},  // only the width changes
    };
    for (const Case &c : cases) {
        RectMorph m;
        m.animate(a, c.to, c.frames, 0, 0);
        MorphRun r = runToEnd(m);
        EXPECT_LE(r.frames, c.maxFrames);
        EXPECT_TRUE(m.finished);
        expectRect(m, c.to[0], c.to[1], c.to[2], c.to[3]);
    }
}
