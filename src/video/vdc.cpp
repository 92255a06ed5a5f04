// Video display controllers: ports, registers, VRAM marking, DMA, SATB and
// sprite list, line timing and life cycle.
#include <algorithm>
#include <cstring>

#include "machine/bus.h"
#include "video/vce.h"
#include "video/vdc.h"
#include "video/vdc_internal.h"
#include "video/vdc_links.h"
#include "video/video_settings.h"

// Runs two display controllers through one set of functions, each with its own registers and 64K
// words of VRAM. Port and region handlers pick a controller and pass the access to the register,
// data and status functions. Data-port writes go straight into VRAM, but the granule counters that
// tell the caches about them are bumped later, from the run between pendingDirtyStart and MAWR. In
// a frame, vdcFrameStart sets the display window first, then vdcLineStep rebuilds the sprite list
// and raises interrupts line by line. The pair must be constructed before vdcPairInit, which ties
// each controller to its partner's VRAM.
CoreGlobal<VdcPair> gVdcPair;

namespace {

const u32 kIncrements[4] = {1, 32, 64, 128};

void raiseLine(Vdc *vdc) {
    if (gVdcLinks.irqRaise) gVdcLinks.irqRaise(vdc->interruptLine);
}

void clearLine(Vdc *vdc) {
    if (gVdcLinks.irqClear) gVdcLinks.irqClear(vdc->interruptLine);
}

int busSlot(BusHandlerBlock **block, u32 address, int kind) {
    *block = nullptr;
    return gVdcLinks.busSlot ? gVdcLinks.busSlot(block, address, kind) : 0;
}

// MWR bits 4 and 5 choose the width and bit 6 the height, with 2 and 3 both giving 1024. For
// example, 0x50 gives 512 by 512. It reads the stored register, so MWR has to be written before
// the call.
void setCacheSize(Vdc *vdc) {
    static const u32 widths[4] = {256, 512, 1024, 1024};
    u32 mwr = vdc->registerWords[VDC_MWR];
    vdc->cache.setSize(widths[(mwr >> 4) & 3], (mwr & 0x40) ? 512 : 256);
}

void writeVram(Vdc *vdc, u32 value) {
    u32 address = vdc->registerWords[VDC_MAWR];
    vdc->vram[address & 0xFFFF] = static_cast<u16>(value);
    vdc->registerWords[VDC_MAWR] = (address + vdc->increment) & 0xFFFF;
    // The span tells a full lap of VRAM from no write at all, since MAWR is the same in both
    // cases. It stops growing once a lap is reached, so it cannot overflow.
    if (vdc->pendingSpan < VDC_VRAM_WORDS) vdc->pendingSpan += vdc->increment;
}

// Copies length + 1 words one at a time, so an overlapping copy reads words it has already
// written. A step of 0xFFFF is minus one modulo 64K. SOUR and DESR are left one step past the
// block.
void runDma(Vdc *vdc, u32 length) {
    u32 dcr = vdc->registerWords[VDC_DCR];
    u32 source = vdc->registerWords[VDC_SOUR] & 0xFFFF;
    u32 dest = vdc->registerWords[VDC_DESR] & 0xFFFF;
    u32 startDest = dest;
    u32 sourceStep = (dcr & 4) ? 0xFFFF : 1;
    u32 destStep = (dcr & 8) ? 0xFFFF : 1;
    u32 count = length + 1;
    for (u32 k = 0; k < count; k++) {
        vdc->vram[dest] = vdc->vram[source];
        source = (source + sourceStep) & 0xFFFF;
        dest = (dest + destStep) & 0xFFFF;
    }
    vdc->registerWords[VDC_SOUR] = source;
    vdc->registerWords[VDC_DESR] = dest;
    // After a descending copy dest lies one below the lowest word written. From 0x100 with four
    // words it ends at 0xFC, so the marked range is 0xFD up to but not including 0x101.
    u32 from = (dcr & 8) ? dest + 1 : startDest;
    vdcMarkVram(vdc, from, from + count);
}

}  // namespace

