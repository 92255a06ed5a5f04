// Video display controllers: line latch, sprite patterns, the preparation
// pass that writes the per-pixel marks, the layer renderers and the redraw.
#include <algorithm>
#include <cstring>

#include "render/surface.h"
#include "video/vdc.h"
#include "video/vdc_internal.h"
#include "video/vdc_links.h"

namespace {

// Turns each controller's latched lines and sprite list into quads on the shared draw list. During
// the frame, vdcPairLineLatch records layers and scroll for each line, marks the tiles they need
// and decodes sprites as they finish; vdcPairFrameEnd flushes the tiles. Drawing then starts with
// vdcPairPrepare, which fixes the visible window and writes per-pixel marks without colour, and
// the two render functions draw colour where those marks match. A redraw replays the recorded
// lines through the same tile and sprite steps, without reading the scroll registers again.
constexpr u32 kCellCount[8] = {1, 2, 4, 4, 2, 4, 8, 8};
// These tables share the sprite size as index, with 4 and above meaning 32 pixels wide. Cells lie
// in pairs, left then right, so a 16-pixel sprite steps by 2 to stay in one column and a wide one
// by 1. The partner mask aligns the first cell to the block.
constexpr u32 kCellStep[8] = {0, 2, 2, 2, 1, 1, 1, 1};
constexpr u32 kPartnerMask[8] = {1023, 1021, 1017, 1017, 1022, 1020, 1016, 1016};
constexpr u32 kPixelShift[8] = {0, 8, 16, 24, 4, 12, 20, 28};
constexpr u32 kSpriteHeights[4] = {16, 32, 64, 64};
constexpr ColourRecord kOpaque = {0xFFFFFFFF, 0};

// Lays 1024 cells of 16 by 16 out over the 512 by 512 surface, with eight consecutive cells
// forming a block 32 wide and 64 high. A large sprite is therefore one rectangle. Cell 139 lies at
// u = 16 + 32 = 48 and v = 64 + 16 = 80.
inline i32 cellU(u32 p) { return static_cast<i32>((p & 1) * 16 + ((p >> 3) & 15) * 32); }
inline i32 cellV(u32 p) { return static_cast<i32>(((p >> 7) & 7) * 64 + ((p >> 1) & 3) * 16); }

inline u32 granuleWord(const Vdc *vdc, u32 p) {
    // A cell is 64 words, so four granules. Packing their counters into one word lets a single
    // comparison notice a marked write to any part of the cell.
    const u8 *g = &vdc->granules[(p & 0x3FF) * 4];
    return g[0] | g[1] << 8 | g[2] << 16 | static_cast<u32>(g[3]) << 24;
}

// Eight 4-bit pixels of one sprite row half: high bytes (half 0) or low bytes (half 1).
inline u32 spriteRowPixels(const Vdc *vdc, u32 p, u32 row, u32 half) {
    // The cell holds four planes of 16 words, one word per row, and plane n supplies bit n of each
    // pixel.
    const u16 *cell = &vdc->vram[(p & 0x3FF) * 64];
    u32 shift = half ? 0 : 8;
    return gPlaneExpandTable[(cell[row] >> shift) & 0xFF] | gPlaneExpandTable[(cell[16 + row] >> shift) & 0xFF] << 1 |
           gPlaneExpandTable[(cell[32 + row] >> shift) & 0xFF] << 2 |
           gPlaneExpandTable[(cell[48 + row] >> shift) & 0xFF] << 3;
}

void uploadCell(Vdc *vdc, u32 p) {
    if (vdc->spriteSurface) vdc->spriteSurface->writePixels(cellU(p), cellV(p), 16, 16, vdc->spriteDecodeBuffer);
}

void decodeCell(Vdc *vdc, u32 p, u32 subPalette) {
    SpriteCell &cell = vdc->spriteCells[p & 0x3FF];
    // The key holds everything the decoded pixels depend on. There is one slot per cell, so using
    // the cell with another sub-palette decodes it again over the old pixels.
    SpriteCell key = {p, granuleWord(vdc, p), subPalette, vdc->spriteSubGenerations[subPalette]};
    vdc->spriteLookups++;
    if (cell.key0 == key.key0 && cell.key1 == key.key1 && cell.key2 == key.key2 && cell.key3 == key.key3) {
        vdc->spriteHits++;
        return;
    }
    vdc->spriteMisses++;
    const u32 *palette = &vdc->spriteHostPalette[subPalette * 16];
    u32 *out = vdc->spriteDecodeBuffer;
    for (u32 row = 0; row < 16; row++) {
        for (u32 half = 0; half < 2; half++) {
            u32 pixels = spriteRowPixels(vdc, p, row, half);
            for (u32 i = 0; i < 8; i++) *out++ = palette[(pixels >> kPixelShift[i]) & 15];
        }
    }
    cell = key;
    uploadCell(vdc, p);
}

// Joins two 4-bit sprites into one 256-colour cell: own pixel 5 and partner pixel 10 pick entry
// 0xA5. Both cells' counters are in the key, and the generation of the whole palette replaces that
// of one sub-palette. The result takes the place of this controller's own cell.
void decodeMergedCell(Vdc *vdc, u32 p, const Vdc *partner, u32 q) {
    SpriteCell &cell = vdc->spriteCells[p & 0x3FF];
    SpriteCell key = {(q << 16) + p, granuleWord(vdc, p), granuleWord(partner, q), vdc->spritePaletteGeneration};
    vdc->spriteLookups++;
    if (cell.key0 == key.key0 && cell.key1 == key.key1 && cell.key2 == key.key2 && cell.key3 == key.key3) {
        vdc->spriteHits++;
        return;
    }
    vdc->spriteMisses++;
    u32 *out = vdc->spriteDecodeBuffer;
    for (u32 row = 0; row < 16; row++) {
        for (u32 half = 0; half < 2; half++) {
            u32 own = spriteRowPixels(vdc, p, row, half);
            u32 high = spriteRowPixels(partner, q, row, half);
            for (u32 i = 0; i < 8; i++)
                *out++ = vdc->spriteHostPalette[((high >> kPixelShift[i]) & 15) << 4 | ((own >> kPixelShift[i]) & 15)];
        }
    }
    cell = key;
    uploadCell(vdc, p);
}

void nextSpriteLine(Vdc *vdc) {
    vdc->spriteCursor++;
    vdc->nextSpriteLine = vdc->spriteCursor < vdc->spriteCount
                              ? std::min<u32>(vdc->sprites[vdc->spriteOrder[vdc->spriteCursor]][SPRITE_BOTTOM], 239)
                              : VDC_NO_SPRITE_LINE;
}

// The sprite step of the line latch: decode the sprites whose last line has passed.
void spriteStep(Vdc *vdc, u32 i, u32 flags, int markVram) {
    // Several sprites can end on the same line, hence the loop. NO_SPRITE_LINE lies above every
    // latch line and so stops it.
    while (vdc->nextSpriteLine <= i && vdc->spriteCursor < vdc->spriteCount) {
        // The palette is converted once per pass through the list, just before its first sprite.
        if (vdc->spriteCursor == 0) vdcRefreshSpritePalette(vdc);
        // Sprites are skipped while no line so far has shown the sprite layer, but the cursor
        // still moves on.
        if (vdc->lineFlags & 0x40) {
            // Pending writes have to reach the granule counters before the cell keys are built, or
            // an old picture would be taken as current.
            if (markVram) vdcMarkPending(vdc);
            vdcDecodeSprite(vdc, vdc->spriteOrder[vdc->spriteCursor], (flags & 2) ? vdc->partner : nullptr);
        }
        nextSpriteLine(vdc);
    }
    if (vdc->spriteCursor >= vdc->spriteCount) vdc->nextSpriteLine = VDC_NO_SPRITE_LINE;
}

// Merge bit 0 joins the backgrounds on A, so B keeps only its sprite enable. Merge bit 1 joins the
// sprites on B, with A as partner. Enables 3 and merge 3 give A enables 3 with flag 1, and B
// enables 2 with flag 2.
void latchTable(u32 enables, u32 merge, u32 *enablesA, u32 *flagsA, u32 *enablesB, u32 *flagsB) {
    *enablesA = enables;
    *flagsA = (merge & 1) ? 1 : 0;
    *enablesB = (merge & 1) ? (enables & 2) : enables;
    *flagsB = (merge & 2) ? 2 : 0;
}

struct SpriteGeometry {
    i32 width, height, top;
    i32 u0, v0;
    u32 xFlip, yFlip;
};

SpriteGeometry spriteGeometry(const Vdc *vdc, const u32 *sprite) {
    SpriteGeometry g;
    u32 size = sprite[SPRITE_SIZE];
    g.width = (size >= 4) ? 32 : 16;
    g.height = static_cast<i32>(kSpriteHeights[size & 3]);
    // The 93 is 64 for the SATB offset, 21 for the first raster line and 8 for the latched lines
    // above the picture. With the display at 21, y = 64 gives -8, eight lines above the visible
    // part.
    g.top = static_cast<i32>(sprite[SPRITE_Y]) + static_cast<i32>(vdc->displayStart) - 93;
    u32 p = (sprite[SPRITE_PATTERN] & 0x7FE) >> 1;
    g.u0 = cellU(p);
    g.v0 = cellV(p);
    g.xFlip = sprite[SPRITE_ATTRIBUTES] & 0x800;
    g.yFlip = sprite[SPRITE_ATTRIBUTES] & 0x8000;
    return g;
}

// Texture rectangle of the sprite's rows j0 .. j1 - 1.
void spriteTexels(const SpriteGeometry &g, i32 j0, i32 j1, i32 *uv) {
    uv[0] = g.xFlip ? g.u0 + g.width : g.u0;
    uv[2] = g.xFlip ? g.u0 : g.u0 + g.width;
    if (g.yFlip) {
        uv[1] = g.v0 + g.height - j0;
        uv[3] = g.v0 + g.height - j1;
    } else {
        uv[1] = g.v0 + j0;
        uv[3] = g.v0 + j1;
    }
}

i32 spriteScreenX(const Vdc *vdc, const u32 *sprite, int x, int scale) {
    // Moves the sprite with the display window, after removing the 32-pixel SATB offset. With dest
    // 0 and source 4, a sprite at X = 32 starts four source pixels left of x.
    return x + (static_cast<i32>(vdc->windowDest) - static_cast<i32>(vdc->windowSource) +
                static_cast<i32>(sprite[SPRITE_X]) - 32) *
                   scale;
}

void drawSpriteMask(Vdc *vdc, const u32 *sprite, int x, int y, int scale) {
    SpriteGeometry g = spriteGeometry(vdc, sprite);
    i32 sx = spriteScreenX(vdc, sprite, x, scale);
    i32 runStart = -1;
    // Draws one quad for each unbroken run of rows on which the sprite layer was latched. The loop
    // goes one row past the end so that a run reaching the last row is closed too.
    for (i32 j = 0; j <= g.height; j++) {
        i32 line = g.top + j;
        bool counts = j < g.height && line >= 0 && line < 224 && (vdc->lineLayers[line + 8] & 0x40);
        if (counts) {
            if (runStart < 0) runStart = j;
            continue;
        }
        if (runStart >= 0) {
            i32 uv[4];
            spriteTexels(g, runStart, j, uv);
            vdc->spriteSurface->drawQuad(sx, y + g.top + runStart, g.width * scale, j - runStart, uv);
            runStart = -1;
        }
    }
}

}  // namespace

