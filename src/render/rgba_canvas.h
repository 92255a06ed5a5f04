// A block of colour words in ordinary memory that the core paints itself
// (the desktop skin, the pad picture markers) and uploads into a Surface.
#pragma once
#include "core/memory.h"
#include "core/types.h"

class Surface;

class RgbaCanvas : public HostObject {
public:
    RgbaCanvas() = default;
    ~RgbaCanvas() { free(); }
    RgbaCanvas(const RgbaCanvas &) = delete;
    RgbaCanvas &operator=(const RgbaCanvas &) = delete;

    int create(i32 w, i32 h);
    void free();
    void fill(u32 colour);
    void clear() { fill(0); }
    void hline(i32 x, i32 y, i32 length, u32 colour);
    void vline(i32 x, i32 y, i32 length, u32 colour);
    void line(i32 x0, i32 y0, i32 x1, i32 y1, u32 colour);
    void aaLine(i32 x0, i32 y0, i32 x1, i32 y1, u32 colour, u32 edgeFlags);
    void aaLineOver(i32 x0, i32 y0, i32 x1, i32 y1, u32 base, u32 colour, u32 edgeFlags);
    void fillDisc(i32 cx, i32 cy, i32 radius, int filled, u32 colour);
    void copyTo(Surface *surface);

    // Operations nothing in the system calls
    void frame(i32 x, i32 y, i32 w, i32 h, u32 colour);
    void fillRect(i32 x, i32 y, i32 w, i32 h, u32 colour);
    void plotAA(i32 x, i32 y, u32 colour, double fade);
    void blendPixel(u32 unused, i32 x, i32 y, u32 colour);

    u32 pixel(i32 x, i32 y) const { return pixels[y * width + x]; }

    u32 *pixels = nullptr;
    i32 width = 0, height = 0;

private:
    bool inside(i32 x, i32 y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    void cover(i32 x, i32 y, u32 colour);
    void weighted(i32 x, i32 y, u32 colour, i32 weight);
};

// The anti-aliased line's weight of a pixel at distance d from the ideal line.
i32 canvasLineWeight(u32 alpha, double distance);
