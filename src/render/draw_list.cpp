/*
 * Collects state changes, primitives and their elements as records in one buffer and hands them to
 * the host in ranges. Every record comes from put, which submits a full buffer by itself; end,
 * flush and endBatch add a closing record and submit what has gathered, though end and flush hold
 * back during a batch. Blend mode, bound texture and the texture switch are cached so that
 * repeated settings cost no record. Drawing sets blend and colour, opens a primitive with begin or
 * beginTextured, adds elements and calls end.
 */
#include "render/draw_list.h"

#include "core/host.h"
#include "render/surface.h"

DrawList *gDrawList = nullptr;

// The -1 in cachedTexturing matches neither off (0) nor on (1), so the first primitive always
// records the switch.
DrawList::DrawList()
    : inPrimitive(0),
      cachedBlend(-1),
      batching(0),
      cachedTexturing(-1),
      cachedTexture(0),
      translucentMask(0),
      storedRect{0, 0, 0, 0},
      writePosition(0),
      openPrimitive(0) {
    for (u32 &c : themeColours) c = kColourWhite;
    records[0].code = DL_END;
}

int DrawList::open() { return 1; }

// Submission ---------------------------------------------------------------

void DrawList::submitRange() {
    // The second pointer is the closing record itself, not one past it, so writePosition must
    // index that record when this is called.
    hostSubmitDrawList(&records[0], &records[writePosition]);
    writePosition = 0;
}

// Every record but a closing one keeps the last slot free, so a full buffer
// is submitted here and drawing goes on in a fresh one: an open primitive is
// closed, handed over and opened again, the host keeps its state between them.
DrawCommand *DrawList::put(u32 code) {
    bool closing = code == DL_END || code == DL_END_PRIMITIVE;
    if (!closing && writePosition >= kDrawListRecords - 1) {
        if (inPrimitive) {
            records[writePosition].code = DL_END_PRIMITIVE;
            submitRange();
            // The new range has to start with the same primitive, or the elements that follow
            // would belong to none.
            records[0].code = DL_BEGIN;
            records[0].word[0] = openPrimitive;
            writePosition = 1;
        } else {
            records[writePosition].code = DL_END;
            submitRange();
        }
    }
    // Only the code is written here; the other words keep what an earlier use of the slot left.
    // Callers fill in theirs before the next put, which may submit the buffer.
    DrawCommand *c = &records[writePosition++];
    c->code = code;
    return c;
}

// With three records in the buffer the closing one lands at index 3 and put leaves the position at
// 4. Stepping back to 3 gives submitRange the index it needs; in a batch the position returns to
// 4, so the record stays and more can follow.
void DrawList::end() {
    put(DL_END_PRIMITIVE);
    --writePosition;  // the closing record is the last one of the range
    inPrimitive = 0;
    if (batching) {
        ++writePosition;
        return;
    }
    submitRange();
}

// Does nothing in a batch, whose records wait for endBatch.
void DrawList::flush() {
    if (batching) return;
    put(DL_END);
    --writePosition;
    submitRange();
}

void DrawList::beginBatch() { batching = 1; }

void DrawList::endBatch() {
    if (!batching) return;
    // Cleared first, so later calls to end and flush submit again.
    batching = 0;
    put(DL_END);
    --writePosition;
    submitRange();
}

// Frame and target -------------------------------------------------------

void DrawList::resetCache() {
    cachedBlend = -1;
    cachedTexturing = -1;
    cachedTexture = 0;
}

// The clear goes to the host at once, ahead of records still in the buffer.
void DrawList::clear(u32 colour) {
    hostClear(&colour);
    resetCache();
}

int DrawList::beginScene() { return hostBeginScene(); }
int DrawList::endScene() { return hostEndScene(); }
void DrawList::present() { hostPresent(); }

void DrawList::setTarget(Surface *surface) {
    // Recorded drawing has to reach the old target before the switch, and flush does that only
    // outside a batch.
    flush();
    hostSetRenderTarget(surface ? surface->handle : 0);
}

// Theme colours ------------------------------------------------------------

void DrawList::setThemeColours(const u32 *colours) {
    // Bit i tells that theme colour i is not fully opaque, so the blend can be chosen for several
    // colours with one test. A colour of 0x80FFFFFF at index 3 sets bit 3.
    translucentMask = 0;
    for (int i = 0; i < kThemeColours; ++i) {
        themeColours[i] = colours[i];
        if ((colours[i] >> 24) != 0xFF) translucentMask |= 1u << i;
    }
}