// Sprite surface and state ------------------------------------------------

int vdcCreateSpriteSurface(Vdc *vdc) {
    if (!vdc->spriteSurface) vdc->spriteSurface = new Surface();
    if (!vdc->spriteSurface) return 0;
    if (!vdc->spriteSurface->create(512, 512, SURFACE_RGBA)) {
        delete vdc->spriteSurface;
        // The null pointer is what makes the upload and drawing code skip this surface after a
        // failure.
        vdc->spriteSurface = nullptr;
        return 0;
    }
    vdc->spriteSurface->setHint(1);
    return 1;
}

void vdcReleaseSpriteSurface(Vdc *vdc) {
    delete vdc->spriteSurface;
    vdc->spriteSurface = nullptr;
}

void vdcClearSpriteState(Vdc *vdc) {
    // Real keys start with a cell number, at most 1023 plus the partner's in the upper half, so
    // 0xFFFFFFFF matches none and each cell is decoded on first use.
    for (SpriteCell &cell : vdc->spriteCells) cell = {0xFFFFFFFF, 0, 0, 0};
    for (u32 &word : vdc->spriteCachedPalette) word = 0x80000000;
    std::memset(vdc->spriteHostPalette, 0, sizeof vdc->spriteHostPalette);
    std::memset(vdc->spriteSubGenerations, 0, sizeof vdc->spriteSubGenerations);
    vdc->spritePaletteGeneration = 0;
    vdc->spriteAdjustSeen = 0;
    vdc->spriteLookups = vdc->spriteHits = vdc->spriteMisses = 0;
}

