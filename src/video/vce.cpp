// Colour encoder: ports, registers, line step and life cycle.
#include <cstring>

#include "machine/bus.h"
#include "machine/scheduler.h"
#include "machine/v810.h"
#include "king/king.h"
#include "video/picture_layer.h"
#include "video/vce.h"
#include "video/vdc.h"
#include "video/video_settings.h"

// Keeps the colour encoder's state and feeds it from two sides. A port write selects a register
// index, and the next stores a word in that register, passing palette offsets and picture keys on
// to the VDC pair, KING and the picture unit. On each display line vceLineStep copies the control
// and priority words into snapshots, from which the frame is composed. The field armedLayers
// tracks layer use: a layer's bit is cleared when it is first seen enabled, so the cleared bits
// tell which layers the frame used.
Vce gVce;
VceLinks gVceLinks;

void vceReadSettings(VideoSettings *out) {
    if (gVceLinks.readSettings) gVceLinks.readSettings(out);
    else videoDefaultSettings(out);
}

namespace {

// Control bit 3 picks 336 dots, otherwise 256. The scales bring both dot counts to nearly the same
// width: 336 dots at scale 3 span 1008 units and 256 dots at scale 4 span 1024, hence vdcScale 4
// in the wide 256-dot case.
void chooseWidths(Vce *vce) {
    VideoSettings settings;
    vceReadSettings(&settings);
    if (vce->registers[VCE_CONTROL] & 0x08) {
        vce->baseWidth = 336;
        vce->outputWidth = static_cast<u32>(settings.screenWidth7);
        vce->outputScale = 3, vce->pictureScale = 4, vce->kingScale = 4, vce->vdcScale = 3;
    } else if (settings.wide == 1) {
        vce->baseWidth = 256;
        vce->outputWidth = static_cast<u32>(settings.screenWidth7);
        vce->outputScale = 3, vce->pictureScale = 4, vce->kingScale = 4, vce->vdcScale = 4;
    } else {
        vce->baseWidth = 256;
        vce->outputWidth = static_cast<u32>(settings.screenWidth5);
        vce->outputScale = 1, vce->pictureScale = 1, vce->kingScale = 1, vce->vdcScale = 1;
    }
}

}  // namespace

int vceInit(Vce *vce) {
    BusHandlerBlock *page, *region;
    if (!busHandlerSlot(&gCpu, &page, 0x300, BUS_SLOT_IO_PAGE)) return 0;
    if (!busHandlerSlot(&gCpu, &region, 0xB0000000, BUS_SLOT_REGION)) return 0;
    page->read16 = vcePortRead16;
    page->write16 = vcePortWrite16;
    page->write32 = vcePortWrite32;
    region->read16 = vceRegionRead16;
    region->write16 = vceRegionWrite16;
    for (ColourRecord &record : vce->layerBlend) record = {0xFFFFFFFF, 0};
    vce->adjustFlags = 0;
    // Starts at 1, so a palette cache whose generation slot still holds 0 converts every entry on
    // its first call.
    vce->adjustGeneration = 1;
    vce->gamma = 1.0f;
    vce->contrast = 1.0f;
    vce->saturation = 0.5f;
    vce->brightness = 1.0f;
    vce->correctionFolded = vce->correctionFoldable = 0;
    return 1;
}

void vceShutdown(Vce *) {}

// Kind 1 only freezes: with every bit armed no layer counts as used, and line steps are skipped
// until vceFrameStart clears the flag. Kind 0 clears registers and palette and returns 0 if the
// scanline event cannot be scheduled. Other kinds change nothing.
int vceReset(Vce *vce, int kind) {
    if (kind == 1) {
        vce->armedLayers = VCE_ARMED_ALL;
        vce->frozen = 1;
        return 1;
    }
    if (kind != 0) return 1;
    std::memset(vce->registers, 0, sizeof vce->registers);
    vce->registerIndex = 0;
    vce->frameCounter = 0;
    vce->armedLayers = 0;
    vce->rasterLine = 0;
    vce->frozen = 0;
    std::memset(vce->controlSnapshot, 0, sizeof vce->controlSnapshot);
    std::memset(vce->prioritySnapshot, 0, sizeof vce->prioritySnapshot);
    std::memset(vce->palette, 0, sizeof vce->palette);
    // The count moves on instead of returning to 0, so a reader that remembers an older count sees
    // that the palette changed.
    vceCountPaletteWrite(*vce);
    VideoSettings settings;
    vceReadSettings(&settings);
    vce->baseWidth = 256;
    vce->outputWidth = static_cast<u32>(settings.screenWidth5);
    vce->outputScale = vce->pictureScale = vce->kingScale = vce->vdcScale = 1;
    return schedEvent(&gCpu, EVENT_SCANLINE, kScanlineCycles) ? 1 : 0;
}

void vceFrameStart(Vce *vce, u32 frameNumber) {
    vce->frozen = 0;
    vce->frameCounter = frameNumber;
}

void vceUpdateWidth(Vce *vce) { chooseWidths(vce); }

void vceFrameSize(const Vce *vce, int *width, int *height) {
    if (width) *width = static_cast<int>(vce->outputScale * vce->outputWidth);
    if (height) *height = VCE_VISIBLE_LINES;
}

