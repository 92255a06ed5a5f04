// A fresh machine on the real test host and software renderer, its colour
// encoder, VDC pair, KING and picture layer driven through the chips' ports the
// way a game would, frames run by the machine's own frame and line steps and
// shown by the machine's show.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

#include "render/draw_list.h"
#include "render/surface.h"
#include "chip_rig.h"
#include "support/test_host.h"
#include "video/vce.h"
#include "video/vdc.h"
#include "video/vdc_internal.h"
#include "video/video_settings.h"

struct Rgb {
    int r, g, b;
};

class VideoRig {
public:
    explicit VideoRig(int colorCorrection = 0);
    ~VideoRig();

    TestHost host;
    Surface *frame = nullptr;  // the machine's frame surface

    // Ports as the games see them.
    void vce(u32 reg, u32 value);
    void palette(u32 index, u32 yuv);
    void vdc(int which, u32 reg, u32 value);
    void vram(int which, u32 address, const std::vector<u16> &words);
    void vramFill(int which, u32 address, u32 count, u16 word);
    // KING register `reg` through ports 0x600 / 0x604, and KRAM half-words from `address`.
    void king(u32 reg, u32 value);
    void kram(u32 address, const std::vector<u16> &halves);
    // One SATB entry of VDC `which` written to VRAM at 0x7F00 and requested.
    void sprite(int which, u32 entry, u32 x, u32 y, u32 pattern, u32 attributes);

    // Frame end, lines 0 to 262 (beforeLine runs before each line's steps).
    void runFrame(const std::function<void(u32 line)> &beforeLine = nullptr);
    // The machine's show (or redraw) into the frame surface.
    void show(bool redraw = false);
    Rgb pixel(int x, int y);
    std::vector<u32> framePixels(int width = 256, int height = 224);
};

// A YuvColour with U = V = 8 converts to the grey level Y.
constexpr u32 grey(u32 y) { return y << 8 | 0x88; }
