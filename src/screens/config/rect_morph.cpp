/*
 * Runs a frame-counted morph in which width and height change in separate phases and the items
 * fade in a third. animate() either sets up new phases, turns a running morph round or finishes at
 * once; tick() then advances whichever phase is active. The start and end helpers chain the
 * phases, and direction decides which comes next. The owner calls tick() once per frame and reads
 * rect() and itemAlpha().
 */
#include "screens/config/rect_morph.h"

namespace {
i32 absolute(i32 v) { return v < 0 ? -v : v; }
}

void RectMorph::animate(const i32 now[4], const i32 to[4], i32 count, i32 newTag, i32 itemCount) {
    items = itemCount < 0 ? 0 : itemCount > kMorphItems ? kMorphItems : itemCount;
    i32 goal[4];
    bool same = true;
    for (int i = 0; i < 4; ++i) {
        goal[i] = to[i] << 4;
        same = same && now[i] == to[i];
    }
    if (same || count <= 1) {
        for (int i = 0; i < 4; ++i) current[i] = goal[i];
        hCounter = vCounter = itemFade = 0;
        finished = 1;
        return;
    }
    // Going back to the starting rectangle in the same number of frames reuses the running morph,
    // so it retraces its path from where it stands.
    bool reverse = count == frames && (hCounter > 0 || vCounter > 0 || itemFade);
    for (int i = 0; i < 4 && reverse; ++i) reverse = goal[i] == start[i];
    if (reverse) {
        for (int i = 0; i < 4; ++i) {
            step[i] = -step[i];
            i32 t = start[i];
            start[i] = target[i];
            target[i] = t;
        }
        direction = -direction;
        itemStep = -itemStep;
        // The frames already run become the frames left: with hLength 10 and hCounter 7, three are
        // done, so three remain.
        if (hCounter > 0) hCounter = hLength - hCounter;
        else if (vCounter > 0) vCounter = vLength - vCounter;
        finished = 0;
        // A phase reversed at its very start has nothing left to run.
        if (hCounter == 0 && vCounter == 0 && !itemFade) finished = 1;
        return;
    }
    for (int i = 0; i < 4; ++i) {
        current[i] = now[i] << 4;
        start[i] = current[i];
        target[i] = goal[i];
    }
    // The frames are shared by size change: 60 wider and 20 higher over 8 frames gives 6 to the
    // width and 2 to the height.
    i32 dw = absolute(to[2] - now[2]), dh = absolute(to[3] - now[3]);
    // A size that does not change gives its phase no frames: that phase is
    // done at once instead of dividing by zero.
    hLength = dw + dh > 0 ? dw * count / (dw + dh) : 0;
    vLength = count - hLength;
    step[0] = hLength ? (target[0] - current[0]) / hLength : 0;
    step[2] = hLength ? (target[2] - current[2]) / hLength : 0;
    step[1] = vLength ? (target[1] - current[1]) / vLength : 0;
    step[3] = vLength ? (target[3] - current[3]) / vLength : 0;
    frames = count;
    tag = newTag;
    vCounter = 0;
    finished = 0;
    if (to[2] < now[2]) {
        direction = -1;
        itemStep = -32;
        itemFade = 1;
        hCounter = 0;
        // Levels above 512 still show as full alpha, so each item starts to fade one frame after
        // the one before and takes 8 frames.
        for (int i = 0; i < items; ++i) levels[i] = 512 + 32 * i;
        if (items == 0) startVertical();
    } else {
        direction = 1;
        itemStep = 32;
        itemFade = 0;
        for (int i = 0; i < items; ++i) levels[i] = 256 - 32 * i;
        startHorizontal();
    }
}

void RectMorph::startHorizontal() {
    hCounter = hLength;
    if (hCounter == 0) endHorizontal();
}

void RectMorph::startVertical() {
    itemFade = 0;
    vCounter = vLength;
    if (vCounter == 0) endVertical();
}

// Step divisions drop remainders, so the last frame sets the exact target instead of adding a
// step.
void RectMorph::endHorizontal() {
    hCounter = 0;
    current[0] = target[0];
    current[2] = target[2];
    if (direction < 0) finished = 1;
    else startVertical();
}

void RectMorph::endVertical() {
    vCounter = 0;
    current[1] = target[1];
    current[3] = target[3];
    if (direction > 0) {
        itemFade = 1;
        if (items == 0) {
            itemFade = 0;
            finished = 1;
        }
    } else {
        startHorizontal();
    }
}

int RectMorph::tick() {
    if (hCounter > 0) {
        if (--hCounter == 0) {
            endHorizontal();
        } else {
            current[0] += step[0];
            current[2] += step[2];
        }
        return 1;
    }
    if (vCounter > 0) {
        if (--vCounter == 0) {
            endVertical();
        } else {
            current[1] += step[1];
            current[3] += step[3];
        }
        return 1;
    }
    // Growing ends when the last item is opaque; shrinking starts the height phase only when all
    // items are gone.
    if (itemFade) {
        bool allIn = true, allOut = true;
        for (int i = 0; i < items; ++i) {
            levels[i] += itemStep;
            allIn = allIn && levels[i] >= 512;
            allOut = allOut && levels[i] <= 256;
        }
        if (direction > 0 && allIn) {
            itemFade = 0;
            finished = 1;
        } else if (direction < 0 && allOut) {
            startVertical();
        }
    }
    return 0;
}

void RectMorph::rect(i32 *out) const {
    for (int i = 0; i < 4; ++i) out[i] = current[i] >> 4;
}

i32 RectMorph::itemAlpha(int i) const {
    if (i < 0 || i >= items) return 256;
    i32 level = levels[i];
    return level <= 256 ? 0 : level >= 512 ? 256 : level - 256;
}