void vdcRefreshSpritePalette(Vdc *vdc) {
    if (!gVdcLinks.paletteToHost) return;
    u32 changed = gVdcLinks.paletteToHost(vdc->spriteHostPalette, vdc->spriteCachedPalette, vdc->spritePaletteOffset,
                                          10, &vdc->spriteAdjustSeen);
    if (!changed) return;
    // Cell keys hold these generations, so raising them is enough to have cells decoded again.
    // Merged cells follow the overall count, plain cells only the bit of their own sub-palette.
    vdc->spritePaletteGeneration += 0x10000;
    for (u32 b = 0; b < 16; b++)
        if (changed & (1u << b)) vdc->spriteSubGenerations[b]++;
}

void vdcDecodeSprite(Vdc *vdc, u32 s, Vdc *partner) {
    if (s >= VDC_SPRITES) return;
    u32 *sprite = vdc->sprites[s];
    u32 c = sprite[SPRITE_SIZE] & 7;
    u32 p = (sprite[SPRITE_PATTERN] & 0x7FE) >> 1;
    u32 q = 0;
    bool merged = false;
    if (partner) {
        // A partner sprite matches when position, both flips and both size bits agree; colour and
        // priority may differ. The first match is hidden so that the draw passes skip it, since
        // its pixels are now part of this sprite.
        for (u32 k = 0; k < VDC_SPRITES; k++) {
            u32 *other = partner->sprites[k];
            if (other[SPRITE_X] == sprite[SPRITE_X] && other[SPRITE_Y] == sprite[SPRITE_Y] &&
                (other[SPRITE_ATTRIBUTES] & 0xB900) == (sprite[SPRITE_ATTRIBUTES] & 0xB900)) {
                other[SPRITE_ATTRIBUTES] |= VDC_SPRITE_HIDDEN;
                q = ((other[SPRITE_PATTERN] & 0x7FE) >> 1) & kPartnerMask[c];
                merged = true;
                break;
            }
        }
    }
    u32 subPalette = sprite[SPRITE_ATTRIBUTES] & 15;
    // Size 1 at cell 8 decodes cells 8 and 10, and size 5 decodes 8 to 11. The partner cell moves
    // in step.
    for (u32 k = 0; k < kCellCount[c]; k++) {
        if (merged) decodeMergedCell(vdc, p & 0x3FF, partner, q & 0x3FF);
        else decodeCell(vdc, p & 0x3FF, subPalette);
        p += kCellStep[c];
        q += kCellStep[c];
    }
}