VdcPair::VdcPair() {
    // The cache member has already been constructed here, so only the plain fields before and
    // after it are cleared. A field added to Vdc on either side is covered, but clearing across
    // the cache would destroy its state.
    std::memset(static_cast<void *>(&a), 0, offsetof(Vdc, cache));
    std::memset(static_cast<void *>(&b), 0, offsetof(Vdc, cache));
    for (Vdc *vdc : {&a, &b}) {
        u8 *tail = reinterpret_cast<u8 *>(vdc) + offsetof(Vdc, spritePaletteGeneration);
        std::memset(tail, 0, sizeof(Vdc) - offsetof(Vdc, spritePaletteGeneration));
        for (u32 &word : vdc->spriteCachedPalette) word = 0x80000000;
        for (u32 k = 0; k < VDC_SPRITES; k++) vdc->spriteOrder[k] = k;
        vdc->nextSpriteLine = VDC_NO_SPRITE_LINE;
    }
    patternFillPlaneTable();
}

// Still works after an explicit shut-down, because the release sets the surface pointer to null.
VdcPair::~VdcPair() { vdcPairShutdown(this); }

// Life cycle ---------------------------------------------------------------

int vdcPairInit(VdcPair *pair) {
    BusHandlerBlock *pageA, *pageB, *regionA, *regionB;
    // All four slots are looked up before a handler is installed, so a failed lookup leaves the
    // bus untouched. Without a busSlot link the lookup returns 0 and initialisation fails.
    if (!busSlot(&pageA, 0x400, BUS_SLOT_IO_PAGE) || !busSlot(&pageB, 0x500, BUS_SLOT_IO_PAGE) ||
        !busSlot(&regionA, 0xB4000000, BUS_SLOT_REGION) || !busSlot(&regionB, 0xB8000000, BUS_SLOT_REGION))
        return 0;
    // Both pages share the same handlers, which tell the controllers apart by port bit 0x100. The
    // regions need a handler for each controller because they ignore the address.
    for (BusHandlerBlock *page : {pageA, pageB}) {
        page->read16 = vdcPortRead16;
        page->write16 = vdcPortWrite16;
        page->write32 = vdcPortWrite32;
    }
    regionA->read16 = vdcRegionARead16;
    regionA->write16 = vdcRegionAWrite16;
    regionB->read16 = vdcRegionBRead16;
    regionB->write16 = vdcRegionBWrite16;
    if (!vdcInit(&pair->a, 12, &pair->b)) return 0;
    return vdcInit(&pair->b, 14, &pair->a);
}

int vdcInit(Vdc *vdc, u32 line, Vdc *partner) {
    vdc->partner = partner;
    vdc->interruptLine = line;
    PatternCache &cache = vdc->cache;
    cache.setSource(vdc->vram, 0x20000, 0x1FFFF, vdc->granules, 1);
    cache.setPalette(gVdcLinks.palette ? gVdcLinks.palette() : nullptr, 512, 0);
    cache.setBaseAddress(0);
    cache.setPaletteOffset(0);
    cache.setVram(vdc->vram);
    cache.setMode(PATTERN_TILES_4BIT);
    // The partner's VRAM and granules form the second source for merged tiles. Only their
    // addresses are taken here, so it does not matter that the partner may not be initialised yet.
    cache.setSecondSource(partner->vram, partner->granules);
    cache.setVram2(partner->vram);
    if (!vdcCreateSpriteSurface(vdc)) return 0;
    VideoSettings settings;
    vdcReadSettings(&settings);
    // Both pairs of settings must be present; otherwise all four values take the defaults.
    // vdcPrepare uses the adjust7 pair at scale 3 and the adjust5 pair at other scales.
    if (settings.have5 && settings.have7) {
        vdc->adjust5Offset = settings.adjust5[0];
        vdc->adjust5Width = settings.adjust5[1];
        vdc->adjust7Offset = settings.adjust7[0];
        vdc->adjust7Width = settings.adjust7[1];
    } else {
        vdc->adjust5Offset = 4, vdc->adjust5Width = 252, vdc->adjust7Offset = 5, vdc->adjust7Width = 336;
    }
    return 1;
}

int vdcPairReset(VdcPair *pair, int kind) {
    vdcReset(&pair->a, kind);
    vdcReset(&pair->b, kind);
    return 1;
}

