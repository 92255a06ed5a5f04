/*
 * Drives the video chips through their ports: a register number goes to one port, then its value
 * to the port 4 higher. The helpers for palette, VRAM, KRAM and sprites are sequences of such
 * writes, so the register selected last stays selected. Frames and drawing are left to the
 * machine, and pixel and framePixels read the picture back from its frame surface once show has
 * drawn it.
 */
#include "video_rig.h"

#include <cstring>

#include "machine/machine.h"

#include <gtest/gtest.h>

#include "config/config_store.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "render/render_dump.h"
#include "video/picture_layer.h"

VideoRig::VideoRig(int colorCorrection) {
    useVideoTestSettings(colorCorrection);
    startVideoChips();
    frame = gMachine.frameSurface;
}

// Members are destroyed after this body, so host still exists while the chips stop.
VideoRig::~VideoRig() { stopVideoChips(); }

void VideoRig::vce(u32 reg, u32 value) {
    vcePortWrite16(0x300, reg);
    vcePortWrite16(0x304, value);
}

void VideoRig::palette(u32 index, u32 yuv) {
    vce(VCE_PALETTE_ADDRESS, index);
    vce(VCE_PALETTE_WRITE, yuv);
}

void VideoRig::vdc(int which, u32 reg, u32 value) {
    u32 base = which ? 0x500 : 0x400;
    vdcPortWrite16(base, reg);
    vdcPortWrite16(base + 4, value);
}

void VideoRig::vram(int which, u32 address, const std::vector<u16> &words) {
    vdc(which, VDC_MAWR, address);
    vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
    for (u16 w : words) vdcPortWrite16(which ? 0x504 : 0x404, w);
}

void VideoRig::vramFill(int which, u32 address, u32 count, u16 word) {
    vdc(which, VDC_MAWR, address);
    vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
    for (u32 k = 0; k < count; k++) vdcPortWrite16(which ? 0x504 : 0x404, word);
}

void VideoRig::king(u32 reg, u32 value) {
    kingPortWrite16(0x600, reg);
    kingPortWrite16(0x604, value);
}

void VideoRig::kram(u32 address, const std::vector<u16> &halves) {
    kingPortWrite16(0x600, 0x0D);
    // The step sits from bit 18 up, above the address: address 0x100 gives 0x40100.
    kingPortWrite32(0x604, 1u << 18 | address);  // increment 1
    kingPortWrite16(0x600, 0x0E);
    for (u16 h : halves) kingPortWrite16(0x604, h);
}

void VideoRig::sprite(int which, u32 entry, u32 x, u32 y, u32 pattern, u32 attributes) {
    // An entry is four words, so entry 1 starts at 0x7F04; pattern 0x201 is stored as 0x402.
    vram(which, 0x7F00 + entry * 4,
         {static_cast<u16>(y), static_cast<u16>(x), static_cast<u16>(pattern << 1), static_cast<u16>(attributes)});
    vdc(which, VDC_DVSSR, 0x7F00);
}

void VideoRig::runFrame(const std::function<void(u32)> &beforeLine) { runVideoFrame(beforeLine); }

void VideoRig::show(bool redraw) {
    if (redraw) machineRedraw(&gMachine);
    else machineShowFrame(&gMachine);
}

Rgb VideoRig::pixel(int x, int y) {
    const u32 *pixels = nullptr;
    int width = 0, height = 0;
    EXPECT_EQ(hostRenderPixels(frame->handle, &pixels, &width, &height), 1);
    if (!pixels || x >= width || y >= height) return {-1, -1, -1};
    u32 p = pixels[y * width + x];
    // Red is in the lowest byte: 0x00112233 gives r 0x33, g 0x22, b 0x11.
    return {static_cast<int>(p & 0xFF), static_cast<int>((p >> 8) & 0xFF), static_cast<int>((p >> 16) & 0xFF)};
}

std::vector<u32> VideoRig::framePixels(int w, int h) {
    const u32 *pixels = nullptr;
    int width = 0, height = 0;
    std::vector<u32> out;
    EXPECT_EQ(hostRenderPixels(frame->handle, &pixels, &width, &height), 1);
    if (!pixels) return out;
    // Rows are packed w apart, so w must not exceed the surface width; a surface shorter than h
    // gives fewer rows.
    for (int y = 0; y < h && y < height; y++) out.insert(out.end(), pixels + y * width, pixels + y * width + w);
    return out;
}
