// The morph of the small menu windows (tab bar, boot-CD and state screens):
// growing, the width changes first, then the height, then the items fade in
// one after the other; shrinking runs the other way round. All positions
// are in 1/16 pixel and every frame is one step.
//   RectMorph      rect_morph.cpp
#pragma once
#include "core/types.h"

constexpr int kMorphItems = 16;

struct RectMorph {
    i32 start[4] = {}, target[4] = {}, current[4] = {}, step[4] = {};  // x, y, width, height
    i32 hCounter = 0, hLength = 0;
    i32 vCounter = 0, vLength = 0;
    i32 direction = 0;  // +1 growing, -1 shrinking
    i32 itemStep = 0;   // +32 or -32
    i32 itemFade = 0;
    i32 items = 0;
    i32 levels[kMorphItems] = {};
    i32 frames = 0, tag = 0;
    i32 finished = 0;  // the morph ended; the owner's move-finished call follows

    // Morph from the rectangle now shown (pixels) to the target (pixels)
    // over frames; itemCount items fade (at most kMorphItems).
    void animate(const i32 now[4], const i32 to[4], i32 frames, i32 tag, i32 itemCount);
    // One frame; returns 1 when the rectangle changed.
    int tick();
    // The rectangle in pixels.
    void rect(i32 *out) const;
    // The alpha of item i, 0 to 256.
    i32 itemAlpha(int i) const;
    int running() const { return hCounter > 0 || vCounter > 0 || itemFade; }

private:
    void endHorizontal();
    void endVertical();
    void startVertical();
    void startHorizontal();
};