// Kind 0 clears registers, VRAM, SATB and the sprite list. Other kinds keep them and drop only the
// decoded tile and sprite state.
void vdcReset(Vdc *vdc, int kind) {
    if (kind == 0) {
        vdc->increment = 1;
        vdc->pendingDirtyStart = 0;
        vdc->pendingSpan = 0;
        vdc->registerIndex = 0;
        vdc->status = 0;
        vdc->scrollXLatch = vdc->scrollYCounter = 0;
        vdc->controlLayerMark = vdc->savedOnlyWord = vdc->savedOnlyWords[0] = vdc->savedOnlyWords[1] = 0;
        vdc->displayStart = 21;
        vdc->displayEnd = 261;
        vdc->displayWidth = 256;
        vdc->lineFlags = 0;
        vdc->windowWidth = 0;
        vdc->rasterCounter = 0;
        vdc->satbRequest = 0;
        vdc->spriteCursor = vdc->spriteCount = 0;
        vdc->nextSpriteLine = VDC_NO_SPRITE_LINE;
        for (u32 k = 0; k < VDC_SPRITES; k++) vdc->spriteOrder[k] = k;
        std::memset(vdc->registerWords, 0, sizeof vdc->registerWords);
        vdc->registerWords[VDC_HSR] = 0x0202;
        // The low seven bits, 0x1F, give 31 * 8 + 8 = 256 pixels in vdcFrameStart, the same as the
        // displayWidth set above.
        vdc->registerWords[VDC_HDR] = 0x041F;
        vdc->registerWords[VDC_VPR] = 0x1102;
        vdc->registerWords[VDC_VDW] = 0x00EF;
        vdc->registerWords[VDC_VCR] = 0x0002;
        std::memset(vdc->vram, 0, sizeof vdc->vram);
        std::memset(vdc->satb, 0, sizeof vdc->satb);
        std::memset(vdc->lineLayers, 0, sizeof vdc->lineLayers);
        vdc->backgroundPaletteOffset = vdc->spritePaletteOffset = 0;
    }
    std::memset(vdc->granules, 1, sizeof vdc->granules);
    vdc->cache.clearSlots(0, 1);
    vdc->cache.clearMergedTiles();
    vdc->cache.requestRefresh();
    // This and setCacheSize read fields that the kind 0 branch resets, so they must come after it.
    vdc->cache.setPaletteOffset(vdc->backgroundPaletteOffset);
    setCacheSize(vdc);
    vdcClearSpriteState(vdc);
}

void vdcSetPaletteOffset(VdcPair *pair, u32 layer, u32 byte) {
    // Turns the byte into a palette index in steps of 16, from 0 to 0x1F0: 0x88 becomes 0x110. The
    // background offset goes to the cache at once, while the sprite offset waits for
    // vdcRefreshSpritePalette.
    u32 v = (byte * 2) & 0x1F0;
    if (layer == LAYER_VDC_BACKGROUND) {
        for (Vdc *vdc : {&pair->a, &pair->b}) {
            vdc->backgroundPaletteOffset = v;
            vdc->cache.setPaletteOffset(v);
        }
    } else if (layer == LAYER_VDC_SPRITES) {
        pair->a.spritePaletteOffset = v;
        pair->b.spritePaletteOffset = v;
    }
}

void vdcFrameStart(VdcPair *pair) {
    for (Vdc *vdc : {&pair->a, &pair->b}) {
        vdc->lineFlags = 0;
        vdc->scrollXLatch = vdc->registerWords[VDC_BXR];
        vdc->scrollYCounter = vdc->registerWords[VDC_BYR];
        // No sprite is due until vdcLineStep has called vdcBuildSpriteList, which sets the first
        // line again.
        vdc->nextSpriteLine = VDC_NO_SPRITE_LINE;
        vdc->spritePriorityKinds = 0;
        vdc->spriteCursor = 0;
        vdc->displayStart = 21;
        vdc->displayEnd = 261;
        // HSR bits 8 to 14 count units of eight pixels: 0x0202 gives 16 + 8 = 24. The width below
        // is capped at 352 however large HDR is.
        vdc->displayLeft = ((vdc->registerWords[VDC_HSR] & 0x7F00) >> 5) + 8;
        vdc->displayWidth = std::min<u32>((vdc->registerWords[VDC_HDR] & 0x7F) * 8 + 8, 352);
    }
}

