// Every call the VDCs make out of themselves: the processor's bus, their
// interrupt lines, the colour encoder's palette and the settings. Each link
// to a chip starts at the machine's chip (chip_links.h, vdc_links.cpp); the
// machine installs the settings link; tests put in their own. A missing link
// does the least harm.
#pragma once
#include "core/types.h"
#include "video/chip_links.h"
#include "video/video_settings.h"

// The sprite palette's conversion on the colour encoder (vcePaletteToHost).
u32 vdcEncoderPaletteToHost(u32 *out, u32 *cached, u32 first, u32 pixelMode, u32 *generationSlot);

struct VdcLinks {
    int (*busSlot)(BusHandlerBlock **block, u32 address, int kind) = chipBusSlot;
    void (*irqRaise)(u32 line) = chipIrqRaise;
    void (*irqClear)(u32 line) = chipIrqClear;
    const u32 *(*palette)() = chipPalette;  // for the tile caches
    // Changed blocks of 16 entries, as bits; 0 when nothing changed.
    u32 (*paletteToHost)(u32 *out, u32 *cached, u32 first, u32 pixelMode, u32 *generationSlot) = vdcEncoderPaletteToHost;
    void (*readSettings)(VideoSettings *out) = nullptr;  // installed by the machine
};

extern VdcLinks gVdcLinks;

// The settings through their link (the defaults without one).
void vdcReadSettings(VideoSettings *out);
