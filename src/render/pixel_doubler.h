// An edge-directed 2x magnifier for pictures of up to 512 x 256 pixels: each
// source pixel becomes a 2 x 2 block chosen by which of its eight
// neighbours equal it, softening the staircase edges of pixel graphics.
#pragma once
#include "core/memory.h"
#include "core/types.h"

class Surface;

class PixelDoubler : public HostObject {
public:
    PixelDoubler() = default;
    ~PixelDoubler();
    PixelDoubler(const PixelDoubler &) = delete;
    PixelDoubler &operator=(const PixelDoubler &) = delete;

    int init();  // the 1024 x 512 format-10 output surface
    int scale(Surface *source, i32 w, i32 h);
    void getResult(Surface **surface, i32 *w, i32 *h) const;

    void *buffer = nullptr;  // nothing fills these two
    Surface *spare = nullptr;
    Surface *target = nullptr;
    u32 unused[2] = {0, 0};
    i32 outWidth = 0, outHeight = 0;
};

// One source pixel's 2 x 2 block (top left, top right, bottom left, bottom
// right) from the pixel and its neighbours NW, N, NE, W, E, SW, S, SE.
void doublePixel(u32 p, const u32 *neighbours, u32 *block);
