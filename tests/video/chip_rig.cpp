/*
 * Runs the video chips with surfaces held in memory, so that tests can look at single pixels.
 * FakeSurfaces takes over the host's surface slots, useVideoTestSettings fixes the picture
 * geometry, and startVideoChips opens a draw list and brings up the machine; ChipRig does these in
 * that order. Tests then set registers and video memory through the port helpers and step frames
 * with runVideoFrame. Surfaces, settings, draw list and machine are all global, so one setup must
 * be stopped before the next starts.
 */
#include "chip_rig.h"

#include <cstring>

#include "machine/machine.h"
#include "machine/scheduler.h"

#include <gtest/gtest.h>

#include "config/config_store.h"
#include "render/surface.h"

std::map<u32, FakeSurface> FakeSurfaces::surfaces;
// install does not reset this, so a handle left from an earlier test cannot match a new surface.
u32 FakeSurfaces::nextHandle = 1;
long FakeSurfaces::uploads = 0;
int FakeSurfaces::preferredFormat = 10;

void FakeSurfaces::install(HostServices &t) {
    surfaces.clear();
    uploads = 0;
    preferredFormat = 10;
    auto create = [](u32 *handle, int w, int h, int) {
        *handle = nextHandle++;
        FakeSurface &s = surfaces[*handle];
        s.width = w;
        s.height = h;
        // The fill value lets a test tell pixels that were never uploaded from drawn ones.
        s.pixels.assign(static_cast<size_t>(w) * h, 0xDEADBEEF);
        return 1;
    };
    t.hostCreateSurface = create;
    t.hostCreateRenderTarget = create;
    t.hostReleaseSurface = [](u32 handle) { surfaces.erase(handle); };
    t.hostSurfaceFormat = [](u32) { return 10; };
    t.hostPreferredFormat = [](int) { return preferredFormat; };
    t.hostSetSurfaceHint = [](u32, int) {};
    t.hostUnlockSurface = [](u32, int) {};
    t.hostSubmitDrawList = [](const DrawCommand *, const DrawCommand *) {};
    t.hostWriteSurfacePixels = [](u32 handle, int x, int y, int w, int h, const void *pixels) {
        // Counted before the lookup, so an upload to an unknown handle counts as well.
        uploads++;
        auto it = surfaces.find(handle);
        if (it == surfaces.end()) return;
        FakeSurface &s = it->second;
        const u32 *src = static_cast<const u32 *>(pixels);
        for (int row = 0; row < h; row++)
            for (int col = 0; col < w; col++) {
                int px = x + col, py = y + row;
                // On failure ASSERT_TRUE returns from the lambda, which must therefore return
                // void; the rest of the upload is dropped before anything is stored out of range.
                ASSERT_TRUE(px >= 0 && py >= 0 && px < s.width && py < s.height) << px << "," << py;
                // Source rows are packed at the width of the upload, target rows at that of the
                // surface: in a 4-wide upload to x 10, y 2 of a 256-wide surface, source pixel 5
                // goes to 3 * 256 + 11 = 779.
                s.pixels[static_cast<size_t>(py) * s.width + px] = src[row * w + col];
            }
    };
}

// The pointer holds until the surface is released or install clears the map; adding other surfaces
// does not move it.
const FakeSurface *FakeSurfaces::of(const Surface *surface) {
    if (!surface) return nullptr;
    auto it = surfaces.find(surface->handle);
    return it == surfaces.end() ? nullptr : &it->second;
}

u32 FakeSurfaces::pixel(const Surface *surface, int x, int y) {
    const FakeSurface *s = of(surface);
    if (!s) return 0xBAD0BAD0;
    // The coordinates are not checked here, so the caller must keep them inside the surface.
    return s->pixels[static_cast<size_t>(y) * s->width + x];
}

void useVideoTestSettings(int colorCorrection) {
    // A store that is already live keeps its other settings; only the values below are
    // overwritten.
    if (!gConfigStore.live()) {
        gConfigStore.construct();
        gConfigStore->init(0, nullptr);
    }
    ConfigStore &store = *gConfigStore;
    store.screen_width_5mhz.value = 256;
    store.screen_width_7mhz.value = 336;
    store.wide.value = 0;
    store.color_correction.value = colorCorrection;
    store.compress_state_file.value = 0;
    // Window origin at the VDC's default display start: VDC dot n lands on frame pixel n.
    store.vdc_adjust_5mhz.values[0] = 0;
    store.vdc_adjust_5mhz.values[1] = 256;
    // KING's backgrounds and the picture layer start at the same frame pixel, 256 wide.
    store.bg_adjust_5mhz.values[0] = 0;
    store.bg_adjust_5mhz.values[1] = 256;
    store.mjpeg_adjust_5mhz.values[0] = 0;
    store.mjpeg_adjust_5mhz.values[1] = 256;
    store.bg_adjust_7mhz.values[0] = 0;
    store.bg_adjust_7mhz.values[1] = 256;
}

void startVideoChips() {
    // The list exists before the machine starts and is deleted after it shuts down, so the machine
    // has it throughout.
    gDrawList = new DrawList();
    gDrawList->open();
    EXPECT_EQ(machineFresh(&gMachine), 1);
}

void stopVideoChips() {
    machineShutdown(&gMachine);
    delete gDrawList;
    gDrawList = nullptr;
    gConfigStore.destroy();
}

void runVideoFrame(const std::function<void(u32)> &beforeLine) {
    auto hook = [](void *context, u32 line) { (*static_cast<const std::function<void(u32)> *>(context))(line); };
    // An empty function passes a null hook. Otherwise the context is the address of the caller's
    // function; the cast drops const only to fit the pointer type, and the hook restores it.
    machineStepFrame(&gMachine, beforeLine ? +hook : nullptr, const_cast<std::function<void(u32)> *>(&beforeLine));
}

ChipRig::ChipRig() {
    // Replacing slots in inner rather than in the outer table keeps call counting and failSlot
    // working. It comes before the chips start, so that surfaces made there land in the map.
    FakeSurfaces::install(host.inner);
    useVideoTestSettings(0);
    startVideoChips();
}

ChipRig::~ChipRig() { stopVideoChips(); }

void ChipRig::vce(u32 reg, u32 value) {
    vcePortWrite16(0x300, reg);
    vcePortWrite16(0x304, value);
}

void ChipRig::vdc(int which, u32 reg, u32 value) {
    u32 base = which ? 0x500 : 0x400;
    vdcPortWrite16(base, reg);
    vdcPortWrite16(base + 4, value);
}

void ChipRig::vram(int which, u32 address, const std::vector<u16> &words) {
    vdc(which, VDC_MAWR, address);
    // The data register is selected once and then fed word by word, as the VDC moves its write
    // address on after each one. The words are adjacent only while the increment set in its
    // control register is 1.
    vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
    for (u16 w : words) vdcPortWrite16(which ? 0x504 : 0x404, w);
}
