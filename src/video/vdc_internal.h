// The VDCs' internals: what the VDC files call of each other (and their
// tests); other units call what vdc.h exports.
#pragma once
#include "video/vdc.h"

// vdc.cpp: life cycle (machine object)
int vdcInit(Vdc *vdc, u32 line, Vdc *partner);
void vdcReset(Vdc *vdc, int kind);

// vdc.cpp: the games' view (pages 0x400 / 0x500, regions 0xB4000000 / 0xB8000000)
u32 vdcPortRead16(u32 port);
void vdcPortWrite32(u32 port, u32 value);
u32 vdcRegionARead16(u32 address);
void vdcRegionAWrite16(u32 address, u32 value);
u32 vdcRegionBRead16(u32 address);
void vdcRegionBWrite16(u32 address, u32 value);
u32 vdcReadStatus(Vdc *vdc);
u32 vdcReadData(Vdc *vdc);
void vdcWriteRegister(Vdc *vdc, u32 value);
void vdcWriteData32(Vdc *vdc, u32 value);

// vdc.cpp: VRAM marking and the sprite list
void vdcMarkVram(Vdc *vdc, u32 start, u32 end);
void vdcMarkPending(Vdc *vdc);
void vdcBuildSpriteList(Vdc *vdc);
void vdcSortSprites(Vdc *vdc);
void vdcRestartSprites(Vdc *vdc);  // cursor 0, next decode line from the list

// vdc_draw.cpp (colour encoder)
void vdcLatchLine(Vdc *vdc, u32 i, u32 enables, u32 flags);
void vdcPrepare(Vdc *vdc, int x, int y, int scale, u32 spriteBit, u32 frontValue, u32 backgroundBit);
void vdcDrawBackground(Vdc *vdc, int x, int y, int scale, int first, int end, const ColourRecord *record);
void vdcDrawSprites(Vdc *vdc, int x, int y, int scale, int first, int end, const ColourRecord *record, u32 mask);
void vdcRefreshSpritePalette(Vdc *vdc);
void vdcDecodeSprite(Vdc *vdc, u32 s, Vdc *partner);
int vdcCreateSpriteSurface(Vdc *vdc);
void vdcReleaseSpriteSurface(Vdc *vdc);
void vdcClearSpriteState(Vdc *vdc);
