/*
 * Turns ActionCodes into marked pad buttons and a display size into window rectangles, in integer
 * arithmetic without drawing. A request stores slot and index, buttons expands the index into
 * picture spots, and pulse moves the glow on its own.
 */
#include "screens/config/pad_layout.h"

// tools/pictures draws the pad picture with its buttons on these spots.
const PadSpot padButtonSpots[16] = {
    {0, 0},     {204, 130},  // RUN
    {174, 130},              // SELECT
    {313, 104},              // II
    {346, 94},               // I
    {44, 95},                // LEFT
    {70, 122},               // DOWN
    {96, 95},                // RIGHT
    {70, 68},                // UP
    {333, 58},               // VI
    {300, 69},               // V
    {269, 84},               // IV
    {282, 119},              // III
    {0, 0},     {0, 0},     {0, 0},
};

const u32 padSlotColours[6] = {0xffef4040, 0xff40efef, 0xff40ef40, 0xffef40ef, 0xffefef40, 0xff4040ef};

// Code 0x20103 gives slot 2 and button 3; bits 8 to 15 are ignored. A slot out of range is still
// stored, so check buttons() for 0 before using it as a colour index.
void PadHighlight::request(i32 code) {
    slot = code >> 16;
    i32 index = code & 0xff;
    button = (slot >= 0 && slot <= 4 && index <= 15) ? index : 0;
}

int PadHighlight::buttons(i32 *out) const {
    // 13 to 15 stand for an axis or the hat: each marks its directions.
    static const i32 kGroups[3][5] = {{2, 5, 7}, {2, 8, 6}, {4, 5, 7, 8, 6}};
    if (button <= 0 || button > 15) return 0;
    if (button <= 12) {
        out[0] = button;
        return 1;
    }
    // The first number of a group is its count: index 13 yields 5 and 7, LEFT and RIGHT. out needs
    // room for 4.
    const i32 *group = kGroups[button - 13];
    for (i32 i = 0; i < group[0]; ++i) out[i] = group[i + 1];
    return group[0];
}

// From 4096 the level takes 32 steps of 64 down to 2048, then turns back.
void PadHighlight::pulse() {
    glowLevel += glowStep;
    if (glowLevel <= 2048) {
        glowLevel = 2048;
        glowStep = -glowStep;
    } else if (glowLevel >= 4096) {
        glowLevel = 4096;
        glowStep = -glowStep;
    }
}

int padScreenLayout(i32 width, i32 height, PadScreenLayout *out) {
    if (width <= 0 || height <= 0) return 0;
    // For 640 x 480 the ratio is 341, so the margins are 20 and 20, the panel 200 x 134, and the
    // keyboard starts at 134 - 22 + 40 = 152 with height 308.
    i32 ratio = width * 256 / height;
    i32 mx = width / 32, my = height / 16;
    if (ratio >= 352) {
        mx = width * 30 / 640;
        my = height / 24;
    } else if (ratio >= 320) {
        my = height / 24;
    }
    mx &= ~1;
    my &= ~1;
    out->marginX = mx;
    out->marginY = my;
    i32 pw = width * 200 / 640, ph = height * 134 / 480;
    i32 *p = out->panel;
    p[0] = mx, p[1] = my, p[2] = pw, p[3] = ph;
    i32 y0 = ph - 22 + 2 * my;
    i32 *k = out->keyboard;
    k[0] = mx, k[1] = y0, k[2] = width - 2 * mx, k[3] = height - y0 - my;
    i32 x0 = pw + 2 * mx;
    i32 *g = out->gamepad;
    g[0] = x0, g[1] = my, g[2] = width - x0 - mx, g[3] = height - my - 72;
    return 1;
}