// Line latch ---------------------------------------------------------------

int vdcPairFirstUse(VdcPair *pair) {
    // Both calls are made before the results are combined, so a failure on A does not keep B from
    // being allocated.
    int a = pair->a.cache.realloc();
    int b = pair->b.cache.realloc();
    return a && b;
}

void vdcPairLineLatch(VdcPair *pair, u32 i, u32 enables, u32 merge) {
    u32 ea, fa, eb, fb;
    latchTable(enables, merge, &ea, &fa, &eb, &fb);
    vdcLatchLine(&pair->a, i, ea, fa);
    vdcLatchLine(&pair->b, i, eb, fb);
}

void vdcLatchLine(Vdc *vdc, u32 i, u32 enables, u32 flags) {
    if (i >= VDC_LINES) return;
    if (i + 21 < vdc->displayStart || i + 21 >= vdc->displayEnd) {
        vdc->lineLayers[i] = 0;
        return;
    }
    u32 shown = 0;
    if (i >= 8 && i < 232) shown = ((enables & 1) ? 0x80 : 0) | ((enables & 2) ? 0x40 : 0);
    u32 cr = vdc->registerWords[VDC_CR];
    vdc->lineLayers[i] = static_cast<u8>(shown & cr);
    vdc->lineFlags |= vdc->lineLayers[i];
    if (cr & 0x80) {
        vdc->scrollXLatch = vdc->registerWords[VDC_BXR];
        // The first displayed line uses the BYR value itself and later ones count up from it: 10,
        // 11, 12. Counting depends only on CR, so hiding the layer through enables does not shift
        // the lines below.
        if (i + 21 > vdc->displayStart) vdc->scrollYCounter++;
        vdc->lineScrollX[i] = vdc->scrollXLatch & 0x3FF;
        vdc->lineScrollY[i] = vdc->scrollYCounter & 0x3FF;
        if (shown & 0x80) {
            // The writes are marked first so that the tile check on the next line sees them.
            vdcMarkPending(vdc);
            if (flags & 1) vdc->cache.markTilesDirtyMerged(vdc->scrollXLatch, vdc->scrollYCounter, vdc->displayWidth);
            else vdc->cache.markTilesDirty(vdc->scrollXLatch, vdc->scrollYCounter, vdc->displayWidth);
        }
    }
    spriteStep(vdc, i, flags, 1);
}

