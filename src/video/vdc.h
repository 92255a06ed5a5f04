// The two video display controllers (VDC A and VDC B) in one pair record.
//   vdc.cpp        ports, registers, VRAM marking, DMA, SATB and sprite list, line timing, life cycle
//   vdc_state.cpp  the "VDC_A" / "VDC_B" state chunks
//   vdc_draw.cpp   line latch, sprite patterns, preparation pass, layer renderers, redraw
//   vdc_internal.h what the VDC files call of each other
//   vdc_links.*    every call out of the VDCs: bus, interrupt lines, colour encoder
#pragma once
#include "core/memory.h"
#include "core/types.h"
#include "render/draw_list.h"
#include "video/pattern_cache.h"

class ChunkFile;
class Surface;

// Register numbers (the value written to port 0x400 / 0x500, & 0x1F).
enum VdcRegister : u32 {
    VDC_MAWR = 0,  // memory address write
    VDC_MARR = 1,  // memory address read
    VDC_VWR = 2,   // VRAM data
    VDC_CR = 5,    // control
    VDC_RCR = 6,   // raster compare
    VDC_BXR = 7,   // background X scroll
    VDC_BYR = 8,   // background Y scroll
    VDC_MWR = 9,   // memory width
    VDC_HSR = 10,  // horizontal sync
    VDC_HDR = 11,  // horizontal display
    VDC_VPR = 12,
    VDC_VDW = 13,
    VDC_VCR = 14,
    VDC_DCR = 15,    // DMA control
    VDC_SOUR = 16,   // DMA source
    VDC_DESR = 17,   // DMA destination
    VDC_LENR = 18,   // DMA length
    VDC_DVSSR = 19,  // SATB source
    VDC_READ_LATCH = 31,
};

enum : u32 {
    VDC_STATUS_RASTER = 0x04,
    VDC_STATUS_SATB_DONE = 0x08,
    VDC_STATUS_VBLANK = 0x20,
    VDC_VRAM_WORDS = 0x10000,
    VDC_GRANULES = 4096,  // one counter per 16 words
    VDC_SPRITES = 64,
    VDC_SATB_WORDS = 256,
    VDC_LINES = 256,
    VDC_NO_SPRITE_LINE = 999,
    VDC_SPRITE_HIDDEN = 0x10000,  // attribute bit: a merged partner draws this sprite
    VDC_STATE_VERSION = 256,
};

// One listed sprite.
enum VdcSpriteWord : u32 { SPRITE_X, SPRITE_Y, SPRITE_PATTERN, SPRITE_ATTRIBUTES, SPRITE_SIZE, SPRITE_BOTTOM };

struct SpriteCell {
    u32 key0, key1, key2, key3;
};

struct Vdc {
    Vdc *partner;
    u32 registerWords[32];  // registers 0 to 30, then the VRAM read latch
    u32 registerIndex;
    u32 interruptLine;  // IrqLine 12 or 14
    u32 status;
    u32 lineFlags;  // OR of this frame's lineLayers
    u32 windowWidth, windowDest, windowSource;
    u32 controlLayerMark;  // 0xC0C000 while register 5 shows a layer; no effect
    u32 savedOnlyWord;     // 0 after a reset; saved, no effect
    u32 rasterCounter;
    u8 lineLayers[VDC_LINES];  // bit 6 sprites, bit 7 background
    u32 lineScrollX[VDC_LINES];
    u32 lineScrollY[VDC_LINES];
    u32 increment;
    u32 pendingDirtyStart;
    u32 pendingSpan;  // words stepped over since pendingDirtyStart (not saved)
    u32 satbRequest;
    u32 scrollXLatch, scrollYCounter;
    u32 savedOnlyWords[2];  // 0 after a reset; saved, no effect
    u32 displayLeft;
    u32 displayStart, displayEnd;
    u32 displayWidth;
    i32 adjust5Offset, adjust5Width, adjust7Offset, adjust7Width;
    u32 sprites[VDC_SPRITES][6];
    u32 spriteOrder[VDC_SPRITES];
    u32 spriteCursor, spriteCount, nextSpriteLine, spritePriorityKinds;
    u16 satb[VDC_SATB_WORDS];
    u16 vram[VDC_VRAM_WORDS];
    u8 granules[VDC_GRANULES];
    PatternCache cache;
    // sprite pattern state
    u32 spritePaletteGeneration;
    u32 spriteAdjustSeen;
    u32 backgroundPaletteOffset, spritePaletteOffset;
    u32 spriteSubGenerations[16];
    u32 spriteCachedPalette[256];
    u32 spriteHostPalette[256];
    Surface *spriteSurface;
    u32 spriteLookups, spriteHits, spriteMisses;
    u32 spriteDecodeBuffer[256];
    SpriteCell spriteCells[1024];
};

struct VdcPair {
    VdcPair();
    ~VdcPair();
    Vdc a, b;
};

// Built in place before vdcPairInit (core entry or a test), destroyed after shut-down.
extern CoreGlobal<VdcPair> gVdcPair;

// vdc.cpp: life cycle (machine object)
int vdcPairInit(VdcPair *pair);
int vdcPairReset(VdcPair *pair, int kind);
void vdcPairShutdown(VdcPair *pair);
void vdcSetPaletteOffset(VdcPair *pair, u32 layer, u32 byte);
void vdcLineStep(VdcPair *pair, u32 line);
void vdcFrameStart(VdcPair *pair);

// vdc.cpp: a port write as a game makes it (the video benchmark programs the VDCs so)
void vdcPortWrite16(u32 port, u32 value);

// vdc_state.cpp
struct StateUnit;
extern const StateUnit kVdcAState, kVdcBState;  // the "VDC_A" and "VDC_B" chunks of gVdcPair
int vdcPairSaveState(VdcPair *pair, ChunkFile *file);
int vdcPairLoadState(VdcPair *pair, ChunkFile *file, const char *tag, u32 version, u32 flags);

// vdc_draw.cpp (colour encoder)
int vdcPairFirstUse(VdcPair *pair);
void vdcPairLineLatch(VdcPair *pair, u32 i, u32 enables, u32 merge);
void vdcPairFrameEnd(VdcPair *pair);
void vdcPairPrepare(VdcPair *pair, int x, int y, int scale, int verticalScale);
void vdcRenderBackground(VdcPair *pair, int x, int y, int scale, int first, int end, const ColourRecord *record,
                         u32 layers);
void vdcRenderSprites(VdcPair *pair, int x, int y, int scale, int first, int end, const ColourRecord *record,
                      u32 layers, u32 mask);
void vdcPairRedrawStart(VdcPair *pair);
void vdcPairReplayLine(VdcPair *pair, u32 i, u32 enables, u32 merge);
void vdcPairRedrawEnd(VdcPair *pair);