void DrawList::getThemeColour(u32 *out, int index) const {
    *out = (index >= 0 && index < kThemeColours) ? themeColours[index] : kColourWhite;
}

// State records ------------------------------------------------------------

void DrawList::setLevel(i32 level) {
    // As an unsigned number a negative level is huge, so it ends up as 256 like all values above
    // 255.
    u32 l = static_cast<u32>(level);
    put(DL_LEVEL)->word[0] = l < 256 ? l : 256;
}

void DrawList::setBlend(i32 mode) {
    if (mode == cachedBlend) return;
    put(DL_BLEND)->word[0] = static_cast<u32>(mode);
    cachedBlend = mode;
}

// Replacing is chosen only when alpha is exactly 256 and no colour in the mask is translucent.
void DrawList::blendForThemeMask(u32 mask, i32 alpha) {
    setBlend(alpha != 256 || (mask & translucentMask) ? BLEND_ALPHA : BLEND_REPLACE);
}

void DrawList::blendForColour(u32 colour, i32 alpha) {
    setBlend(alpha != 256 || (colour >> 24) < 255 ? BLEND_ALPHA : BLEND_REPLACE);
}

void DrawList::blendForColours(const u32 *colours, i32 alpha, int count) {
    bool translucent = alpha != 256;
    for (int i = 0; i < count && !translucent; ++i) translucent = (colours[i] >> 24) < 255;
    setBlend(translucent ? BLEND_ALPHA : BLEND_REPLACE);
}

void DrawList::blendForRecord(const ColourRecord &record) {
    setBlend(record.level != 0 ? BLEND_RECORD : BLEND_REPLACE);
}

// Opacity factors run 0..256; outside values would wrap the alpha byte.
static u32 opacity(i32 alpha) { return alpha < 0 ? 0u : alpha > 256 ? 256u : static_cast<u32>(alpha); }

// Scales the colour's own alpha and keeps the other three bytes. 256 is the neutral factor: 255
// stays 255, while 128 with alpha 128 becomes 16384 >> 8 = 64.
void DrawList::setColour(u32 colour, i32 alpha) {
    u32 a = ((colour >> 24) * opacity(alpha)) >> 8;
    put(DL_COLOUR)->word[0] = (colour & 0xFFFFFF) | a << 24;
}

void DrawList::setRawColour(u32 colour) { put(DL_COLOUR)->word[0] = colour; }

void DrawList::setThemeColour(int index, i32 alpha) {
    u32 colour;
    getThemeColour(&colour, index);
    setColour(colour, alpha);
}

// Scales the three colour bytes by the opacity beforehand and takes the alpha byte from the
// record's level instead. With colour alpha 255 and alpha 128, k is 127 and a channel of 200
// becomes 99. It reads cachedBlend, so the blend mode, for example through blendForRecord, must be
// set first.
void DrawList::setColourPremultiplied(const ColourRecord &record, i32 alpha) {
    u32 k = ((record.colour >> 24) * opacity(alpha)) >> 8;
    u32 r = (record.colour & 0xFF) * k / 255;
    u32 g = ((record.colour >> 8) & 0xFF) * k / 255;
    u32 b = ((record.colour >> 16) & 0xFF) * k / 255;
    u32 a = 255;
    if (cachedBlend != BLEND_REPLACE) {
        a = ((opacity(alpha) * record.level) >> 8) & 0xFF;
        if (a <= 4) a = 5;  // an alpha near 0 would be taken as transparent
    }
    put(DL_COLOUR)->word[0] = (r & 0xFF) | (g & 0xFF) << 8 | (b & 0xFF) << 16 | a << 24;
}

// Bit 0 of the word says on or off, so capability values must leave it clear.
void DrawList::enable(u32 capability) { put(DL_SWITCH)->word[0] = capability | 1; }
void DrawList::disable(u32 capability) { put(DL_SWITCH)->word[0] = capability; }

void DrawList::setTest(u32 operation, u32 reference, u32 mask) {
    DrawCommand *c = put(DL_TEST);
    c->word[0] = operation;
    c->word[1] = reference;
    c->word[2] = mask;
}