void vdcLineStep(VdcPair *pair, u32 line) {
    for (Vdc *vdc : {&pair->a, &pair->b}) {
        u32 satbLine = vdc->displayEnd + 4;
        if (satbLine >= 263) satbLine = vdc->displayEnd - 259;
        if (line == satbLine) vdcBuildSpriteList(vdc);
        if (line == vdc->displayStart) vdc->rasterCounter = 64;
        else vdc->rasterCounter++;
        u32 cr = vdc->registerWords[VDC_CR];
        if ((cr & 4) && (vdc->registerWords[VDC_RCR] & 0x3FF) == vdc->rasterCounter) {
            vdc->status |= VDC_STATUS_RASTER;
            raiseLine(vdc);
        }
        if (line == vdc->displayEnd && (cr & 8)) {
            vdc->status |= VDC_STATUS_VBLANK;
            raiseLine(vdc);
        }
    }
}

// VRAM marking -------------------------------------------------------------

void vdcMarkVram(Vdc *vdc, u32 start, u32 end) {
    // A range of the whole VRAM (a 64K-word DMA) would end on the granule
    // after its first and mark only one: mark them all.
    if (static_cast<u64>(end) >= static_cast<u64>(start) + VDC_VRAM_WORDS) {
        for (u8 &counter : vdc->granules) counter++;
        return;
    }
    // The end is exclusive and rounded up to a granule: words 0x1F to 0x20 (end 0x21) mark
    // granules 1 and 2. The index wraps, so a range may run over the top of VRAM. Start and end
    // must differ, because an empty range on a granule boundary would go all the way round.
    u32 g = (start >> 4) & 0xFFF;
    u32 last = ((end + 15) >> 4) & 0xFFF;
    do {
        vdc->granules[g]++;
        g = (g + 1) & 0xFFF;
    } while (g != last);
}

// Must run before anything compares granule counters, or writes since the last call stay unseen.
// With an increment above 1 the words stepped over are marked too, which costs only extra
// decoding.
void vdcMarkPending(Vdc *vdc) {
    u32 mawr = vdc->registerWords[VDC_MAWR];
    // A run of writes that went all the way round VRAM ends where it began.
    if (vdc->pendingSpan >= VDC_VRAM_WORDS) {
        for (u8 &counter : vdc->granules) counter++;
    } else if (vdc->pendingDirtyStart != mawr) {
        vdcMarkVram(vdc, vdc->pendingDirtyStart, mawr);
    }
    vdc->pendingDirtyStart = mawr;
    vdc->pendingSpan = 0;
}

// Registers and ports ------------------------------------------------------

void vdcWriteRegister(Vdc *vdc, u32 value) {
    value &= 0xFFFF;
    u32 index = vdc->registerIndex;
    switch (index) {
    case VDC_MAWR:
        // The old MAWR is the end of the pending run, so the run is marked before the register is
        // overwritten.
        if (vdc->pendingDirtyStart != vdc->registerWords[VDC_MAWR] || vdc->pendingSpan) vdcMarkPending(vdc);
        vdc->pendingDirtyStart = value;
        vdc->pendingSpan = 0;
        vdc->registerWords[VDC_MAWR] = value;
        break;
    case VDC_MARR:
        // Setting the read address fetches the first word ahead and steps on. With MARR 0x100 and
        // increment 1 the next read returns word 0x100, while MARR already holds 0x101.
        vdc->registerWords[VDC_READ_LATCH] = vdc->vram[value];
        vdc->registerWords[VDC_MARR] = (value + vdc->increment) & 0xFFFF;
        break;
    case VDC_VWR: writeVram(vdc, value); break;
    case VDC_CR:
        vdc->increment = kIncrements[(value >> 11) & 3];
        if (value & 0xC0) vdc->controlLayerMark |= 0xC0C000;
        else vdc->controlLayerMark &= 0xFF;
        vdc->registerWords[VDC_CR] = value;
        break;
    case VDC_BYR:
        vdc->registerWords[VDC_BYR] = value;
        // The counter is reloaded at once, even in mid-frame. vdcLatchLine counts before it
        // stores, so after the first displayed line the next latched line shows value + 1.
        vdc->scrollYCounter = value;
        break;
    case VDC_MWR:
        vdc->registerWords[VDC_MWR] = value;
        setCacheSize(vdc);
        break;
    // Writing the length starts the copy, so source, destination and DCR must be set beforehand.
    case VDC_LENR: runDma(vdc, value); break;
    case VDC_DVSSR:
        vdc->registerWords[VDC_DVSSR] = value;
        // Nothing is copied yet; vdcBuildSpriteList fetches the table on its own line and clears
        // the request.
        vdc->satbRequest = 1;
        break;
    case VDC_RCR:
    case VDC_BXR:
    case VDC_HSR:
    case VDC_HDR:
    case VDC_VPR:
    case VDC_VDW:
    case VDC_VCR:
    case VDC_DCR:
    case VDC_SOUR:
    case VDC_DESR: vdc->registerWords[index] = value; break;
    // Index 31 lands here as well, so a port write cannot change the read latch.
    default: break;
    }
}

