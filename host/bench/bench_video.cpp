// pcfx-bench video: composed frames per second of a busy scene with both VDCs,
// background and sprites, shown into the 1024 x 256 frame surface through the
// real host software renderer. Every frame runs the machine's frame and line
// steps (scroll latches, tile requests, sprite decodes), the preparation pass that writes the marks,
// the band-by-band layer passes and the overlays, as a played frame does.
// The frame_5mhz and frame_7mhz lines measure a static scene (only the scroll
// moves, so the tile and sprite caches answer after warm-up); the .changing
// lines rewrite tiles, sprite cells and the sprite table every frame, so
// tile and sprite decodes are measured too. Each timed run waits for the
// render worker, so every frame counted has been drawn.
#include <chrono>
#include <cstdio>

#include "bench/bench.h"
#include "config/config_store.h"
#include "core/host.h"
#include "render/draw_list.h"
#include "render/surface.h"
#include "linux_host.h"
#include "render/render_worker.h"
#include "machine/machine.h"
#include "machine/scheduler.h"
#include "video/vce.h"
#include "video/vdc.h"

namespace {

void vce(u32 reg, u32 value) {
    vcePortWrite16(0x300, reg);
    vcePortWrite16(0x304, value);
}

void vdc(int which, u32 reg, u32 value) {
    vdcPortWrite16(which ? 0x500 : 0x400, reg);
    vdcPortWrite16(which ? 0x504 : 0x404, value);
}

void vramWrite(int which, u32 address, u16 value) {
    vdc(which, VDC_MAWR, address);
    vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
    vdcPortWrite16(which ? 0x504 : 0x404, value);
}

// Both VDCs: a 64 x 32 map of 256 different tiles in 16 sub-palettes, and
// 64 sprites each of every size, some in front of and some behind the background.
void buildScene(bool sevenMhz) {
    for (int which = 0; which < 2; which++) {
        vdc(which, VDC_MWR, 0x10);
        vdc(which, VDC_CR, 0xCC);
        if (sevenMhz) vdc(which, VDC_HDR, 0x0029);  // 336 dots
        vdc(which, VDC_MAWR, 0);
        vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
        u32 seed = 12345u + static_cast<u32>(which);
        for (u32 k = 0; k < 64 * 32; k++) {
            seed = seed * 1103515245u + 12345u;
            u32 tile = 0x100 + ((seed >> 16) & 0xFF);
            vdcPortWrite16(which ? 0x504 : 0x404, static_cast<u16>(tile | (((seed >> 8) & 15) << 12)));
        }
        // Tiles with some transparent pixels; sprite cells of noise.
        vdc(which, VDC_MAWR, 0x1000);
        vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
        for (u32 k = 0; k < 256 * 16; k++) {
            seed = seed * 1103515245u + 12345u;
            vdcPortWrite16(which ? 0x504 : 0x404, static_cast<u16>(seed >> 12));
        }
        vdc(which, VDC_MAWR, 0x4000);
        vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
        for (u32 k = 0; k < 0x3000; k++) {
            seed = seed * 1103515245u + 12345u;
            vdcPortWrite16(which ? 0x504 : 0x404, static_cast<u16>(seed >> 10));
        }
        for (u32 s = 0; s < 64; s++) {
            u32 size = s & 7;
            u32 attributes = (s & 15) | ((size & 4) ? 0x100 : 0) | ((size & 3) << 12) | ((s & 1) ? 0x80 : 0) |
                             ((s & 2) ? 0x800 : 0);
            u32 base = 0x7F00 + s * 4;
            vramWrite(which, base, static_cast<u16>(64 + 10 + (s * 37) % 200));
            vramWrite(which, base + 1, static_cast<u16>(32 + (s * 53) % 300));
            vramWrite(which, base + 2, static_cast<u16>((0x100 + s * 8) << 1));
            vramWrite(which, base + 3, static_cast<u16>(attributes));
        }
        vdc(which, VDC_DVSSR, 0x7F00);
        vdc(which, VDC_DCR, 0x10);  // SATB every frame
    }
    for (u32 k = 0; k < 512; k++) {
        vce(VCE_PALETTE_ADDRESS, k);
        vce(VCE_PALETTE_WRITE, (k * 2654435761u) >> 16);
    }
    vce(VCE_VDC_PALETTES, 0x8000);
    vce(VCE_CONTROL, 0x0300 | (sevenMhz ? 0x08 : 0));
    vce(VCE_PRIORITY_0, 0x0011);
    vce(VCE_SPRITE_CELLOPHANE, 0x00F0);
    vce(VCE_CELLOPHANE, 0xC000 | 0x0004);  // fixed-colour overlay; sprites through selector 1
    vce(VCE_COEFFICIENT_0, 0x0300);
    vce(VCE_COEFFICIENT_0 + 1, 0x0600);
    vce(VCE_FIXED_COLOUR, 0x8088);
}

// Part of VRAM changes every frame: 32 background tiles, 16 sprite cells
// and the positions and patterns of every sprite in the table.
void changeScene(u32 n) {
    for (int which = 0; which < 2; which++) {
        u32 seed = n * 2654435761u + static_cast<u32>(which);
        vdc(which, VDC_MAWR, 0x1000 + ((n * 32) % 256) * 16);
        vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
        for (u32 k = 0; k < 32 * 16; k++) {
            seed = seed * 1103515245u + 12345u;
            vdcPortWrite16(which ? 0x504 : 0x404, static_cast<u16>(seed >> 12));
        }
        vdc(which, VDC_MAWR, 0x4000 + ((n * 16) % 0x30) * 64);
        vdcPortWrite16(which ? 0x500 : 0x400, VDC_VWR);
        for (u32 k = 0; k < 16 * 64; k++) {
            seed = seed * 1103515245u + 12345u;
            vdcPortWrite16(which ? 0x504 : 0x404, static_cast<u16>(seed >> 10));
        }
        for (u32 sp = 0; sp < 64; sp++) {
            u32 base = 0x7F00 + sp * 4;
            vramWrite(which, base, static_cast<u16>(64 + (sp * 37 + n) % 200));
            vramWrite(which, base + 1, static_cast<u16>(32 + (sp * 53 + 2 * n) % 300));
            vramWrite(which, base + 2, static_cast<u16>((0x100 + ((sp + n) % 64) * 8) << 1));
        }
    }
}

// The scroll that moves per frame and the split-screen band, before the line steps.
void splitScreen(void *context, u32 line) {
    u32 n = *static_cast<u32 *>(context);
    if (line == 20) {
        vdc(0, VDC_BXR, n & 0x1FF);
        vdc(1, VDC_BXR, (n * 2) & 0x1FF);
        vdc(0, VDC_BYR, (n / 2) & 0xFF);
    }
    if (line == 120) {
        vdc(1, VDC_BXR, (n * 3) & 0x1FF);
        vce(VCE_PRIORITY_0, 0x0012);
    }
    if (line == 200) vce(VCE_PRIORITY_0, 0x0011);
}

// One played frame: the machine's frame and line steps with the scroll and
// the band above, then (unless only the chips' side is measured) the
// machine's show into its frame surface.
void playFrame(u32 n, bool show = true, bool changing = false) {
    if (changing) changeScene(n);
    machineStepFrame(&gMachine, splitScreen, &n);
    if (show) machineShowFrame(&gMachine);
}

void runVideo(double seconds) {
    LinuxHostOptions options;
    options.baseDir = "/tmp/pcfx-bench-video";
    options.virtualClock = true;
    options.sound = LinuxSoundSink::None;
    static HostServices table;
    if (!linuxHostBuild(options, &table)) return;
    hostInstall(&table);
    gConfigStore.construct();
    gConfigStore->init(0, nullptr);
    gDrawList = new DrawList();
    gDrawList->open();

    struct Workload {
        const char *name;
        bool sevenMhz, changing;
    } workloads[] = {{"video.frame_5mhz", false, false},
                     {"video.frame_7mhz", true, false},
                     {"video.frame_5mhz.changing", false, true},
                     {"video.frame_7mhz.changing", true, true}};
    for (const Workload &w : workloads) {
        if (!benchWanted(w.name)) continue;
        if (!machineFresh(&gMachine)) {
            std::fprintf(stderr, "pcfx-bench video: the machine cannot be built\n");
            break;
        }
        buildScene(w.sevenMhz);
        for (u32 n = 0; n < 30; n++) playFrame(n, true, w.changing);  // warm the caches
        render::drain();
        auto start = std::chrono::steady_clock::now();
        u32 frames = 0;
        double elapsed = 0;
        while (elapsed < seconds) {
            for (int k = 0; k < 20; k++) playFrame(30 + frames++, true, w.changing);
            render::drain();
            elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        }
        benchPrint(w.name, frames / elapsed, "frames/s");
        if (!w.sevenMhz && !w.changing) {
            // The chips' own share: the same frames without composing them
            // (reported apart, never as a frame rate of the emulator).
            start = std::chrono::steady_clock::now();
            u32 stepped = 0;
            elapsed = 0;
            while (elapsed < seconds / 2) {
                for (int k = 0; k < 20; k++) playFrame(30 + frames + stepped++, false);
                elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            }
            benchPrint("video.line_steps_only", stepped / elapsed, "frames/s");
        }
    }
    machineShutdown(&gMachine);
    delete gDrawList;
    gDrawList = nullptr;
    gConfigStore.destroy();
    linuxHostShutdown();
}

}  // namespace

PCFX_BENCH_GROUP(video, "video", runVideo);
