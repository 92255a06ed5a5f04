// Drawing the latched background lines: runs of equal priority, the mark test
// value of each BG's rank, quads of continuous scroll, clipping to the plane
// and the BG0 sub-screen around it.
#include "render/draw_list.h"
#include "king/king.h"
#include "king/king_internal.h"
#include "machine/game_quirks.h"
#include "video/pattern_cache.h"

namespace {

// The mark pass draws plain texels: only their alpha decides which pixels a BG claims.
constexpr ColourRecord kMarkRecord = {0xFFFFFFFF, 0};

// The render list and the five caches behind the drawing.
struct ListSink final : KingBgSink {
    // kingRenderBgs and kingRenderBgLayer set this before they draw; while it is null, quads are
    // dropped.
    King *king = nullptr;
    void enable(u32 capability) override {
        if (gDrawList) gDrawList->enable(capability);
    }
    void disable(u32 capability) override {
        if (gDrawList) gDrawList->disable(capability);
    }
    void setTest(u32 operation, u32 value, u32 mask) override {
        if (gDrawList) gDrawList->setTest(operation, value, mask);
    }
    // Cache 0 holds the BG0 sub-screen and cache bg + 1 the main plane of a BG, so the indices run
    // from 0 to 4. A null record falls back to the plain mark record.
    void quad(u32 cache, int x, int y, int w, int h, const int *uv, const ColourRecord *record) override {
        if (king && cache < 5 && king->caches[cache])
            king->caches[cache]->drawQuad(x, y, w, h, uv, record ? record : &kMarkRecord, 256);
    }
};

// Reads the low `bits` bits as two's complement. With 10 bits, 0x3FF becomes 0x1FF - 0x200 = -1
// and 0x200 becomes -512.
inline int signExtend(u32 value, u32 bits) {
    const u32 m = 1u << (bits - 1);
    value &= (1u << bits) - 1;
    return static_cast<int>((value ^ m) - m);
}

// What stays constant during one pass. The scale stretches columns only; lines map one to one.
struct Frame {
    King *king;
    KingBgSink *sink;
    int x, y;
    u32 scale;
    const ColourRecord *record;
};

// One quad of `count` lines from plane point (sx, sy) at visible line `line`, window column `column`.
void emit(const Frame &f, u32 cache, int column, int line, int width, int count, int sx, int sy) {
    // Texture corners stay in unscaled plane texels while the screen x and width are multiplied.
    // At scale 2, column 10 and width 256 give x + 20 and 512 pixels.
    const int uv[4] = {sx, sy, sx + width, sy + count};
    f.sink->quad(cache, f.x + column * static_cast<int>(f.scale), f.y + line, width * static_cast<int>(f.scale), count,
                 uv, f.record);
}

// Draws rectangle [sx, sx+w) x [sy, sy+h) of a plane clipped to [0,pw) x [0,ph).
void emitClipped(const Frame &f, u32 cache, int column, int line, int w, int h, int sx, int sy, int pw, int ph) {
    // What is cut off at the left or top also moves the target. With sx = -8, w = 256 and pw =
    // 128, texels 0 to 127 are drawn from column + 8.
    int x0 = sx < 0 ? 0 : sx, y0 = sy < 0 ? 0 : sy;
    int x1 = sx + w > pw ? pw : sx + w, y1 = sy + h > ph ? ph : sy + h;
    if (x1 <= x0 || y1 <= y0) return;
    emit(f, cache, column + (x0 - sx), line + (y0 - sy), x1 - x0, y1 - y0, x0, y0);
}

// With wrap, the masks bring only the start point into the sub-screen and the size is kept;
// without it, pixels outside the sub-screen stay undrawn.
void emitSubScreen(const Frame &f, bool wrap, int column, int line, int w, int h, int sx, int sy) {
    const King *k = f.king;
    if (wrap) {
        emit(f, 0, column, line, w, h, sx & static_cast<int>(k->subWidthMask), sy & static_cast<int>(k->subHeightMask));
        return;
    }
    emitClipped(f, 0, column, line, w, h, sx, sy, static_cast<int>(k->subWidth), static_cast<int>(k->subHeight));
}

// BG0 with its sub-screen: the main plane clipped, the sub-screen where the main plane is not.
void emitWithSubScreen(const Frame &f, bool wrap, int column, int line, int w, int h, int sx, int sy) {
    const King *k = f.king;
    const int pw = static_cast<int>(k->bgWidth[0]), ph = static_cast<int>(k->bgHeight[0]);
    emitClipped(f, 1, column, line, w, h, sx, sy, pw, ph);
    // The same intersection that emitClipped has just drawn, computed again so that the remainder
    // can be cut into strips.
    int x0 = sx < 0 ? 0 : sx, y0 = sy < 0 ? 0 : sy;
    int x1 = sx + w > pw ? pw : sx + w, y1 = sy + h > ph ? ph : sy + h;
    // The strips below need a non-empty intersection; without one the sub-screen takes the whole
    // rectangle.
    if (x1 <= x0 || y1 <= y0) {
        emitSubScreen(f, wrap, column, line, w, h, sx, sy);
        return;
    }
    // The strips do not overlap: top and bottom take the full width, left and right only the lines
    // of the intersection. For sx = -8, sy = -4, w = 256, h = 8 on a 256 x 256 plane, the top
    // strip is 256 x 4 and the left one 8 x 4.
    if (y0 > sy) emitSubScreen(f, wrap, column, line, w, y0 - sy, sx, sy);
    if (y1 < sy + h) emitSubScreen(f, wrap, column, line + (y1 - sy), w, sy + h - y1, sx, y1);
    if (x0 > sx) emitSubScreen(f, wrap, column, line + (y0 - sy), x0 - sx, y1 - y0, sx, y0);
    if (x1 < sx + w) emitSubScreen(f, wrap, column + (x1 - sx), line + (y0 - sy), sx + w - x1, y1 - y0, x1, y0);
}

// Tests the current scroll registers, not the latched line values, so one answer holds for every
// line of the call.
bool bgHidden(const King *k, u32 bg) {
    return bg == 0 && gGameQuirks.hideBackground0AtRest && k->regs[KING_BG_SCROLL_X] == 0 &&
           k->regs[KING_BG_SCROLL_Y] == 128;
}

// Lines [s, e) of one BG: quads of continuous scroll.
void drawBgLines(const Frame &f, u32 bg, u32 s, u32 e) {
    King *k = f.king;
    if (bgHidden(k, bg)) return;
    // Enable bits whose change ends a quad: the BG's own, and for BG0 also bit 4, which selects
    // the sub-screen path.
    const u32 own = (1u << bg) | (bg == 0 ? 0x10u : 0u);
    const int width = static_cast<int>(k->windowWidth);
    if (width < 1) return;
    u32 v = s;
    while (v < e) {
        const u32 i = v + 8;
        if (!(k->lineEnable[i] & (1u << bg))) {
            ++v;
            continue;
        }
        u32 end = v + 1;
        while (end < e) {
            // A line joins the quad if its X, wrap and enable bits match the first line and its Y
            // is one above the previous line's, modulo 65536. Y values 5, 6, 7, 9 give a quad of
            // three lines and a new one at 9.
            const u32 j = end + 8;
            if (!(k->lineEnable[j] & (1u << bg)) || k->lineX[bg][j] != k->lineX[bg][i] ||
                k->lineY[bg][j] != ((k->lineY[bg][j - 1] + 1) & 0xFFFF) ||
                ((k->lineWrap[j] ^ k->lineWrap[i]) & (1u << bg)) || ((k->lineEnable[j] ^ k->lineEnable[i]) & own))
                break;
            ++end;
        }
        const int count = static_cast<int>(end - v);
        const bool wrap = k->lineWrap[i] & (1u << bg);
        const u32 cache = bg + 1;
        const int column = static_cast<int>(k->windowSkip);
        const u32 rawX = k->windowShift + k->lineX[bg][i];
        // BG0 with a sub-screen goes the other way even when wrap is set: its main plane is then
        // clipped, and wrap applies to the sub-screen only.
        if (wrap && !(bg == 0 && (k->lineEnable[i] & 0x10))) {
            emit(f, cache, column, static_cast<int>(v), width, count, static_cast<int>(rawX & k->bgWidthMask[bg]),
                 static_cast<int>(k->lineY[bg][i] & k->bgHeightMask[bg]));
        } else {
            // Unwrapped scroll is signed, so a plane can start right of or below the window edge.
            // BG0 covers -1024 to 1023, the others -512 to 511.
            const u32 bits = bg == 0 ? 11 : 10;
            const int sx = signExtend(rawX, bits), sy = signExtend(k->lineY[bg][i], bits);
            if (bg == 0 && (k->lineEnable[i] & 0x10))
                emitWithSubScreen(f, wrap, column, static_cast<int>(v), width, count, sx, sy);
            else
                emitClipped(f, cache, column, static_cast<int>(v), width, count, sx, sy,
                            static_cast<int>(k->bgWidth[bg]), static_cast<int>(k->bgHeight[bg]));
        }
        v = end;
    }
}

// The BGs of one priority run, front-most first, with their test values.
u32 rankRun(const King *k, u32 priority, u32 mask, u32 order[4], u32 value[4]) {
    // Each BG has three priority bits, and 0 leaves it out. Priority 0x0A puts BG0 in slot 2 and
    // BG1 in slot 1, so BG0 gets test value 4 and BG1 gets 3.
    int slot[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    for (u32 n = 0; n < 4; ++n) {
        if (!(mask & (1u << n))) continue;
        const u32 p = (priority >> (3 * n)) & 7;
        if (p) slot[p] = static_cast<int>(n);  // a later BG takes the slot of an earlier one
    }
    (void)k;
    u32 count = 0, test = 4;
    for (int p = 7; p >= 1; --p) {
        if (slot[p] < 0) continue;
        order[count] = static_cast<u32>(slot[p]);
        value[count] = test--;
        ++count;
    }
    return count;
}

void drawRuns(const Frame &f, u32 first, u32 end, u32 mask, int onlyBg, u32 testOperation) {
    King *k = f.king;
    u32 s = first;
    while (s < end) {
        u32 e = s + 1;
        while (e < end && k->linePriority[e + 8] == k->linePriority[s + 8]) ++e;
        u32 order[4], value[4];
        const u32 count = rankRun(k, k->linePriority[s + 8], mask, order, value);
        for (u32 r = 0; r < count; ++r) {
            // Skipping happens after ranking, so a single layer keeps the test value it has among
            // all BGs of the mask. The mark and layer passes must therefore use the same mask and
            // latched priorities.
            if (onlyBg >= 0 && order[r] != static_cast<u32>(onlyBg)) continue;
            f.sink->setTest(testOperation, value[r], 7);
            drawBgLines(f, order[r], s, e);
        }
        s = e;
    }
}

ListSink gListSink;

}  // namespace

KingBgSink *kingListSink() { return &gListSink; }

void kingRenderBgsTo(King &king, KingBgSink *sink, int x, int y, u32 scale, u32 mask) {
    // Only the mark pass computes the window; kingRenderBgLayerTo draws with the window values it
    // finds in King.
    kingComputeWindow(king, scale);
    const Frame f = {&king, sink, x, y, scale, &kMarkRecord};
    sink->disable(0);
    sink->enable(2);
    drawRuns(f, 0, 224, mask & 15, -1, 3);
    sink->disable(2);
    sink->enable(0);
}

void kingRenderBgLayerTo(King &king, KingBgSink *sink, int x, int y, u32 scale, u32 first, u32 end,
                         const ColourRecord *record, u32 bg, u32 mask) {
    // The latched lines are used for 224 visible lines only, so a larger end is cut.
    if (end > 224) end = 224;
    const Frame f = {&king, sink, x, y, scale, record};
    sink->enable(2);
    drawRuns(f, first, end, mask & 15, static_cast<int>(bg & 3), 4);
    sink->disable(2);
}

void kingRenderBgs(King &king, int x, int y, u32 scale, u32 mask) {
    // The sink is one shared object, so it must be pointed at this King before each pass; quad()
    // finds the caches through it.
    gListSink.king = &king;
    kingRenderBgsTo(king, &gListSink, x, y, scale, mask);
}

void kingRenderBgLayer(King &king, int x, int y, u32 scale, u32 first, u32 end, const ColourRecord *record, u32 bg,
                       u32 mask) {
    gListSink.king = &king;
    kingRenderBgLayerTo(king, &gListSink, x, y, scale, first, end, record, bg, mask);
}
