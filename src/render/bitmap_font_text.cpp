// The bitmap font's Font operations: ANK glyphs into the atlas, kanji on
// first use, and measuring with Shift-JIS pairs.
#include <cstring>

#include "core/host.h"
#include "render/bitmap_font.h"
#include "render/surface.h"

namespace {

// Leaves one empty column beside the six-pixel ANK glyphs, so neighbours in the atlas don't touch.
constexpr i32 kAnkAdvance = 7;
// Twelve pixels plus a gap of one. Rows of ANK glyphs step down by it, and kanji cells use it in
// both directions.
constexpr i32 kRowStep = 13;
constexpr i32 kKanjiSize = 12;
constexpr i32 kKanjiAdvance = 14;

// Other formats are not written at all: the ANK paths skip the drawing, and addKanjiGlyph gives up
// before it allocates.
bool drawable(i32 format) {
    return format == GLYPH_FORMAT_ALPHA || format == GLYPH_FORMAT_LUMA_ALPHA || format == GLYPH_FORMAT_RGBA ||
           format == GLYPH_FORMAT_BGRA;
}

struct Locked {
    u8 *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    u8 *at(i32 x, i32 y) const { return pixels + y * pitch + x * surfaceBytesPerPixel(format); }
};

}  // namespace

// The range is half open: last itself gets no glyph, so first = -1 and last = -1 place codes 32 to
// 126. Equal bounds make a valid font without glyphs, while first above last fails. Packing starts
// again at atlasOriginRow, so kanji and later addGlyphs calls go on from where this loop ends.
int BitmapFont::create(const char *face, i32 height, i32 flagA, i32 flagB, i32 first, i32 last) {
    clearRange();
    if (first < 0) first = 32;
    if (last < 0 || last > 127) last = 127;
    if (first > last) return 0;
    if (!ensureAtlas(nullptr, nullptr)) return 0;
    Locked lock;
    void *pixels = nullptr;
    if (!atlas->lock(&pixels, &lock.pitch, &lock.format)) return 0;
    lock.pixels = static_cast<u8 *>(pixels);
    FontDescriptor &d = descriptor;
    // Clearing the whole field and copying at most size - 1 bytes keeps the name terminated
    // however long face is.
    std::memset(d.faceName, 0, sizeof d.faceName);
    if (face) std::strncpy(d.faceName, face, sizeof d.faceName - 1);
    d.height = height;
    d.styleA = flagA;
    d.styleB = flagB;
    d.firstCode = first;
    d.endCode = last;
    d.request = 0;
    d.fixedAdvance = kAnkAdvance;
    d.lineHeight = 16;
    d.cellWidth = kAnkAdvance;
    d.alwaysBlend = 0;
    d.pixelFormat = lock.format;
    d.pitch = lock.pitch;
    d.originRow = atlasOriginRow;
    d.atlasWidth = atlas->width;
    d.atlasHeight = atlas->height;
    packX = 0;
    packY = atlasOriginRow;
    for (i32 c = first; c < last; ++c) {
        const u8 *rows = fontGlyph(static_cast<u32>(c), 0, FONT_ANK12);
        bool fits = packY + 12 <= atlas->height;
        if (rows && fits && drawable(lock.format))
            renderGlyph(lock.at(packX, packY), lock.pitch, lock.format, rows, 6, 12);
        d.glyphs[c] = {packX, packY, packX + 6, packY + 12, 6, 12};
        d.advances[c] = kAnkAdvance;
        packX += kAnkAdvance;
        // The row is left as soon as the next seven-pixel cell would cross the edge, so each glyph
        // here starts where it fits.
        if (packX + kAnkAdvance > kFontAtlasSize) packX = 0, packY += kRowStep;
    }
    atlas->unlock(1);
    return 1;
}

// Takes a zero-terminated list of codes and widens the range from firstCode to endCode as needed.
// Codes skipped on the way get advance 0, since nothing was drawn for them: with a range of 32 to
// 127, adding 0xB1 (177) zeroes the advances of 127 to 176 and sets endCode to 178. A code already
// in range is drawn again at the current position and its rectangle replaced.
int BitmapFont::addGlyphs(const u8 *codes) {
    if (!atlas || !codes) return 0;
    Locked lock;
    void *pixels = nullptr;
    if (!atlas->lock(&pixels, &lock.pitch, &lock.format)) return 0;
    lock.pixels = static_cast<u8 *>(pixels);
    FontDescriptor &d = descriptor;
    for (const u8 *p = codes; *p; ++p) {
        i32 c = *p;
        if (c < d.firstCode) {
            for (i32 a = c; a < d.firstCode; ++a) d.advances[a] = 0;
            d.firstCode = c;
        } else if (c >= d.endCode) {
            for (i32 a = d.endCode; a < c; ++a) d.advances[a] = 0;
            d.endCode = c + 1;
        }
        const u8 *rows = fontGlyph(static_cast<u32>(c), 0, c > 127 ? FONT_ANK12B : FONT_ANK12);
        // These stay 0 when the glyph is missing, the format can't be drawn or the atlas is full.
        // The code then gets an empty rectangle and advance 0, and packX doesn't move.
        i32 w = 0, h = 0;
        // The half-width voiced and semi-voiced sound marks are six pixels wide with no gap, where
        // the other codes from 128 up take eight.
        bool voicing = c == 0xDE || c == 0xDF;
        if (rows && drawable(lock.format) && packY + 12 <= atlas->height) {
            h = 12;
            w = voicing ? 6 : c >= 128 ? 8 : 6;
            renderGlyph(lock.at(packX, packY), lock.pitch, lock.format, rows, w, h);
        }
        d.glyphs[c] = {packX, packY, packX + w, packY + h, w, h};
        i32 adv = !w ? 0 : voicing ? 6 : c >= 128 ? 8 : kAnkAdvance;
        d.advances[c] = static_cast<u8>(adv);
        packX += adv;
        if (packX + adv > kFontAtlasSize) packX = 0, packY += kRowStep;
    }
    atlas->unlock(1);
    return 1;
}

