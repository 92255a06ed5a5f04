// The VDCs' state chunks "VDC_A" and "VDC_B", written field by field in file order.
#include <algorithm>
#include <cstring>

#include "core/chunk_file.h"
#include "video/vdc.h"
#include "video/video_settings.h"

namespace {

// The saved part of one VDC, read into a scratch record first.
struct VdcSaved {
    u32 registerWords[32];
    u32 registerIndex, interruptLine, status, lineFlags;
    u32 reserved0, reserved1, rasterCounter;
    u8 lineLayers[VDC_LINES];
    u32 lineScrollX[VDC_LINES], lineScrollY[VDC_LINES];
    u32 increment, pendingDirtyStart, satbRequest, scrollXLatch, scrollYCounter, reserved2, reserved3;
    u32 displayStart, displayEnd;
    u32 backgroundPaletteOffset, spritePaletteOffset;
    u32 sprites[VDC_SPRITES][6];
    u32 spriteOrder[VDC_SPRITES];
    u32 spriteCursor, spriteCount, nextSpriteLine, spritePriorityKinds;
    u16 vram[VDC_VRAM_WORDS];
    u16 satb[VDC_SATB_WORDS];
};

VdcSaved gScratch;

void saveOne(Vdc *vdc, ChunkFile *file, const char *tag, u32 flags) {
    file->writeHeader(tag, VDC_STATE_VERSION, flags);
    file->writeWords(vdc->registerWords, 32);
    file->writeWords(&vdc->registerIndex, 1);
    file->writeWords(&vdc->interruptLine, 1);
    file->writeWords(&vdc->status, 1);
    file->writeWords(&vdc->lineFlags, 1);
    file->writeWords(&vdc->reserved0, 1);
    file->writeWords(&vdc->reserved1, 1);
    file->writeWords(&vdc->rasterCounter, 1);
    file->writeBytes(vdc->lineLayers, VDC_LINES, 0);
    file->writeWords(vdc->lineScrollX, VDC_LINES);
    file->writeWords(vdc->lineScrollY, VDC_LINES);
    const u32 group[7] = {vdc->increment,     vdc->pendingDirtyStart, vdc->satbRequest, vdc->scrollXLatch,
                          vdc->scrollYCounter, vdc->reserved2,         vdc->reserved3};
    file->writeWords(group, 7);
    file->writeWords(&vdc->displayStart, 1);
    file->writeWords(&vdc->displayEnd, 1);
    file->writeWords(&vdc->backgroundPaletteOffset, 1);
    file->writeWords(&vdc->spritePaletteOffset, 1);
    file->writeWords(vdc->sprites, VDC_SPRITES * 6);
    file->writeWords(vdc->spriteOrder, VDC_SPRITES);
    const u32 cursor[4] = {vdc->spriteCursor, vdc->spriteCount, vdc->nextSpriteLine, vdc->spritePriorityKinds};
    file->writeWords(cursor, 4);
    file->writeHalves(vdc->vram, VDC_VRAM_WORDS, flags);
    file->writeWords(vdc->satb, VDC_SATB_WORDS / 2);
    file->endChunk();
}

int loadOne(Vdc *vdc, ChunkFile *file, u32 flags) {
    VdcSaved &s = gScratch;
    file->readWords(s.registerWords, 32, 0);
    file->readWords(&s.registerIndex, 1, 0);
    file->readWords(&s.interruptLine, 1, 0);
    file->readWords(&s.status, 1, 0);
    file->readWords(&s.lineFlags, 1, 0);
    file->readWords(&s.reserved0, 1, 0);
    file->readWords(&s.reserved1, 1, 0);
    file->readWords(&s.rasterCounter, 1, 0);
    file->readBytes(s.lineLayers, VDC_LINES, 0);
    file->readWords(s.lineScrollX, VDC_LINES, 0);
    file->readWords(s.lineScrollY, VDC_LINES, 0);
    file->readWords(&s.increment, 7, 0);
    file->readWords(&s.displayStart, 2, 0);
    file->readWords(&s.backgroundPaletteOffset, 2, 0);
    file->readWords(s.sprites, VDC_SPRITES * 6, 0);
    file->readWords(s.spriteOrder, VDC_SPRITES, 0);
    file->readWords(&s.spriteCursor, 4, 0);
    file->readHalves(s.vram, VDC_VRAM_WORDS, flags);
    file->readWords(s.satb, VDC_SATB_WORDS / 2, 0);
    file->endChunk();
    int status = file->status();
    if (status != 1) return status;

    // Everything that indexes VRAM, the SATB, the sprite table or the line
    // arrays is brought back into range, so a damaged chunk cannot reach
    // outside them.
    std::memcpy(vdc->registerWords, s.registerWords, sizeof s.registerWords);
    for (u32 &word : vdc->registerWords) word &= 0xFFFF;
    vdc->registerIndex = s.registerIndex & 0x1F;
    vdc->status = s.status & 0xFF;
    vdc->lineFlags = s.lineFlags & 0xC0;
    vdc->reserved0 = s.reserved0;
    vdc->reserved1 = s.reserved1;
    vdc->rasterCounter = s.rasterCounter;
    std::memcpy(vdc->lineLayers, s.lineLayers, sizeof s.lineLayers);
    for (u32 k = 0; k < VDC_LINES; k++) {
        vdc->lineLayers[k] &= 0xC0;
        vdc->lineScrollX[k] = s.lineScrollX[k] & 0x3FF;
        vdc->lineScrollY[k] = s.lineScrollY[k] & 0x3FF;
    }
    switch (s.increment) {
    case 1: case 32: case 64: case 128: vdc->increment = s.increment; break;
    default: vdc->increment = 1; break;
    }
    vdc->pendingDirtyStart = s.pendingDirtyStart & 0xFFFF;
    vdc->pendingSpan = 0;
    vdc->satbRequest = s.satbRequest ? 1 : 0;
    vdc->scrollXLatch = s.scrollXLatch & 0xFFFF;
    vdc->scrollYCounter = s.scrollYCounter;
    vdc->reserved2 = s.reserved2;
    vdc->reserved3 = s.reserved3;
    vdc->displayStart = s.displayStart <= 262 ? s.displayStart : 21;
    vdc->displayEnd = (s.displayEnd <= 262 && s.displayEnd >= vdc->displayStart) ? s.displayEnd : 261;
    vdc->backgroundPaletteOffset = s.backgroundPaletteOffset & 0x1F0;
    vdc->spritePaletteOffset = s.spritePaletteOffset & 0x1F0;
    vdc->spriteCount = std::min<u32>(s.spriteCount, VDC_SPRITES);
    for (u32 k = 0; k < VDC_SPRITES; k++) {
        u32 *sprite = vdc->sprites[k];
        std::memcpy(sprite, s.sprites[k], sizeof s.sprites[k]);
        sprite[SPRITE_X] &= 0x3FF;
        sprite[SPRITE_Y] &= 0x3FF;
        sprite[SPRITE_PATTERN] &= 0x7FF;
        sprite[SPRITE_ATTRIBUTES] &= 0x1B9CF;
        sprite[SPRITE_SIZE] &= 7;
        vdc->spriteOrder[k] = s.spriteOrder[k] < VDC_SPRITES ? s.spriteOrder[k] : k;
    }
    vdc->spriteCursor = std::min(s.spriteCursor, vdc->spriteCount);
    vdc->nextSpriteLine = s.nextSpriteLine <= 239 ? s.nextSpriteLine : VDC_NO_SPRITE_LINE;
    vdc->spritePriorityKinds = s.spritePriorityKinds & 3;
    std::memcpy(vdc->vram, s.vram, sizeof s.vram);
    std::memcpy(vdc->satb, s.satb, sizeof s.satb);
    vdc->cache.setPaletteOffset(vdc->backgroundPaletteOffset);
    return status;
}

} // namespace

int vdcPairSaveState(VdcPair *pair, ChunkFile *file) {
    VideoSettings settings;
    videoReadSettings(&settings);
    u32 flags = settings.compressState == 1 ? 0x80 : 0;
    saveOne(&pair->a, file, "VDC_A", flags);
    if (file->status() != 1) return file->status();
    saveOne(&pair->b, file, "VDC_B", flags);
    return file->status();
}

int vdcPairLoadState(VdcPair *pair, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    if (!tag) return 0;
    Vdc *vdc;
    if (std::strcmp(tag, "VDC_A") == 0) vdc = &pair->a;
    else if (std::strcmp(tag, "VDC_B") == 0) vdc = &pair->b;
    else return 0;
    if (version < VDC_STATE_VERSION) return file->status();
    return loadOne(vdc, file, flags);
}