void vceLineStep(Vce *vce, u32 line) {
    vce->rasterLine = line;
    if (vce->frozen) return;
    if (line == VCE_FIRST_DISPLAY_LINE) {
        vce->armedLayers = VCE_ARMED_ALL;
        chooseWidths(vce);
        vceChooseCorrection(vce);
    }
    u32 control = vce->registers[VCE_CONTROL];
    if (line >= VCE_FIRST_DISPLAY_LINE && line <= VCE_LAST_DISPLAY_LINE) {
        u32 i = line - VCE_FIRST_DISPLAY_LINE;
        vce->controlSnapshot[i] = control;
        vce->prioritySnapshot[i] = vce->registers[VCE_PRIORITY_1] << 16 | vce->registers[VCE_PRIORITY_0];
        u32 newly = vce->armedLayers & control;
        if (newly) {
            vce->armedLayers &= ~newly;
            if (newly & 0x100) vdcPairFirstUse(gVdcPair.get());
            if (newly & 0x3C00) kingReallocBgCaches(gKing, (newly >> 10) & 15);
        }
        vdcPairLineLatch(gVdcPair.get(), i, (control >> 8) & 3, (control >> 6) & 3);
        kingLineLatch(gKing, i, (control >> 10) & 15);
        mjpegLineLatch(gMjpegUnit, i, (control >> 14) & 1);
    } else if (line == 261) {
        u32 used = vce->armedLayers ^ VCE_ARMED_ALL;
        if (used & 0x100) vdcPairFrameEnd(gVdcPair.get());
        if (used & 0x3C00) kingUpdateBgCaches(gKing, (used >> 10) & 15);
    }
}

// Register access ---------------------------------------------------------

u32 vceReadRegister(Vce *vce) {
    u32 index = vce->registerIndex;
    switch (index) {
    case VCE_PALETTE_WRITE: return 0;
    case VCE_PALETTE_READ: {
        // Reading has a side effect: the address steps on by one. It keeps 16 bits but only the
        // low 9 pick an entry, so after entry 511 at address 0x1FF, address 0x200 reads entry 0.
        u32 address = vce->registers[VCE_PALETTE_ADDRESS];
        u32 value = vce->palette[address & 0x1FF];
        vce->registers[VCE_PALETTE_ADDRESS] = (address + 1) & 0xFFFF;
        return value;
    }
    default: return index <= VCE_LAST_REGISTER ? vce->registers[index] : 0;
    }
}

void vceWriteRegister(Vce *vce, u32 value) {
    value &= 0xFFFF;
    u32 index = vce->registerIndex;
    switch (index) {
    case VCE_PALETTE_WRITE: {
        u32 address = vce->registers[VCE_PALETTE_ADDRESS];
        vce->palette[address & 0x1FF] = value;
        vceCountPaletteWrite(*vce);
        vce->registers[VCE_PALETTE_ADDRESS] = (address + 1) & 0xFFFF;
        return;
    }
    case VCE_PALETTE_READ: return;
    case VCE_VDC_PALETTES:
        vdcSetPaletteOffset(gVdcPair.get(), LAYER_VDC_BACKGROUND, value & 0xFF);
        vdcSetPaletteOffset(gVdcPair.get(), LAYER_VDC_SPRITES, value >> 8);
        break;
    case VCE_BG01_PALETTES:
        kingSetPaletteOffset(gKing, 1, value & 0xFF);
        kingSetPaletteOffset(gKing, 2, value >> 8);
        break;
    case VCE_BG23_PALETTES:
        kingSetPaletteOffset(gKing, 3, value & 0xFF);
        kingSetPaletteOffset(gKing, 4, value >> 8);
        break;
    case VCE_PICTURE_PALETTE: mjpegSetPaletteOffset(gMjpegUnit, value & 0xFF); break;
    case VCE_KEY_Y:
    case VCE_KEY_U:
    case VCE_KEY_V:
        vce->registers[index] = value;
        mjpegSetYuvKey(gMjpegUnit, index - VCE_KEY_Y, value);
        return;
    default:
        if (index > VCE_LAST_REGISTER) return;
        break;
    }
    vce->registers[index] = value;
}

u32 vcePortRead16(u32 port) {
    Vce *vce = &gVce;
    switch (port & 0xFFE) {
    case 0x300: {
        u32 status = ((vce->rasterLine + 1) << 5) | vce->registerIndex;
        if (vce->rasterLine <= 259) status |= 0x8000;
        return status & 0xFFFF;
    }
    case 0x304: return vceReadRegister(vce);
    default: return 0;
    }
}

void vcePortWrite16(u32 port, u32 value) {
    Vce *vce = &gVce;
    switch (port & 0xFFE) {
    case 0x300: vce->registerIndex = value & 0x1F; break;
    case 0x304: vceWriteRegister(vce, value); break;
    default: break;
    }
}

void vcePortWrite32(u32 port, u32 value) {
    Vce *vce = &gVce;
    // A 32-bit write counts only for palette data; for another register or port it is dropped. The
    // low half goes first, so from address 0x10 it fills entries 0x10 and 0x11 and leaves the
    // address at 0x12.
    if ((port & 0xFFC) != 0x304 || vce->registerIndex != VCE_PALETTE_WRITE) return;
    vceWriteRegister(vce, value & 0xFFFF);
    vceWriteRegister(vce, value >> 16);
}

u32 vceRegionRead16(u32) { return vceReadRegister(&gVce); }

void vceRegionWrite16(u32, u32 value) { vceWriteRegister(&gVce, value); }
