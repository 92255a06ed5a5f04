// Embedded bitmap fonts of the console and the bitmap text font of the GUI.
//   fontTable, sjisGlyphIndex, isSjisLead, fontGlyph   bitmap_font.cpp
//   kanaHalfWidth                                      bitmap_font.cpp
//   BitmapFont (kanji chains, renderGlyph)             bitmap_font.cpp
//   BitmapFont (create, addGlyphs, getGlyph, measure)   bitmap_font_text.cpp
//   glyph data                                         font_data_*.cpp (generated)
#pragma once
#include "core/types.h"
#include "render/font.h"

class Surface;

enum FontType : i32 {
    FONT_KANJI16 = 0,  // 7150 glyphs of 32 bytes
    FONT_KANJI12 = 1,  // 7150 glyphs of 18 bytes
    FONT_ANK16 = 2,    // 256 glyphs of 16 bytes, one byte per row, bit 7 leftmost
    FONT_ANK12 = 3,    // 256 glyphs of 12 bytes
    FONT_ANK8 = 4,     // 256 glyphs of 8 bytes
    FONT_ANK12B = 5,   // the second 8x12 set
};

constexpr i32 kKanjiGlyphs = 7150;

// Base of the font's block; null for an unknown type.
const u8 *fontTable(i32 type);
// Size in bytes of the font's block (0 for an unknown type).
u32 fontTableSize(i32 type);

// Kanji glyph index 0..7149 of a Shift-JIS code, -1 when it has none.
i32 sjisGlyphIndex(u32 lead, u32 trail);

// c << 8 | next when c is a Shift-JIS lead byte and the code has a glyph, else 0.
u32 isSjisLead(u32 c, u32 next);

// One glyph as 16 big-endian rows of 16 bits (bit 15 leftmost) in a static
// buffer that the next call overwrites; null when there is no such glyph.
// ANK types: a is the code; kanji types: a lead, b trail byte.
const u8 *fontGlyph(u32 a, u32 b, i32 type);

// Half-width substitute codes of a full-width katakana code (0 = none).
u32 kanaHalfWidth(u32 code);

// Surface formats the glyph renderer can write.
enum : i32 { GLYPH_FORMAT_ALPHA = 4, GLYPH_FORMAT_LUMA_ALPHA = 5, GLYPH_FORMAT_RGBA = 10, GLYPH_FORMAT_BGRA = 11 };

using GlyphRect = GlyphInfo;

// The text font drawn from the embedded bitmaps: ANK glyphs placed at
// create and addGlyphs, kanji on first use, full-width katakana drawn as
// half-width ones inside kanji groups.
class BitmapFont : public Font {
public:
    // One kanji placed in the atlas, chained by the low byte of its code.
    struct KanjiEntry {
        KanjiEntry *next;
        Surface *atlas;
        GlyphRect rect;
        u32 code;
    };

    BitmapFont();
    ~BitmapFont() override;

    int getGlyph(GlyphPiece *out, i32 kanji, u32 code, const u8 **cursor) override;
    int create(const char *face, i32 height, i32 flagA, i32 flagB, i32 first, i32 last) override;
    int addGlyphs(const u8 *codes) override;
    i32 measure(const u8 *text) override;
    using Font::draw;
    using Font::measure;

    // Coverage of h rows (2 bytes each, big-endian) of the w leftmost bits.
    // Pitch 0 packs the rows without gaps.
    static void renderGlyph(u8 *dest, i32 pitch, i32 format, const u8 *rows, i32 w, i32 h);

    KanjiEntry *findKanji(u32 code) const;
    // Makes an entry the head of its chain; the font owns it from then on.
    void addKanji(KanjiEntry *entry);
    void freeKanji();
    // Places one kanji in the atlas; null when it has no glyph or no room.
    KanjiEntry *addKanjiGlyph(u32 code);

    KanjiEntry *kanjiChains[256];
    u8 scratch[1024];

protected:
    int measureKanji(u32 lead, const u8 **cursor, i32 kanji, i32 *width) override;
};
