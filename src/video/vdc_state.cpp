// The VDCs' state chunks "VDC_A" and "VDC_B", field by field in file order
// through the shared state walk.
#include <algorithm>

#include "core/chunk_file.h"
#include "core/state_walk.h"
#include "video/vdc.h"
#include "video/vdc_internal.h"
#include "video/vdc_links.h"

namespace {

// One walk fixes the chunk's layout: fields are visited in this order, so moving, adding or
// resizing one changes the file format and goes with VDC_STATE_VERSION. What the walk leaves out,
// such as pendingSpan and the cache, is set again in loadedVdc.
void walkVdc(Vdc &v, StateWalk &w) {
    w.words(v.registerWords, 32);
    w.words(&v.registerIndex);
    w.words(&v.interruptLine);
    w.words(&v.status);
    w.words(&v.lineFlags);
    w.words(&v.controlLayerMark);
    w.words(&v.savedOnlyWord);
    w.words(&v.rasterCounter);
    w.bytes(v.lineLayers, VDC_LINES);
    w.words(v.lineScrollX, VDC_LINES);
    w.words(v.lineScrollY, VDC_LINES);
    w.words(&v.increment);
    w.words(&v.pendingDirtyStart);
    w.words(&v.satbRequest);
    w.words(&v.scrollXLatch);
    w.words(&v.scrollYCounter);
    w.words(v.savedOnlyWords, 2);
    w.words(&v.displayStart);
    w.words(&v.displayEnd);
    w.words(&v.backgroundPaletteOffset);
    w.words(&v.spritePaletteOffset);
    w.words(&v.sprites[0][0], VDC_SPRITES * 6);
    w.words(v.spriteOrder, VDC_SPRITES);
    w.words(&v.spriteCursor);
    w.words(&v.spriteCount);
    w.words(&v.nextSpriteLine);
    w.words(&v.spritePriorityKinds);
    w.halves(v.vram, VDC_VRAM_WORDS);
    // The table is walked as 32-bit words of two entries each, hence half of VDC_SATB_WORDS.
    w.words(reinterpret_cast<u32 *>(v.satb), VDC_SATB_WORDS / 2);
}

// Everything that indexes VRAM, the SATB, the sprite table or the line arrays
// is brought back into range, so a damaged chunk cannot reach outside them.
int settleVdc(Vdc &v, u32) {
    for (u32 &word : v.registerWords) word &= 0xFFFF;
    v.registerIndex &= 0x1F;
    v.status &= 0xFF;
    v.lineFlags &= 0xC0;
    for (u32 k = 0; k < VDC_LINES; k++) {
        v.lineLayers[k] &= 0xC0;
        v.lineScrollX[k] &= 0x3FF;
        v.lineScrollY[k] &= 0x3FF;
    }
    // Only these four steps are kept; 0 or 33, for example, becomes 1.
    switch (v.increment) {
    case 1:
    case 32:
    case 64:
    case 128: break;
    default: v.increment = 1; break;
    }
    v.pendingDirtyStart &= 0xFFFF;
    v.satbRequest = v.satbRequest ? 1 : 0;
    v.scrollXLatch &= 0xFFFF;
    // The start is settled first because the end is compared with it: a start of 300 becomes 21,
    // and an end of 10 then lies before it and becomes 261.
    if (v.displayStart > 262) v.displayStart = 21;
    if (v.displayEnd > 262 || v.displayEnd < v.displayStart) v.displayEnd = 261;
    v.backgroundPaletteOffset &= 0x1F0;
    v.spritePaletteOffset &= 0x1F0;
    v.spriteCount = std::min<u32>(v.spriteCount, VDC_SPRITES);
    for (u32 k = 0; k < VDC_SPRITES; k++) {
        u32 *sprite = v.sprites[k];
        sprite[SPRITE_X] &= 0x3FF;
        sprite[SPRITE_Y] &= 0x3FF;
        sprite[SPRITE_PATTERN] &= 0x7FF;
        sprite[SPRITE_ATTRIBUTES] &= 0x1B9CF;
        sprite[SPRITE_SIZE] &= 7;
        // An entry outside the table falls back to its own position, which is in range by
        // construction.
        if (v.spriteOrder[k] >= VDC_SPRITES) v.spriteOrder[k] = k;
    }
    // Needs the count clamped above: with 10 sprites a cursor of 25 becomes 10, the end of the
    // list.
    v.spriteCursor = std::min(v.spriteCursor, v.spriteCount);
    if (v.nextSpriteLine > 239) v.nextSpriteLine = VDC_NO_SPRITE_LINE;
    v.spritePriorityKinds &= 3;
    // Bad values are repaired in place, so settling never refuses a chunk.
    return 1;
}

// The walk restores pendingDirtyStart but no span, so the span is emptied. The cache holds its own
// copy of the palette offset and must be told the restored one.
void loadedVdc(Vdc &v) {
    v.pendingSpan = 0;
    v.cache.setPaletteOffset(v.backgroundPaletteOffset);
}

// Only a setting of exactly 1 gives the flag. Without a settings link the default is 1, so the
// flag is then set.
u32 vdcSaveFlags() {
    VideoSettings settings;
    vdcReadSettings(&settings);
    return settings.compressState == 1 ? 0x80 : 0;
}

// The two VDCs share one walk under their own tags.
constexpr StateChunk<Vdc> vdcChunk(const char *tag) {
    // Version and minVersion are equal, so an older layout needs its own handling before
    // minVersion may be lowered.
    return {.version = VDC_STATE_VERSION,
            .walk = walkVdc,
            .settle = settleVdc,
            .loaded = loadedVdc,
            .tag = tag,
            .minVersion = VDC_STATE_VERSION,
            .saveFlags = vdcSaveFlags};
}

constexpr StateChunk<Vdc> kVdcAChunk = vdcChunk("VDC_A");
constexpr StateChunk<Vdc> kVdcBChunk = vdcChunk("VDC_B");

}  // namespace

// The lambda reads gVdcPair when it is called, so these constants can be initialised before the
// pair exists.
constinit const StateUnit kVdcAState = stateUnit<kVdcAChunk, [] { return &gVdcPair->a; }>();
constinit const StateUnit kVdcBState = stateUnit<kVdcBChunk, [] { return &gVdcPair->b; }>();

// Writes A before B; if A fails, B is not attempted and the file's status is returned.
int vdcPairSaveState(VdcPair *pair, ChunkFile *file) {
    if (stateSaveChunk(pair->a, file, kVdcAChunk) != CHUNK_OK) return file->status();
    return stateSaveChunk(pair->b, file, kVdcBChunk);
}

// Loads the one chunk named by the tag. Any tag other than B's goes to A's loader together with
// the tag itself.
int vdcPairLoadState(VdcPair *pair, ChunkFile *file, const char *tag, u32 version, u32 flags) {
    if (stateTagIs(tag, kVdcBChunk.tag)) return stateLoadChunk(pair->b, file, tag, version, flags, kVdcBChunk);
    return stateLoadChunk(pair->a, file, tag, version, flags, kVdcAChunk);
}
