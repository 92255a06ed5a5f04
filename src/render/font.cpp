/*
 * Prepares a font's glyph range and atlas and sets the colours its text is drawn with. createAtlas
 * or useAtlas picks the surface first, since both clear the glyph range; create then has the host
 * rasterise the codes into the locked atlas. Without such a choice, create makes the atlas itself.
 * The surface is reference counted, so fonts can share one. After a failed create
 * descriptor.height is 0, and Font's own draw and measure then return 0.
 */
#include "render/font.h"

#include <cstring>

#include "core/host.h"
#include "render/draw_list.h"
#include "render/surface.h"

Font::Font() { std::memset(&descriptor, 0, sizeof descriptor); }

Font::~Font() { dropAtlas(); }

// Gives up this font's reference. The surface is deleted only when the count has fallen to 0 or
// below, so an atlas still held by another font lives on.
void Font::dropAtlas() {
    if (!atlas) return;
    Surface *old = atlas;
    atlas = nullptr;
    old->release();
    if (old->refCount <= 0) delete old;
}

void Font::clearRange() {
    descriptor.firstCode = 0;
    descriptor.endCode = 0;
    descriptor.request = 0;
    descriptor.fixedAdvance = 0;
    descriptor.lineHeight = 0;
    descriptor.cellWidth = 0;
    descriptor.alwaysBlend = 0;
    descriptor.height = 0;
    textMode = TEXT_MODE_PROPORTIONAL;
}

// The code itself is the index into glyphs and advances, not its distance from firstCode. At most
// one piece comes back, without offsets, and the cursor is left alone.
int Font::getGlyph(GlyphPiece *out, i32, u32 code, const u8 **) {
    if (!hasGlyph(code)) return 0;
    *out = {atlas, &descriptor.glyphs[code], descriptor.advances[code], 0, 0};
    return 1;
}

i32 Font::advance(u32 code) { return hasGlyph(code) ? descriptor.advances[code] : 0; }

int Font::create(const char *face, i32 height, i32 flagA, i32 flagB, i32 first, i32 last) {
    clearRange();
    // Negative bounds select the defaults: -1 and -1 give 32 and 127, so glyphs for codes 32 to
    // 126. A first above last fails after the old range has already been cleared.
    if (first < 0) first = 32;
    if (last < 0) last = 127;
    else if (last > 255) last = 255;
    if (first > last) return 0;
    if (!ensureAtlas(nullptr, nullptr)) return 0;
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    if (!atlas->lock(&pixels, &pitch, &format)) return 0;
    FontDescriptor &d = descriptor;
    std::memset(d.faceName, 0, sizeof d.faceName);
    if (face) std::strncpy(d.faceName, face, sizeof d.faceName - 1);
    d.height = height;
    d.styleA = flagA;
    d.styleB = flagB;
    d.firstCode = first;
    // The last code is the exclusive bound: it stays without a glyph.
    d.endCode = last;
    d.request = 1;
    d.pixels = static_cast<u8 *>(pixels);
    d.pitch = pitch;
    d.pixelFormat = format;
    d.originRow = atlasOriginRow;
    d.atlasWidth = atlas->width;
    d.atlasHeight = atlas->height;
    int r = hostRasterizeFont(d.faceName, &d);
    atlas->unlock(1);
    // The pixel address belongs to the lock, so it is not kept past the unlock.
    d.pixels = nullptr;
    if (r) return 1;
    clearRange();
    return 0;
}

int Font::addGlyphs(const u8 *) { return 0; }

int Font::ensureAtlas(i32 *w, i32 *h) {
    // A surface without a handle is created again in place and keeps its origin row; only a new
    // one starts at row 0.
    if (!atlas || !atlas->handle) {
        if (!atlas) {
            atlas = new Surface();
            if (!atlas) return 0;
            atlasOriginRow = 0;
        }
        if (!atlas->create(kFontAtlasSize, kFontAtlasSize, SURFACE_ALPHA)) {
            dropAtlas();
            return 0;
        }
    }
    if (w) *w = atlas->width;
    if (h) *h = atlas->height;
    return 1;
}

int Font::createAtlas(i32 w, i32 h) {
    dropAtlas();
    clearRange();
    atlas = new Surface();
    if (!atlas) return 0;
    atlasOriginRow = 0;
    packX = packY = 0;
    if (atlas->create(w, h, SURFACE_ALPHA)) return 1;
    dropAtlas();
    return 0;
}

int Font::useAtlas(Surface *sharedAtlas, i32 originY) {
    if (!sharedAtlas) return 0;
    // The new reference is taken before the old one is dropped: if sharedAtlas is already this
    // font's atlas, the reverse order could delete it.
    sharedAtlas->addRef();
    dropAtlas();
    atlas = sharedAtlas;
    atlasOriginRow = originY;
    packX = 0;
    packY = originY;
    clearRange();
    return 1;
}

void Font::releaseAtlas() { dropAtlas(); }

void Font::setAtlasFilter(i32 on) {
    if (atlas) atlas->setFilter(on);
}

void Font::setColour(const u32 *colour, i32 alpha) {
    // A null colour keeps the present one, but the alpha is set either way.
    if (colour) textColour = *colour;
    textAlpha = alpha;
}

void Font::useThemeColour(i32 index, i32 alpha) {
    gDrawList->getThemeColour(&textColour, index);
    textAlpha = alpha;
}

void Font::setShadowColour(const u32 *colour, i32 alpha) {
    if (colour) shadowColour = *colour;
    shadowAlpha = alpha;
}

void Font::selectTextColour() {
    if (descriptor.alwaysBlend) gDrawList->setBlend(BLEND_ALPHA);
    else gDrawList->blendForColour(textColour, textAlpha);
    gDrawList->setColour(textColour, textAlpha);
}

void Font::selectShadowColour() {
    if (descriptor.alwaysBlend) gDrawList->setBlend(BLEND_ALPHA);
    else gDrawList->blendForColour(shadowColour, shadowAlpha);
    gDrawList->setColour(shadowColour, shadowAlpha);
}

i32 Font::drawText(i32 x, i32 y, const char *text) { return draw(x, y, 0, text); }

i32 Font::printf(i32 x, i32 y, const char *format, ...) {
    if (!textBuffer.capacity()) textBuffer.reserve(248, 0);
    va_list args;
    va_start(args, format);
    textBuffer.vformat(format, args);
    va_end(args);
    return draw(x, y, 0, textBuffer.text());
}

i32 Font::drawColoured(i32 x, i32 y, const char *text, const u32 *colour, i32 alpha) {
    setColour(colour, alpha);
    return draw(x, y, 0, text);
}

i32 Font::drawThemed(i32 x, i32 y, const char *text, i32 alpha) {
    useThemeColour0(alpha);
    return draw(x, y, 0, text);
}