void vdcPairFrameEnd(VdcPair *pair) {
    for (Vdc *vdc : {&pair->a, &pair->b}) {
        // Covers writes made after the last latched line, before the tiles are flushed.
        vdcMarkPending(vdc);
        vdc->cache.flushDirtyTiles();
    }
}

// Preparation: marks only ---------------------------------------------------

void vdcPairPrepare(VdcPair *pair, int x, int y, int scale, int) {
    // Each controller has its own two mark bits, 0x10 and 0x20 for A, 0x40 and 0x80 for B. The
    // render functions test these same bits, so a change here must be made there as well.
    vdcPrepare(&pair->a, x, y, scale, 0x20, 0x30, 0x10);
    vdcPrepare(&pair->b, x, y, scale, 0x80, 0xC0, 0x40);
}

void vdcPrepare(Vdc *vdc, int x, int y, int scale, u32 spriteBit, u32 frontValue, u32 backgroundBit) {
    i32 offset = scale == 3 ? vdc->adjust7Offset : vdc->adjust5Offset;
    i32 adjustWidth = scale == 3 ? vdc->adjust7Width : vdc->adjust5Width;
    // Fits the display into the output window. With displayLeft 24, width 256 and the default
    // offset 4, origin is 28, so four source pixels are cut and 252 remain. With displayLeft 40,
    // dest is 12 and the width is cut to 240.
    i32 origin = offset + (scale == 3 ? 38 : 24);
    i32 left = static_cast<i32>(vdc->displayLeft);
    i32 width = static_cast<i32>(vdc->displayWidth);
    i32 source = 0, dest = 0;
    if (left < origin) {
        source = origin - left;
        width -= source;
    } else if (left > origin) {
        dest = left - origin;
    }
    if (width < 1 || dest >= adjustWidth) {
        // A zero width is what later makes the background and sprite drawing skip this controller.
        vdc->windowWidth = vdc->windowDest = vdc->windowSource = 0;
        return;
    }
    if (dest + width > adjustWidth) width = adjustWidth - dest;
    vdc->windowWidth = static_cast<u32>(width);
    vdc->windowDest = static_cast<u32>(dest);
    vdc->windowSource = static_cast<u32>(source);

    DrawList *list = gDrawList;
    list->enable(CAP_MARK_TEST);
    // Colour writes stay off until all marks are in place and must come back on before the render
    // functions draw.
    list->disable(CAP_COLOUR_WRITE);
    list->setTest(TEST_SET, backgroundBit, backgroundBit);
    vdcDrawBackground(vdc, x, y, scale, 0, 224, &kOpaque);
    if ((vdc->lineFlags & 0x40) && vdc->spriteCount && vdc->spriteSurface) {
        vdc->spriteSurface->setColourRecord(kOpaque, 256);
        // Starting at -1 makes the first visible sprite set the test; after that it changes only
        // when the priority does.
        int lastKind = -1;
        for (u32 s = 0; s < vdc->spriteCount; s++) {
            const u32 *sprite = vdc->sprites[s];
            if (sprite[SPRITE_ATTRIBUTES] & VDC_SPRITE_HIDDEN) continue;
            int front = (sprite[SPRITE_ATTRIBUTES] & 0x80) ? 1 : 0;
            if (front != lastKind) {
                list->setTest(TEST_CLAIM, spriteBit, front ? frontValue : spriteBit);
                lastKind = front;
            }
            drawSpriteMask(vdc, sprite, x, y, scale);
        }
    }
    list->enable(CAP_COLOUR_WRITE);
    list->disable(CAP_MARK_TEST);
}

