/*
 * Computes window home positions, starting points for slides and the pad's command and pointer
 * step. Except for PadRule, which remembers the last selection between calls, the functions keep
 * no state.
 */
#include "screens/config/page_geometry.h"

#include "gui/gui_message.h"

void dockedHome(i32 displayWidth, i32 width, i32 *x, i32 *y, i32 *shift) {
    *y = 118;
    // A page 340 wide on a 640 display overflows by 16, so shift is 64 + 16 = 80 and x is 236; its
    // right edge, 576, then leaves a tenth of the display free.
    i32 overflow = displayWidth - (width + 316);
    *shift = overflow >= 0 ? 0 : displayWidth / 10 - overflow;
    *x = 316 - *shift;
}

void centredHome(i32 displayWidth, i32 displayHeight, i32 width, i32 height, i32 *x, i32 *y) {
    *x = (displayWidth - width) / 2;
    *y = (displayHeight - height) / 2;
}

i32 offRight(i32 displayWidth, i32 homeX, i32 frames) {
    // With display 640, home 316 and 8 frames, edge is 648 and the result 652: 336 pixels away, 42
    // per frame. frames must not be 0.
    i32 edge = displayWidth + frames;
    return edge + (frames - ((edge - homeX) % frames));
}

i32 offLeft(i32 homeX, i32 width, i32 frames) {
    i32 x0 = -frames - width;
    return x0 - (frames - ((homeX - x0) % frames));
}

i32 offTop(i32 homeY, i32 height, i32 frames) {
    i32 top = -frames - height;
    return top - (frames - ((homeY - top) % frames));
}

i32 PadRule::apply(const u32 *words, intptr_t count, i32 *waitRelease, i32 wide, i32 *dx, i32 *dy) {
    u32 all = 0;
    for (intptr_t i = 0; words && i < count && i < 5; ++i) all |= words[i];
    i32 selection = 0;
    // Two buttons held together match no case and count as no selection.
    switch (all & 0xff) {
    case 0x01: selection = CMD_NAV_OK; break;
    case 0x02: selection = CMD_NAV_BACK; break;
    case 0x04: selection = CMD_NAV_SELECT; break;
    case 0x08: selection = CMD_NAV_RUN; break;
    default: break;
    }
    i32 command = 0;
    if (*waitRelease) {
        if (selection == 0) *waitRelease = 0;
    } else if (selection != lastSelection) {
        command = selection;
    }
    lastSelection = selection;
    i32 step = wide ? 2 : 1;
    *dx = (((all & 0x20) != 0) - ((all & 0x80) != 0)) * step;
    *dy = (((all & 0x40) != 0) - ((all & 0x10) != 0)) * step;
    return command;
}
