/*
 * Checks the bitmap font from character code to pixel coverage. A two-byte code becomes a glyph
 * index, the index picks a glyph in a packed font table, the glyph comes back as 16-bit rows with
 * the leftmost pixel in the top bit, and the renderer spreads those rows into bytes of a surface
 * format. The tests follow that path one stage at a time and compare glyphs with the raw tables,
 * so a change to a table's layout shows up here as well as one to the lookup.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "render/bitmap_font.h"
#include "render/font_data.h"

namespace {

TEST(SjisGlyphIndex, RangesGiveTheGlyphOrder) {
    // Trail 0x7F has no glyph, so the numbering closes up over it: 0x40 to 0x7E give 0 to 62 and
    // 0x80 follows with 63. An index of -1 stands for a code without a glyph.
    struct Case {
        u32 lead, trail;
        i32 index;
    } cases[] = {
        {0x81, 0x40, 0},  {0x81, 0x7E, 62}, {0x81, 0x80, 63}, {0x81, 0x7F, -1}, {0xEB, 0xB0, 7149},
        {0xEB, 0xB1, -1}, {0xEB, 0x9E, -1}, {0x88, 0x9E, -1}, {0x82, 0x59, -1}, {0x00, 0x41, -1},
        {0xFC, 0xFC, -1}, {0x81, 0xAD, -1}, {0x98, 0x73, -1},
    };
    // The gap between the two kanji levels holds no glyph.
    EXPECT_EQ(sjisGlyphIndex(0x98, 0x9F), sjisGlyphIndex(0x98, 0x72) + 1);
    for (const Case &c : cases) {
        EXPECT_EQ(sjisGlyphIndex(c.lead, c.trail), c.index) << std::hex << c.lead << c.trail;
    }
    // Every index is reached exactly once.
    static bool seen[kKanjiGlyphs];
    // The array is static, so it is cleared here in case the test runs more than once in one
    // process.
    std::memset(seen, 0, sizeof seen);
    int count = 0;
    for (u32 lead = 0x80; lead <= 0xFF; lead++)
        for (u32 trail = 0; trail <= 0xFF; trail++) {
            i32 index = sjisGlyphIndex(lead, trail);
            if (index < 0) continue;
            // This has to be an ASSERT: a larger index would make the next lines write past the
            // end of seen.
            ASSERT_LT(index, kKanjiGlyphs);
            EXPECT_FALSE(seen[index]);
            seen[index] = true;
            count++;
        }
    // With no index out of range and none repeated, a matching count proves that the numbering has
    // no holes.
    EXPECT_EQ(count, kKanjiGlyphs);
}

TEST(SjisLead, OnlyLeadBytesWithAGlyph) {
    EXPECT_EQ(isSjisLead(0x88, 0x9F), 0x889Fu);
    EXPECT_EQ(isSjisLead(0x82, 0x59), 0u);  // lead byte, but the code has no glyph
    EXPECT_EQ(isSjisLead(0x41, 0x42), 0u);
    EXPECT_EQ(isSjisLead(0xA1, 0x40), 0u);  // half-width kana is a single byte
    EXPECT_EQ(isSjisLead(0xF0, 0x40), 0u);
}

TEST(FontTables, SizesAndTypes) {
    struct Case {
        i32 type;
        u32 size;
    } cases[] = {{0, 228800}, {1, 128700}, {2, 4096}, {3, 3072}, {4, 2048}, {5, 3072}, {6, 0}, {-1, 0}};
    for (const Case &c : cases) {
        EXPECT_EQ(fontTableSize(c.type), c.size) << c.type;
        // A type outside 0 to 5 must give both size 0 and a null table, so callers can test either
        // one.
        EXPECT_EQ(fontTable(c.type) != nullptr, c.size != 0) << c.type;
    }
}

// Pixels set in a 16-row glyph.
int inkOf(const u8 *glyph, int rows) {
    int n = 0;
    // A row takes two bytes whatever the glyph's width, hence rows * 2.
    for (int i = 0; i < rows * 2; i++) n += __builtin_popcount(glyph[i]);
    return n;
}

TEST(FontGlyph, AnkRowsGoToTheHighByte) {
    // 'A' of the 8x16 set: each row byte becomes the high byte of a row.
    const u8 *g = fontGlyph('A', 0, FONT_ANK16);
    ASSERT_NE(g, nullptr);
    for (int y = 0; y < 16; y++) {
        EXPECT_EQ(g[2 * y], gFontAnk16['A' * 16 + y]);
        EXPECT_EQ(g[2 * y + 1], 0);
    }
    EXPECT_GT(inkOf(g, 16), 10);
    for (i32 type : {FONT_ANK12, FONT_ANK8, FONT_ANK12B}) {
        const u8 *glyph = fontGlyph('A', 0, type);
        ASSERT_NE(glyph, nullptr);
        // The ink thresholds are loose lower bounds that catch an empty or misplaced glyph without
        // fixing its exact shape.
        EXPECT_GT(inkOf(glyph, type == FONT_ANK8 ? 8 : 12), 6) << type;
    }
    // Half-width katakana are there for the kana substitution.
    EXPECT_GT(inkOf(fontGlyph(0xB6, 0, FONT_ANK12B), 12), 4);
    EXPECT_GT(inkOf(fontGlyph(0xDE, 0, FONT_ANK12B), 12), 1);
    EXPECT_EQ(fontGlyph(300, 0, FONT_ANK12), nullptr);
    EXPECT_EQ(fontGlyph(0x41, 0, 6), nullptr);
}

TEST(FontGlyph, KanjiGlyphs) {
    EXPECT_EQ(fontGlyph(0x81, 0x7F, FONT_KANJI16), nullptr);
    EXPECT_EQ(fontGlyph(0x81, 0x7F, FONT_KANJI12), nullptr);

    // 0x889F is the first level-1 kanji; both sizes have it.
    const u8 *g16 = fontGlyph(0x88, 0x9F, FONT_KANJI16);
    ASSERT_NE(g16, nullptr);
    i32 index = sjisGlyphIndex(0x88, 0x9F);
    EXPECT_EQ(std::memcmp(g16, gFontKanji16 + index * 32, 32), 0);
    EXPECT_GT(inkOf(g16, 16), 20);

    // 12x12: rows 0, 1, 14, 15 stay clear, the rest is shifted to bits 15..4.
    const u8 *g12 = fontGlyph(0x88, 0x9F, FONT_KANJI12);
    ASSERT_NE(g12, nullptr);
    u8 copy[32];
    std::memcpy(copy, g12, 32);
    for (int y : {0, 1, 14, 15}) EXPECT_EQ(copy[2 * y] | copy[2 * y + 1], 0) << y;
    for (int y = 2; y < 14; y++) EXPECT_EQ(copy[2 * y + 1] & 0x0F, 0) << y;
    EXPECT_GT(inkOf(copy, 16), 20);
    // A packed 12x12 glyph takes 18 bytes, two rows in three bytes. The first row of a pair is
    // byte 0 and the high half of byte 1, the second is the low half of byte 1 and byte 2. They
    // land in rows 2 and 3 of the copy, bytes 4 to 7.
    const u8 *packed = gFontKanji12 + index * 18;
    u32 row2 = static_cast<u32>(packed[0]) << 4 | packed[1] >> 4;
    u32 row3 = static_cast<u32>(packed[1] & 0x0F) << 8 | packed[2];
    EXPECT_EQ(static_cast<u32>(copy[4] << 8 | copy[5]), row2 << 4);
    EXPECT_EQ(static_cast<u32>(copy[6] << 8 | copy[7]), row3 << 4);
}

TEST(KanaHalfWidth, SubstitutesOfFullWidthKatakana) {
    // A voiced kana needs two half-width characters: the low byte is the base and the high byte
    // the mark drawn after it, so 0x834B gives 0xB6 and then 0xDE. Zero means that there is no
    // substitute.
    struct Case {
        u32 code, half;
    } cases[] = {
        {0x8341, 0xB1}, {0x834B, 0xDEB6}, {0x8370, 0xDFCA}, {0x8340, 0xA7}, {0x8362, 0xAF},
        {0x837F, 0},    {0x838E, 0},      {0x838F, 0xDC},   {0x8393, 0},    {0x833F, 0},
    };
    for (const Case &c : cases) EXPECT_EQ(kanaHalfWidth(c.code), c.half) << std::hex << c.code;
}

TEST(RenderGlyph, CoverageInEachFormat) {
    // One row: pixels 0 and 2 set (bits 15 and 13).
    const u8 rows[2] = {0xA0, 0x00};
    struct Case {
        i32 format;
        int bytes;
        u8 expected[12];
    } cases[] = {
        {4, 3, {0xFF, 0x00, 0xFF}},
        {5, 6, {0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF}},
        {10, 12, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
        {11, 12, {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case &c : cases) {
        u8 out[16];
        // The filler shows an overrun: the byte just after the expected output must still be 0x55.
        std::memset(out, 0x55, sizeof out);
        BitmapFont::renderGlyph(out, 0, c.format, rows, 3, 1);
        EXPECT_EQ(std::memcmp(out, c.expected, c.bytes), 0) << c.format;
        EXPECT_EQ(out[c.bytes], 0x55) << c.format;
    }
    u8 untouched[4] = {1, 2, 3, 4};
    // Format 9 is not one the renderer handles, so the destination must stay as it was.
    BitmapFont::renderGlyph(untouched, 0, 9, rows, 3, 1);
    EXPECT_EQ(untouched[0], 1);

    // A pitch leaves the bytes between rows alone.
    const u8 two[4] = {0x80, 0x00, 0x40, 0x00};
    u8 grid[8];
    std::memset(grid, 0x55, sizeof grid);
    // Two pixels at one byte each with a pitch of 4 leave bytes 2, 3, 6 and 7 unwritten.
    BitmapFont::renderGlyph(grid, 4, 4, two, 2, 2);
    const u8 want[8] = {0xFF, 0x00, 0x55, 0x55, 0x00, 0xFF, 0x55, 0x55};
    EXPECT_EQ(std::memcmp(grid, want, 8), 0);
}

}  // namespace