// The low half goes to the lower step of MAWR and the high half to the next. Both are dropped
// unless VWR is selected.
void vdcWriteData32(Vdc *vdc, u32 value) {
    if (vdc->registerIndex != VDC_VWR) return;
    writeVram(vdc, value & 0xFFFF);
    writeVram(vdc, value >> 16);
}

u32 vdcReadStatus(Vdc *vdc) {
    u32 status = vdc->status;
    // Reading acknowledges: the returned value is taken first, then all bits but 6 and 7 are
    // cleared and the interrupt line is lowered.
    vdc->status &= 0xC0;
    clearLine(vdc);
    return status;
}

u32 vdcReadData(Vdc *vdc) {
    u32 latch = vdc->registerWords[VDC_READ_LATCH];
    // The latch is returned whichever register is selected, but the next word is fetched and MARR
    // moved only while VWR is.
    if (vdc->registerIndex == VDC_VWR) {
        u32 marr = vdc->registerWords[VDC_MARR];
        vdc->registerWords[VDC_READ_LATCH] = vdc->vram[marr & 0xFFFF];
        vdc->registerWords[VDC_MARR] = (marr + vdc->increment) & 0xFFFF;
    }
    return latch;
}

namespace {
Vdc *vdcOfPort(u32 port) { return (port & 0x100) ? &gVdcPair->b : &gVdcPair->a; }
}  // namespace

u32 vdcPortRead16(u32 port) {
    Vdc *vdc = vdcOfPort(port);
    switch (port & 0xFE) {
    case 0x00: return vdcReadStatus(vdc);
    case 0x04: return vdcReadData(vdc);
    default: return 0;
    }
}

void vdcPortWrite16(u32 port, u32 value) {
    Vdc *vdc = vdcOfPort(port);
    switch (port & 0xFE) {
    // The mask keeps the index inside the 32 register words.
    case 0x00: vdc->registerIndex = value & 0x1F; break;
    case 0x04: vdcWriteRegister(vdc, value); break;
    default: break;
    }
}

void vdcPortWrite32(u32 port, u32 value) {
    if ((port & 0xFC) == 0x04) vdcWriteData32(vdcOfPort(port), value);
}

u32 vdcRegionARead16(u32) { return vdcReadData(&gVdcPair->a); }
void vdcRegionAWrite16(u32, u32 value) { vdcWriteRegister(&gVdcPair->a, value); }
u32 vdcRegionBRead16(u32) { return vdcReadData(&gVdcPair->b); }
void vdcRegionBWrite16(u32, u32 value) { vdcWriteRegister(&gVdcPair->b, value); }

// SATB and sprite list -----------------------------------------------------

void vdcSortSprites(Vdc *vdc) {
    // At most 64 entries: an insertion sort needs no buffer.
    u32 *order = vdc->spriteOrder;
    // Only the order array is sorted, by the line at which each sprite is finished. The sprites
    // stay in SATB order, which the drawing depends on, and equal lines keep that order too.
    for (u32 k = 1; k < vdc->spriteCount; k++) {
        u32 entry = order[k];
        u32 bottom = vdc->sprites[entry][SPRITE_BOTTOM];
        u32 j = k;
        while (j > 0 && vdc->sprites[order[j - 1]][SPRITE_BOTTOM] > bottom) {
            order[j] = order[j - 1];
            j--;
        }
        order[j] = entry;
    }
}

namespace {
void restartSpriteCursor(Vdc *vdc) {
    vdc->spriteCursor = 0;
    // The line is capped at 239, the last one latched with the usual display window, so a sprite
    // reaching below the picture is still decoded.
    vdc->nextSpriteLine = vdc->spriteCount ? std::min<u32>(vdc->sprites[vdc->spriteOrder[0]][SPRITE_BOTTOM], 239)
                                           : VDC_NO_SPRITE_LINE;
}
}  // namespace