// Colour drawing -------------------------------------------------------------

void vdcDrawBackground(Vdc *vdc, int x, int y, int scale, int first, int end, const ColourRecord *record) {
    if (!(vdc->lineFlags & 0x80) || vdc->windowWidth == 0) return;
    first = std::max(first, 0);
    end = std::min(end, 224);
    i32 w = static_cast<i32>(vdc->windowWidth);
    i32 dx = x + scale * static_cast<i32>(vdc->windowDest);
    i32 runStart = -1;
    u32 runX = 0, runY = 0, lastY = 0;
    i32 cacheWidth = static_cast<i32>(vdc->cache.width);
    // With a 256-pixel cache, runX 200, source 4 and width 252, u starts at 204. The first part is
    // 52 pixels and the second covers the other 200 from u = 0.
    auto emit = [&](i32 stop) {
        i32 length = stop - runStart;
        i32 sy = static_cast<i32>(runY);
        // An unsized cache would make the remainder below divide by zero.
        if (cacheWidth <= 0) return;
        // Split at the right edge of the cache surface rather than let the
        // host repeat the texture: the picture is the same, and each part is
        // a plain copy of texel rows at scale 1.
        i32 u = static_cast<i32>((runX + vdc->windowSource) % static_cast<u32>(cacheWidth));
        i32 done = 0;
        while (done < w) {
            i32 part = std::min(w - done, cacheWidth - u);
            const int uv[4] = {u, sy, u + part, sy + length};
            vdc->cache.drawQuad(dx + done * scale, y + runStart, part * scale, length, uv, record, 256);
            done += part;
            u = 0;
        }
    };
    // Joins lines into one quad while X stays the same and Y grows by one. A scroll change or a
    // line without background closes the run. Stored Y is 10 bits, so the step from 1023 to 0 also
    // starts a new one.
    for (i32 line = first; line < end; line++) {
        u32 i = static_cast<u32>(line) + 8;
        if (!(vdc->lineLayers[i] & 0x80)) {
            if (runStart >= 0) emit(line);
            runStart = -1;
            continue;
        }
        u32 sx = vdc->lineScrollX[i], sy = vdc->lineScrollY[i];
        if (runStart >= 0 && sx == runX && sy == lastY + 1) {
            lastY = sy;
            continue;
        }
        if (runStart >= 0) emit(line);
        runStart = line;
        runX = sx;
        runY = lastY = sy;
    }
    if (runStart >= 0) emit(end);
}

void vdcDrawSprites(Vdc *vdc, int x, int y, int scale, int first, int end, const ColourRecord *record, u32 mask) {
    if (!vdc->spriteSurface) return;
    int lastChoice = -1;
    // Goes backwards so that earlier sprites are drawn over later ones. Lines with the sprite
    // layer off are not left out here; that relies on the marks from drawSpriteMask and the test
    // set by vdcRenderSprites.
    for (i32 s = static_cast<i32>(vdc->spriteCount) - 1; s >= 0; s--) {
        const u32 *sprite = vdc->sprites[s];
        if (sprite[SPRITE_ATTRIBUTES] & VDC_SPRITE_HIDDEN) continue;
        SpriteGeometry g = spriteGeometry(vdc, sprite);
        if (g.top >= end || g.top + g.height <= first) continue;
        i32 top = std::max(g.top, first);
        i32 bottom = std::min(g.top + g.height, end);
        // Each mask bit stands for one sub-palette: 0x0004 applies the colour record to
        // sub-palette 2 and leaves the others plain.
        int choice = (mask >> (sprite[SPRITE_ATTRIBUTES] & 15)) & 1;
        if (choice != lastChoice) {
            if (choice) vdc->spriteSurface->setColourRecord(*record, 256);
            else vdc->spriteSurface->setColour(0xFFFFFFFF, 256);
            lastChoice = choice;
        }
        i32 uv[4];
        // Rows are counted from the sprite's own top, so a band that cuts through it still takes
        // the right texels.
        spriteTexels(g, top - g.top, bottom - g.top, uv);
        vdc->spriteSurface->drawQuad(spriteScreenX(vdc, sprite, x, scale), y + top, g.width * scale, bottom - top, uv);
    }
}

