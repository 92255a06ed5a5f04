// Where the menu windows sit and slide from: docked and centred pages, the
// off-screen starts that make every slide a whole number of pixels per
// frame, and the pad rule that turns pad words into one command per press.
//   dockedHome, centredHome, offRight, offLeft, offTop, PadRule      page_geometry.cpp
#pragma once
#include <cstdint>

#include "core/types.h"

// A docked page of width w on a display W wide: its home, and the pixels
// the tab bar must move left (0 when the page fits).
void dockedHome(i32 displayWidth, i32 width, i32 *x, i32 *y, i32 *shift);
void centredHome(i32 displayWidth, i32 displayHeight, i32 width, i32 height, i32 *x, i32 *y);
// An x beyond the right edge, a whole multiple of frames pixels from homeX.
i32 offRight(i32 displayWidth, i32 homeX, i32 frames);
// An x beyond the left edge for a window of that width.
i32 offLeft(i32 homeX, i32 width, i32 frames);
// A y above the top edge for a window of that height.
i32 offTop(i32 homeY, i32 height, i32 frames);

// The pad rule of the pages: OK, BACK, SELECT or RUN alone give their
// command once per press; directions move the pointer every frame.
struct PadRule {
    i32 lastSelection = 0;

    // Returns the command to send (0 none) and the pointer step.
    i32 apply(const u32 *words, intptr_t count, i32 *waitRelease, i32 wide, i32 *dx, i32 *dy);
};
