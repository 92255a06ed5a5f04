// Small painting steps of the widgets, each one primitive of the render
// list with its blending chosen from the colour and the alpha.
//   paint.cpp
#pragma once
#include "core/types.h"

class Surface;

void paintFill(i32 x, i32 y, i32 w, i32 h, u32 colour, i32 alpha);
void paintFrame(i32 x, i32 y, i32 w, i32 h, u32 colour, i32 alpha);
void paintHLine(i32 x, i32 y, i32 length, u32 colour, i32 alpha);
void paintVLine(i32 x, i32 y, i32 length, u32 colour, i32 alpha);

// The same in a colour of the theme table the screen loaded.
u32 themeColour(i32 index);
void themeFill(i32 x, i32 y, i32 w, i32 h, i32 index, i32 alpha);
void themeFrame(i32 x, i32 y, i32 w, i32 h, i32 index, i32 alpha);
void themeHLine(i32 x, i32 y, i32 length, i32 index, i32 alpha);
void themeVLine(i32 x, i32 y, i32 length, i32 index, i32 alpha);

// One textured quad of a picture tinted with colour at alpha.
void paintQuad(Surface *picture, i32 x, i32 y, i32 w, i32 h, const i32 *texels, u32 colour, i32 alpha);

// Drops one reference of a surface and frees it with the last one; clears the pointer.
void dropSurface(Surface *&surface);
