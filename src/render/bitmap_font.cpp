/*
 * Turns character codes into 1-bit glyph rows and expands those rows into pixels. A two-byte code
 * becomes a glyph number by its place in a list of code ranges, and that number selects a record
 * in a kanji table; single-byte codes index their table directly. Either way fontGlyph leaves the
 * glyph in one shared buffer as 16-bit rows, the layout renderGlyph reads. Separately, BitmapFont
 * keeps cached kanji entries in hash chains, which it owns and frees.
 */
#include "render/bitmap_font.h"

#include <cstring>

#include "core/memory.h"
#include "core/text_utils.h"
#include "render/font_data.h"

namespace {

// Both ends are inclusive, so a range holds last - first + 1 codes.
struct SjisRange {
    u16 first, last;
};

// Glyph order of the kanji fonts.
constexpr SjisRange kSjisGlyphRanges[96] = {
    {0x8140, 0x817E}, {0x8180, 0x81AC}, {0x81B8, 0x81BF}, {0x81C8, 0x81CE}, {0x81DA, 0x81E8}, {0x81F0, 0x81F7},
    {0x81FC, 0x81FC}, {0x824F, 0x8258}, {0x8260, 0x8279}, {0x8281, 0x829A}, {0x829F, 0x82F1}, {0x8340, 0x837E},
    {0x8380, 0x8396}, {0x839F, 0x83B6}, {0x83BF, 0x83D6}, {0x8440, 0x8460}, {0x8470, 0x847E}, {0x8480, 0x8491},
    {0x849F, 0x84BE}, {0x8640, 0x867E}, {0x8680, 0x869E}, {0x86A2, 0x86ED}, {0x8740, 0x875D}, {0x875F, 0x8775},
    {0x877E, 0x877E}, {0x8780, 0x879C}, {0x889F, 0x88FC}, {0x8940, 0x897E}, {0x8980, 0x89FC}, {0x8A40, 0x8A7E},
    {0x8A80, 0x8AFC}, {0x8B40, 0x8B7E}, {0x8B80, 0x8BFC}, {0x8C40, 0x8C7E}, {0x8C80, 0x8CFC}, {0x8D40, 0x8D7E},
    {0x8D80, 0x8DFC}, {0x8E40, 0x8E7E}, {0x8E80, 0x8EFC}, {0x8F40, 0x8F7E}, {0x8F80, 0x8FFC}, {0x9040, 0x907E},
    {0x9080, 0x90FC}, {0x9140, 0x917E}, {0x9180, 0x91FC}, {0x9240, 0x927E}, {0x9280, 0x92FC}, {0x9340, 0x937E},
    {0x9380, 0x93FC}, {0x9440, 0x947E}, {0x9480, 0x94FC}, {0x9540, 0x957E}, {0x9580, 0x95FC}, {0x9640, 0x967E},
    {0x9680, 0x96FC}, {0x9740, 0x977E}, {0x9780, 0x97FC}, {0x9840, 0x9872}, {0x989F, 0x98FC}, {0x9940, 0x997E},
    {0x9980, 0x99FC}, {0x9A40, 0x9A7E}, {0x9A80, 0x9AFC}, {0x9B40, 0x9B7E}, {0x9B80, 0x9BFC}, {0x9C40, 0x9C7E},
    {0x9C80, 0x9CFC}, {0x9D40, 0x9D7E}, {0x9D80, 0x9DFC}, {0x9E40, 0x9E7E}, {0x9E80, 0x9EFC}, {0x9F40, 0x9F7E},
    {0x9F80, 0x9FFC}, {0xE040, 0xE07E}, {0xE080, 0xE0FC}, {0xE140, 0xE17E}, {0xE180, 0xE1FC}, {0xE240, 0xE27E},
    {0xE280, 0xE2FC}, {0xE340, 0xE37E}, {0xE380, 0xE3FC}, {0xE440, 0xE47E}, {0xE480, 0xE4FC}, {0xE540, 0xE57E},
    {0xE580, 0xE5FC}, {0xE640, 0xE67E}, {0xE680, 0xE6FC}, {0xE740, 0xE77E}, {0xE780, 0xE7FC}, {0xE840, 0xE87E},
    {0xE880, 0xE8FC}, {0xE940, 0xE97E}, {0xE980, 0xE9FC}, {0xEA40, 0xEA7E}, {0xEA80, 0xEAA4}, {0xEB9F, 0xEBB0},
};

constexpr i32 countRangeCodes() {
    i32 n = 0;
    for (const SjisRange &r : kSjisGlyphRanges) n += r.last - r.first + 1;
    return n;
}
// A glyph number is used unchecked as an offset into the kanji tables, so an edit to the ranges
// that changes their total must stop the build.
static_assert(countRangeCodes() == kKanjiGlyphs, "the ranges must hold every kanji glyph");

// One glyph at a time; the callers (GUI, ROM builder) never overlap.
u8 gGlyphBuffer[32];

}  // namespace