void vdcRenderBackground(VdcPair *pair, int x, int y, int scale, int first, int end, const ColourRecord *record,
                         u32 layers) {
    DrawList *list = gDrawList;
    if ((layers & 1) && (pair->a.lineFlags & 0x80) && pair->a.windowWidth) {
        list->enable(CAP_MARK_TEST);
        // The pair for A, 0x10 and 0xD0, takes in B's bits as well, while the one for B below
        // names only its own bit. The test is switched off after each layer so that it does not
        // affect later drawing.
        list->setTest(TEST_EQUAL, 0x10, 0xD0);
        vdcDrawBackground(&pair->a, x, y, scale, first, end, record);
        list->disable(CAP_MARK_TEST);
    }
    if ((layers & 2) && (pair->b.lineFlags & 0x80) && pair->b.windowWidth) {
        list->enable(CAP_MARK_TEST);
        list->setTest(TEST_EQUAL, 0x40, 0x40);
        vdcDrawBackground(&pair->b, x, y, scale, first, end, record);
        list->disable(CAP_MARK_TEST);
    }
}

void vdcRenderSprites(VdcPair *pair, int x, int y, int scale, int first, int end, const ColourRecord *record,
                      u32 layers, u32 mask) {
    DrawList *list = gDrawList;
    const Vdc *a = &pair->a, *b = &pair->b;
    // Layer bits 0x10 and 0x20 select the sprites of A and B, apart from the background bits 1 and
    // 2. A missing window or an empty list skips the layer before the draw list is touched.
    if ((layers & 0x10) && (a->lineFlags & 0x40) && a->windowWidth && a->spriteCount) {
        list->enable(CAP_MARK_TEST);
        list->setTest(TEST_EQUAL, 0x20, 0xF0);
        vdcDrawSprites(&pair->a, x, y, scale, first, end, record, mask);
        list->disable(CAP_MARK_TEST);
    }
    if ((layers & 0x20) && (b->lineFlags & 0x40) && b->windowWidth && b->spriteCount) {
        list->enable(CAP_MARK_TEST);
        list->setTest(TEST_EQUAL, 0x80, 0xC0);
        vdcDrawSprites(&pair->b, x, y, scale, first, end, record, mask);
        list->disable(CAP_MARK_TEST);
    }
}

// Redraw without emulation -------------------------------------------------

void vdcPairRedrawStart(VdcPair *pair) {
    for (Vdc *vdc : {&pair->a, &pair->b}) {
        // The cursor stands at the end of the list after a frame, so it goes back to the start for
        // the replay to decode the sprites again.
        if (vdc->cache.realloc()) vdcRestartSprites(vdc);
    }
}

void vdcPairReplayLine(VdcPair *pair, u32 i, u32 enables, u32 merge) {
    if (i >= VDC_LINES) return;
    u32 ea, fa, eb, fb;
    latchTable(enables, merge, &ea, &fa, &eb, &fb);
    const u32 flags[2] = {fa, fb};
    Vdc *vdcs[2] = {&pair->a, &pair->b};
    for (int k = 0; k < 2; k++) {
        Vdc *vdc = vdcs[k];
        // Uses the recorded layers and scroll, so the registers and the running scroll counter
        // stay as they are and the same frame can be replayed repeatedly.
        if (vdc->lineLayers[i] & 0x80) {
            if (flags[k] & 1)
                vdc->cache.markTilesDirtyMerged(vdc->lineScrollX[i], vdc->lineScrollY[i], vdc->displayWidth);
            else vdc->cache.markTilesDirty(vdc->lineScrollX[i], vdc->lineScrollY[i], vdc->displayWidth);
        }
        // The 0 keeps the replay from marking pending VRAM writes, which are left for the next
        // real latch or frame end.
        spriteStep(vdc, i, flags[k], 0);
    }
}

void vdcPairRedrawEnd(VdcPair *pair) {
    // Flushes the tiles marked by the replay, without the vdcMarkPending call that vdcPairFrameEnd
    // makes.
    pair->a.cache.flushDirtyTiles();
    pair->b.cache.flushDirtyTiles();
}