// Packs a kanji behind the ANK glyphs, using the same packX and packY. The atlas must not be
// locked by the caller's own drawing here, as the pixels go in through writePixels.
BitmapFont::KanjiEntry *BitmapFont::addKanjiGlyph(u32 code) {
    if (!atlas) return nullptr;
    const u8 *rows = fontGlyph(code >> 8, code & 0xFF, FONT_KANJI12);
    // The wrap comes first because the previous glyph, often a narrower ANK one, may have left
    // less than 13 pixels in the row.
    if (packX + kRowStep > atlas->width) packX = 0, packY += kRowStep;
    if (packY + kRowStep > atlas->height || !rows) return nullptr;
    i32 format = atlas->format();
    if (!drawable(format)) return nullptr;
    // Allocating before packX moves means a failure here uses up no cell.
    auto *entry = static_cast<KanjiEntry *>(hostAlloc(sizeof(KanjiEntry)));
    if (!entry) return nullptr;
    // Each row is two bytes, so the offset of 4 skips the first two of the 16 rows. Pitch 0 packs
    // the result: 12 x 12 pixels at four bytes take 576 of the 1024 bytes in scratch.
    renderGlyph(scratch, 0, format, rows + 4, kKanjiSize, kKanjiSize);
    atlas->writePixels(packX, packY, kKanjiSize, kKanjiSize, scratch);
    *entry = {nullptr, atlas, {packX, packY, packX + kKanjiSize, packY + kKanjiSize, kKanjiSize, kKanjiSize}, code};
    packX += kRowStep;
    addKanji(entry);
    return entry;
}

// Returns the number of pieces written to out, which needs room for four. A null cursor, or one
// that holds null, turns pair decoding off and c is looked up as a single byte.
int BitmapFont::getGlyph(GlyphPiece *out, i32 kanji, u32 c, const u8 **cursor) {
    u32 code = cursor && *cursor ? isSjisLead(c, **cursor) : 0;
    if (code) {
        // The trail byte is consumed even if no piece comes out below, so it is not read again as
        // a character of its own.
        ++*cursor;
        KanjiEntry *entry = findKanji(code);
        if (!entry) entry = addKanjiGlyph(code);
        u32 half = kanji ? kanaHalfWidth(code) : 0;
        if (half) {
            int n = 0;
            // Substitutes are taken from the lowest byte up: 0xDEB6 gives B6, then DE. Codes
            // without a glyph are left out, so n can be smaller than the number of bytes.
            for (; half && n < 4; half >>= 8) {
                u32 s = half & 0xFF;
                if (!hasGlyph(s)) continue;
                out[n++] = {atlas, &descriptor.glyphs[s], descriptor.advances[s], 0, 2};
            }
            return n;
        }
        if (!entry) return 0;
        *out = {entry->atlas, &entry->rect, kKanjiAdvance, 1, 2};
        return 1;
    }
    if (!hasGlyph(c)) return 0;
    *out = {atlas, &descriptor.glyphs[c], descriptor.advances[c], 1, 2};
    return 1;
}

i32 BitmapFont::measure(const u8 *text) { return measureText(text, true); }

// Expects the cursor on the byte after lead. For anything but a valid pair it returns 0 and leaves
// cursor and width alone, otherwise it steps over the trail byte as getGlyph does. A kanji counts
// 14 pixels, or 13 as the last character.
int BitmapFont::measureKanji(u32 lead, const u8 **cursor, i32 kanji, i32 *width) {
    u32 code = isSjisLead(lead, **cursor);
    if (!code) return 0;
    ++*cursor;
    u32 half = kanji ? kanaHalfWidth(code) : 0;
    if (half) {
        // Adds up the same substitute bytes that getGlyph turns into pieces, so both must read
        // half in the same way.
        for (*width = 0; half; half >>= 8) *width += advance(half & 0xFF);
        return 1;
    }
    *width = lastCharacter(*cursor) ? kKanjiAdvance - 1 : kKanjiAdvance;
    return 1;
}