const u8 *fontTable(i32 type) {
    switch (type) {
    case FONT_KANJI16: return gFontKanji16;
    case FONT_KANJI12: return gFontKanji12;
    case FONT_ANK16: return gFontAnk16;
    case FONT_ANK12: return gFontAnk12;
    case FONT_ANK8: return gFontAnk8;
    case FONT_ANK12B: return gFontAnk12b;
    default: return nullptr;
    }
}

// Sizes are in bytes; an unknown type gives 0 where fontTable gives null, so the two switches must
// list the same types.
u32 fontTableSize(i32 type) {
    switch (type) {
    case FONT_KANJI16: return sizeof gFontKanji16;
    case FONT_KANJI12: return sizeof gFontKanji12;
    case FONT_ANK16: return sizeof gFontAnk16;
    case FONT_ANK12: return sizeof gFontAnk12;
    case FONT_ANK8: return sizeof gFontAnk8;
    case FONT_ANK12B: return sizeof gFontAnk12b;
    default: return 0;
    }
}

// Adds up the sizes of the ranges passed until one holds the code: 0x8180 comes after the 63 codes
// of 0x8140-0x817E, so its index is 63. A code in a gap, such as 0x817F, gives -1.
i32 sjisGlyphIndex(u32 lead, u32 trail) {
    // A wider trail would spill into the lead byte: 0x81 with 0x140 would combine to 0x8140 and
    // pass for a real glyph.
    if (lead > 0xFF || trail > 0xFF) return -1;
    u32 code = lead << 8 | trail;
    i32 base = 0;
    for (const SjisRange &r : kSjisGlyphRanges) {
        if (code < r.first) return -1;  // ranges ascend
        if (code <= r.last) return base + static_cast<i32>(code - r.first);
        base += r.last - r.first + 1;
    }
    return -1;
}

// Returns the combined code rather than a plain 1, and 0 also when the pair is well formed but has
// no glyph.
u32 isSjisLead(u32 c, u32 next) {
    if (!isSjisLeadByte(c)) return 0;
    if (sjisGlyphIndex(c, next) < 0) return 0;
    return c << 8 | next;
}