// Primitives ---------------------------------------------------------------

void DrawList::begin(u32 primitive) {
    if (cachedTexturing != 0) {
        put(DL_STATE)->word[0] = STATE_TEXTURE_OFF;
        cachedTexturing = 0;
    }
    put(DL_BEGIN)->word[0] = primitive;
    // Remembered for put, which needs it to reopen the primitive. Both fields are set after the
    // record is written: if that put finds the buffer full, no primitive is open yet and the old
    // range closes with DL_END.
    openPrimitive = primitive;
    inPrimitive = 1;
}

// colourMask covers the theme colours the whole primitive will use, as the blend is chosen once
// here. A translucent one among them selects blending even if themeIndex itself is opaque.
void DrawList::beginThemedMask(u32 primitive, u32 colourMask, int themeIndex, i32 alpha) {
    setBlend(alpha <= 255 || (colourMask & translucentMask) ? BLEND_ALPHA : BLEND_REPLACE);
    setThemeColour(themeIndex, alpha);
    begin(primitive);
}

void DrawList::beginThemed(u32 primitive, int themeIndex, i32 alpha) {
    // Masking with 31 keeps the shift defined for any index.
    beginThemedMask(primitive, 1u << (themeIndex & 31), themeIndex, alpha);
}

// A null surface binds handle 0. The binding stays cached while begin turns texturing off, so
// coming back to the same surface records only the switch.
void DrawList::beginTextured(u32 primitive, const Surface *surface) {
    u32 handle = surface ? surface->handle : 0;
    if (handle != cachedTexture) {
        DrawCommand *c = put(DL_STATE);
        c->word[0] = STATE_BIND;
        c->word[1] = handle;
        cachedTexture = handle;
    }
    if (cachedTexturing != 1) {
        put(DL_STATE)->word[0] = STATE_TEXTURE_ON;
        cachedTexturing = 1;
    }
    put(DL_BEGIN)->word[0] = primitive;
    openPrimitive = primitive;
    inPrimitive = 1;
}

// Elements -------------------------------------------------------------------

static void setWords(DrawCommand *c, i32 a, i32 b, i32 d, i32 e) {
    c->word[0] = static_cast<u32>(a);
    c->word[1] = static_cast<u32>(b);
    c->word[2] = static_cast<u32>(d);
    c->word[3] = static_cast<u32>(e);
}

void DrawList::line(i32 x0, i32 y0, i32 x1, i32 y1) { setWords(put(DL_LINE), x0, y0, x1, y1); }
// The end is one past the last pixel: x 10 with length 5 runs from 10 to 15.
void DrawList::hline(i32 x, i32 y, i32 length) { line(x, y, x + length, y); }
void DrawList::vline(i32 x, i32 y, i32 length) { line(x, y, x, y + length); }

// The horizontal lines take the corners and the sides run between them, so no corner pixel is
// drawn twice, which would show when blending. For w 5 and h 4 at the origin, the rows are 0 and 3
// and the sides go from 1 to 3.
void DrawList::frame(i32 x, i32 y, i32 w, i32 h) {
    if (w > 2) {
        if (h > 0) line(x, y, x + w, y);
        if (h > 1) line(x, y + h - 1, x + w, y + h - 1);
        if (h > 2) {
            line(x, y + 1, x, y + h - 1);
            line(x + w - 1, y + 1, x + w - 1, y + h - 1);
        }
        return;
    }
    // One or two columns are nothing but border, so vertical lines cover them; a width of 0 or
    // less draws nothing.
    if (w > 0) line(x, y, x, y + h);
    if (w == 2) line(x + 1, y, x + 1, y + h);
}

// Leaves out the four corner pixels. Unlike frame it has no cases for small sizes.
void DrawList::frameRounded(i32 x, i32 y, i32 w, i32 h) {
    line(x + 1, y, x + w - 1, y);
    line(x + 1, y + h - 1, x + w - 1, y + h - 1);
    line(x, y + 1, x, y + h - 1);
    line(x + w - 1, y + 1, x + w - 1, y + h - 1);
}

void DrawList::fillRect(i32 x, i32 y, i32 w, i32 h) { setWords(put(DL_FILL_RECT), x, y, x + w, y + h); }

void DrawList::fillRectCorners(const i32 *corners) {
    setWords(put(DL_FILL_RECT), corners[0], corners[1], corners[2], corners[3]);
}

