#include "video_rig.h"

#include <cstring>

#include "machine/io_unit.h"
#include "machine/v810.h"

#include <gtest/gtest.h>

VideoRig::VideoRig(int colorCorrection) {
    settings.screenWidth5 = 256;
    settings.screenWidth7 = 336;
    settings.wide = 0;
    settings.colorCorrection = colorCorrection;
    settings.compressState = 0;
    // Window origin at the VDC's default display start: VDC dot n lands on frame pixel n.
    settings.adjust5[0] = 0;
    settings.adjust5[1] = 256;
    settings.adjust7[0] = 3;
    settings.adjust7[1] = 336;
    settings.have5 = settings.have7 = 1;
    videoOverrideSettings(&settings);

    EXPECT_EQ(cpuInit(&gCpu), 1);
    EXPECT_EQ(cpuReset(&gCpu, 0), 1);
    EXPECT_EQ(ioInit(&gIo), 1);
    EXPECT_EQ(ioReset(&gIo, 0), 1);
    gDrawList = new DrawList();
    gDrawList->open();
    gVdcPair.construct();
    std::memset(static_cast<void *>(&gVce), 0, sizeof gVce);
    EXPECT_EQ(vceInit(&gVce), 1);
    EXPECT_EQ(vdcPairInit(gVdcPair.get()), 1);
    EXPECT_EQ(vceReset(&gVce, 0), 1);
    EXPECT_EQ(vdcPairReset(gVdcPair.get(), 0), 1);
    frame = new Surface();
    EXPECT_EQ(frame->createTarget(1024, 256, SURFACE_RGBA), 1);
}

VideoRig::~VideoRig() {
    delete frame;
    gVdcPair.destroy();
    cpuShutdown(&gCpu);
    delete gDrawList;
    gDrawList = nullptr;
    videoOverrideSettings(nullptr);
}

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

void VideoRig::sprite(int which, u32 entry, u32 x, u32 y, u32 pattern, u32 attributes) {
    vram(which, 0x7F00 + entry * 4, {static_cast<u16>(y), static_cast<u16>(x), static_cast<u16>(pattern << 1),
                                     static_cast<u16>(attributes)});
    vdc(which, VDC_DVSSR, 0x7F00);
}

void VideoRig::runFrame(const std::function<void(u32)> &beforeLine) {
    vceFrameStart(&gVce, gVce.frameCounter + 1);
    vdcFrameStart(gVdcPair.get());
    for (u32 line = 0; line < 263; line++) {
        if (beforeLine) beforeLine(line);
        vdcLineStep(gVdcPair.get(), line);
        vceLineStep(&gVce, line);
    }
}

void VideoRig::show(bool redraw) {
    // not yet built: machine (machineShowFrame / machineRedraw do this into gMachine's frame surface)
    DrawList *list = gDrawList;
    list->setTarget(frame);
    list->clear(vceYuvToHost(&gVce, 0x0088, 1));
    list->beginScene();
    if (redraw) vceRedrawFrame(&gVce, 0, 0, 256, 224, 256);
    else vceRenderFrame(&gVce, 0, 0, 256, 224, 256);
    int width, height;
    vceFrameSize(&gVce, &width, &height);
    frame->setRect(0, 0, width, height);
    list->endScene();
    list->setTarget(nullptr);
}

Rgb VideoRig::pixel(int x, int y) {
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    EXPECT_EQ(frame->lock(&pixels, &pitch, &format), 1);
    if (!pixels) return {-1, -1, -1};
    const u8 *p = static_cast<const u8 *>(pixels) + y * pitch + x * 4;
    Rgb out{p[0], p[1], p[2]};
    frame->unlock(0);
    return out;
}

std::vector<u32> VideoRig::framePixels(int width, int height) {
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    std::vector<u32> out;
    EXPECT_EQ(frame->lock(&pixels, &pitch, &format), 1);
    if (!pixels) return out;
    for (int y = 0; y < height; y++) {
        const u32 *row = reinterpret_cast<const u32 *>(static_cast<const u8 *>(pixels) + y * pitch);
        out.insert(out.end(), row, row + width);
    }
    frame->unlock(0);
    return out;
}