void vdcRestartSprites(Vdc *vdc) { restartSpriteCursor(vdc); }

void vdcBuildSpriteList(Vdc *vdc) {
    if (!vdc->satbRequest && !(vdc->registerWords[VDC_DCR] & 0x10)) {
        // Without a new table the list is reused. The hidden flags are dropped because merging
        // sets them afresh when the sprites are decoded.
        for (u32 k = 0; k < vdc->spriteCount; k++) vdc->sprites[k][SPRITE_ATTRIBUTES] &= ~VDC_SPRITE_HIDDEN;
        restartSpriteCursor(vdc);
        return;
    }
    vdc->satbRequest = 0;
    u32 base = vdc->registerWords[VDC_DVSSR] & 0xFF00;
    for (u32 k = 0; k < VDC_SATB_WORDS; k++) vdc->satb[k] = vdc->vram[(base + k) & 0xFFFF];
    if (vdc->registerWords[VDC_DCR] & 1) {
        vdc->status |= VDC_STATUS_SATB_DONE;
        raiseLine(vdc);
    }
    static const u32 heights[4] = {16, 32, 64, 64};
    // Indexed by size, the height code plus 4 for a 32-pixel width. Clearing these bits aligns a
    // large sprite to its block of cells: size 5 turns pattern 0x12F into 0x129.
    static const u32 patternMasks[8] = {0x0, 0x4, 0xC, 0xC, 0x2, 0x6, 0xE, 0xE};
    vdc->spriteCount = 0;
    vdc->spritePriorityKinds = 0;
    i32 displayStart = static_cast<i32>(vdc->displayStart);
    i32 displayEnd = static_cast<i32>(vdc->displayEnd);
    i32 displayWidth = static_cast<i32>(vdc->displayWidth);
    for (u32 e = 0; e < VDC_SPRITES; e++) {
        const u16 *w = &vdc->satb[e * 4];
        i32 y = w[0] & 0x3FF;
        i32 x = w[1] & 0x3FF;
        u32 a = w[3] & 0xB98F;
        u32 cgy = (a >> 12) & 3;
        u32 cgx = (a >> 8) & 1;
        i32 height = static_cast<i32>(heights[cgy]);
        i32 width = cgx ? 32 : 16;
        // SATB coordinates are offset by 64 lines and 32 pixels, so y = 64 is the first displayed
        // line. Sprites wholly outside are left out, and bottom is above 20 for those kept, so
        // SPRITE_BOTTOM cannot go below zero.
        i32 top = displayStart + y - 64;
        i32 bottom = top + height;
        if (bottom < displayStart || top >= displayEnd || x - 32 + width < 0 || x - 32 >= displayWidth ||
            bottom <= 20 || top > 260)
            continue;
        u32 size = cgy + 4 * cgx;
        u32 *sprite = vdc->sprites[vdc->spriteCount];
        sprite[SPRITE_X] = static_cast<u32>(x);
        sprite[SPRITE_Y] = static_cast<u32>(y);
        sprite[SPRITE_PATTERN] = (w[2] & 0x7FFu) & ~patternMasks[size];
        // Exactly one of bits 6 and 7 is set afterwards, so spritePriorityKinds gathers 1 for back
        // and 2 for front sprites.
        sprite[SPRITE_ATTRIBUTES] = a | ((a & 0x80) ? 0 : 0x40);
        sprite[SPRITE_SIZE] = size;
        // Stored as a latch line, one past the last row: y = 64 and height 16 with the display at
        // 21 give bottom 37 and a stored 16.
        sprite[SPRITE_BOTTOM] = static_cast<u32>(bottom - 21);
        vdc->spriteOrder[vdc->spriteCount] = vdc->spriteCount;
        vdc->spritePriorityKinds |= (sprite[SPRITE_ATTRIBUTES] >> 6) & 3;
        vdc->spriteCount++;
    }
    vdcSortSprites(vdc);
    restartSpriteCursor(vdc);
}

void vdcPairShutdown(VdcPair *pair) {
    for (Vdc *vdc : {&pair->a, &pair->b}) vdcReleaseSpriteSurface(vdc);
}