// Three rectangles that don't overlap, so a translucent colour is blended once per pixel. For w 10
// they span columns 1 to 9, 0 to 1 and 9 to 10, the outer two a row shorter at both ends.
void DrawList::fillRectRounded(i32 x, i32 y, i32 w, i32 h) {
    setWords(put(DL_FILL_RECT), x + 1, y, x + w - 1, y + h);
    setWords(put(DL_FILL_RECT), x, y + 1, x + 1, y + h - 1);
    setWords(put(DL_FILL_RECT), x + w - 1, y + 1, x + w, y + h - 1);
}

// Takes the colour's alpha byte as it is and leaves the blend mode to the caller.
void DrawList::fillRectColour(i32 x, i32 y, i32 w, i32 h, u32 colour) {
    setRawColour(colour);
    fillRect(x, y, w, h);
}

void DrawList::fillRectColourAlpha(i32 x, i32 y, i32 w, i32 h, u32 colour, i32 alpha) {
    setColour(colour, alpha);
    fillRect(x, y, w, h);
}

// Words 0 to 3 hold the target corners and 4 to 7 the texel corners, so the picture is scaled when
// the two sizes differ.
void DrawList::texturedQuad(i32 x, i32 y, i32 w, i32 h, const i32 *texels) {
    DrawCommand *c = put(DL_QUAD);
    setWords(c, x, y, x + w, y + h);
    for (int i = 0; i < 4; ++i) c->word[4 + i] = static_cast<u32>(texels[i]);
}

// A sprite is six values: four texel corners, then the width and height used on the target.
void DrawList::texturedSprite(i32 x, i32 y, const i32 *sprite) { texturedQuad(x, y, sprite[4], sprite[5], sprite); }

void DrawList::drawSurface(i32 x, i32 y, i32 w, i32 h, const Surface *surface) {
    i32 texels[4] = {0, 0, surface ? surface->width : 0, surface ? surface->height : 0};
    drawSurfaceRect(x, y, w, h, surface, texels);
}

// Opens and closes a primitive of its own, so it must not be called between begin and end.
void DrawList::drawSurfaceRect(i32 x, i32 y, i32 w, i32 h, const Surface *surface, const i32 *texels) {
    beginTextured(PRIM_QUADS, surface);
    texturedQuad(x, y, w, h, texels);
    end();
}

// Unused operations -----------------------------------------------------------

void DrawList::getStoredRect(i32 *out) const {
    for (int i = 0; i < 4; ++i) out[i] = storedRect[i];
}

void DrawList::setStoredRect(i32 x, i32 y, i32 w, i32 h) {
    storedRect[0] = x;
    storedRect[1] = y;
    storedRect[2] = x + w;
    storedRect[3] = y + h;
}

void DrawList::setStoredRectCorners(const i32 *corners) {
    for (int i = 0; i < 4; ++i) storedRect[i] = corners[i];
}

void DrawList::writeReserved7(u32 a, u32 b) {
    DrawCommand *c = put(DL_RESERVED_7);
    c->word[0] = a;
    c->word[1] = b;
}

// Words 0 to 2 are not written and keep the slot's earlier contents.
void DrawList::writeReserved9(u32 a, u32 b, u32 c) {
    DrawCommand *r = put(DL_RESERVED_9);
    r->word[3] = a;
    r->word[4] = b;
    r->word[5] = c;
}

void DrawList::writeReserved10(u32 a, u32 b) {
    DrawCommand *c = put(DL_RESERVED_10);
    c->word[6] = a;
    c->word[7] = b;
}

void DrawList::writeReserved11(u32 a) { put(DL_RESERVED_11)->word[2] = a; }

void DrawList::writeReserved15(const u32 *words) {
    DrawCommand *c = put(DL_RESERVED_15);
    for (int i = 0; i < 6; ++i) c->word[i] = words[i];
}

// The two slots read no arguments; the values are dropped at the door.
int DrawList::callUnused105(u32, u32, u32, u32) { return gHost->hostUnused105 ? gHost->hostUnused105() : 0; }

// An empty slot in the host table yields 0, but gHost itself must be set.
int DrawList::callUnused107(u32, u32, u32, u32, u32) { return gHost->hostUnused107 ? gHost->hostUnused107() : 0; }