// The result points into the shared buffer and holds only until the next call. The single-byte
// fonts take the code from a and ignore b.
const u8 *fontGlyph(u32 a, u32 b, i32 type) {
    u8 *out = gGlyphBuffer;
    switch (type) {
    case FONT_ANK16:
    case FONT_ANK12:
    case FONT_ANK8:
    case FONT_ANK12B: {
        if (a > 255) return nullptr;
        i32 height = type == FONT_ANK16 ? 16 : type == FONT_ANK8 ? 8 : 12;
        const u8 *src = fontTable(type) + a * static_cast<u32>(height);
        // Rows below the font's height are not part of the glyph.
        for (i32 y = 0; y < height; y++) {
            // The eight pixels go in the high byte, since bit 15 is the leftmost pixel.
            out[2 * y] = src[y];
            out[2 * y + 1] = 0;
        }
        return out;
    }
    case FONT_KANJI16: {
        i32 index = sjisGlyphIndex(a, b);
        if (index < 0) return nullptr;
        std::memcpy(out, gFontKanji16 + index * 32, 32);
        return out;
    }
    case FONT_KANJI12: {
        i32 index = sjisGlyphIndex(a, b);
        if (index < 0) return nullptr;
        // Only rows 2 to 13 are written below, so the blank rows above and below must be cleared
        // of the previous glyph.
        std::memset(out, 0, 32);
        const u8 *src = gFontKanji12 + index * 18;
        for (i32 k = 0; k < 6; k++) {
            // Three bytes pack two 12-pixel rows: AB CD EF gives 0xABC and 0xDEF, stored as AB C0
            // and DE F0.
            u32 even = static_cast<u32>(src[0]) << 4 | src[1] >> 4;
            u32 odd = static_cast<u32>(src[1] & 0x0F) << 8 | src[2];
            src += 3;
            // Rows 2..13, shifted to bits 15..4.
            u32 r0 = even << 4, r1 = odd << 4;
            out[(2 + 2 * k) * 2] = static_cast<u8>(r0 >> 8);
            out[(2 + 2 * k) * 2 + 1] = static_cast<u8>(r0);
            out[(3 + 2 * k) * 2] = static_cast<u8>(r1 >> 8);
            out[(3 + 2 * k) * 2 + 1] = static_cast<u8>(r1);
        }
        return out;
    }
    default: return nullptr;
    }
}

u32 kanaHalfWidth(u32 code) {
    if (code < 0x8340 || code > 0x838F) return 0;
    return gKanaHalfWidthTable[code - 0x8340];
}

BitmapFont::BitmapFont() : Font() {
    std::memset(kanjiChains, 0, sizeof kanjiChains);
    std::memset(scratch, 0, sizeof scratch);
}

BitmapFont::~BitmapFont() { freeKanji(); }

// Reads two bytes per row, so h must not exceed the rows the glyph really has. An unknown format
// draws nothing.
void BitmapFont::renderGlyph(u8 *dest, i32 pitch, i32 format, const u8 *rows, i32 w, i32 h) {
    i32 bytesPerPixel;
    switch (format) {
    case GLYPH_FORMAT_ALPHA: bytesPerPixel = 1; break;
    case GLYPH_FORMAT_LUMA_ALPHA: bytesPerPixel = 2; break;
    case GLYPH_FORMAT_RGBA:
    case GLYPH_FORMAT_BGRA: bytesPerPixel = 4; break;
    default: return;
    }
    // A row has only 16 bits. The clamp comes before the packed stride is worked out, so with a
    // pitch of 0 rows lie at most 16 pixels apart.
    if (w > 16) w = 16;
    for (i32 y = 0; y < h; y++) {
        u32 bits = static_cast<u32>(rows[2 * y]) << 8 | rows[2 * y + 1];
        u8 *p = dest + (pitch ? y * pitch : y * w * bytesPerPixel);
        for (i32 x = 0; x < w; x++) {
            u8 coverage = (bits & (0x8000u >> x)) ? 0xFF : 0;
            // Every byte before the last is 0xFF, so colour is white whatever the channel order
            // and only the final alpha byte carries the shape.
            for (i32 k = 0; k < bytesPerPixel - 1; k++) *p++ = 0xFF;
            *p++ = coverage;
        }
    }
}

BitmapFont::KanjiEntry *BitmapFont::findKanji(u32 code) const {
    for (KanjiEntry *e = kanjiChains[code & 0xFF]; e; e = e->next)
        if (e->code == code) return e;
    return nullptr;
}

// Takes ownership of the entry, which must be memory hostFree can release. Duplicates are not
// checked; the newest sits at the head, so findKanji returns it first.
void BitmapFont::addKanji(KanjiEntry *entry) {
    KanjiEntry *&head = kanjiChains[entry->code & 0xFF];
    entry->next = head;
    head = entry;
}

// Walking the heads by reference leaves each one null, so the chains can be filled again
// afterwards.
void BitmapFont::freeKanji() {
    for (KanjiEntry *&head : kanjiChains) {
        while (head) {
            KanjiEntry *next = head->next;
            hostFree(head);
            head = next;
        }
    }
}
