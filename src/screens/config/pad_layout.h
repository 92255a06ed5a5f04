// What the pad panel computes without drawing: the button spots on the pad
// picture, the highlight request, the buttons a function marks, the pulse,
// and the layout of the pad panel with its two pages for a display size.
//   padButtonSpots, PadHighlight, padScreenLayout      pad_layout.cpp
#pragma once
#include "core/types.h"

constexpr i32 kPadPictureWidth = 384;
constexpr i32 kPadPictureHeight = 182;

struct PadSpot {
    i32 x, y;
};

// Centres on the pad picture by ActionCode index; 0 and 13 to 15 are unused.
extern const PadSpot padButtonSpots[16];
// Ring colours by pad slot (ARGB).
extern const u32 padSlotColours[6];

struct PadHighlight {
    i32 button = 0;  // ActionCode index 0 to 15, 0 none
    i32 slot = 0;
    i32 glowLevel = 4096;
    i32 glowStep = -64;

    // An ActionCode from a page: slot 0 to 4 and index 0 to 15 mark it,
    // anything else clears the mark.
    void request(i32 code);
    // The picture buttons the function marks; returns their count (0 to 4).
    int buttons(i32 *out) const;
    // One pulse step, kept within 2048 to 4096.
    void pulse();
};

struct PadScreenLayout {
    i32 marginX, marginY;
    i32 panel[4];     // home x, y, width, height
    i32 keyboard[4];  // home x, y, width, height
    i32 gamepad[4];
};

// The three windows for a display of width x height; 0 when either is 0.
int padScreenLayout(i32 width, i32 height, PadScreenLayout *out);

// The marker diameter for the fitted picture width.
inline i32 padMarkerDiameter(i32 imageWidth) {
    i32 sx = imageWidth * 256 / kPadPictureWidth;
    return (34 * sx + 128) >> 8;
}
