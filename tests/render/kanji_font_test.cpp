/*
 * Checks the path of a kanji glyph from font text to packed bitmap, and the code conversions it
 * rests on. The loading tests write a small text font to a file, have kanjiLoadText parse it into
 * the global gKanjiStore and export it to a buffer, then look at the buffer, the log and the
 * emptied store. That store is shared, so the fixture sets it up before each of its tests and
 * frees it afterwards. The last test covers the separate chains in which BitmapFont keeps its
 * kanji entries.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <vector>

#include "render/bitmap_font.h"
#include "render/kanji_font.h"
#include "core/host.h"
#include "support/test_host.h"

namespace {

// The pairs sit at the seams of the mapping. 0x2160 gives 0x8180 because trail byte 0x7F is
// skipped, and 0x5E7E to 0x5F21 jumps from lead byte 0x9F to 0xE0. Codes outside either range, or
// in one of these gaps, must convert to 0.
TEST(KanjiCodes, JisAndShiftJis) {
    struct Case {
        u32 jis, sjis;
    } pairs[] = {{0x2121, 0x8140}, {0x2221, 0x819F}, {0x3021, 0x889F}, {0x2160, 0x8180},
                 {0x5E7E, 0x9FFC}, {0x5F21, 0xE040}, {0x7426, 0xEAA4}, {0x7E7E, 0xEFFC}};
    for (const Case &c : pairs) {
        EXPECT_EQ(jisToSjis(c.jis), c.sjis) << std::hex << c.jis;
        EXPECT_EQ(sjisToJis(c.sjis), c.jis) << std::hex << c.sjis;
    }
    for (u32 bad : {0x7F21u, 0x2020u, 0x217Fu, 0x0u, 0x2100u}) EXPECT_EQ(jisToSjis(bad), 0u) << std::hex << bad;
    for (u32 bad : {0x8040u, 0xA040u, 0x817Fu, 0x81FDu, 0xF040u, 0x8139u})
        EXPECT_EQ(sjisToJis(bad), 0u) << std::hex << bad;
    // Every JIS code converts back.
    for (u32 hi = 0x21; hi <= 0x7E; hi++)
        for (u32 lo = 0x21; lo <= 0x7E; lo++) ASSERT_EQ(sjisToJis(jisToSjis(hi << 8 | lo)), hi << 8 | lo);
}

// The return value is the number of digits, and 0 means failure; this tells a parsed "0" (one
// digit) from no number at all. Space around the number is accepted, but a stray letter or a ninth
// digit rejects the text.
TEST(KanjiCodes, ParseHex) {
    struct Case {
        const char *text;
        int digits;
        u32 value;
    } cases[] = {
        {"  1f\n", 2, 0x1F}, {"\tFFF", 3, 0xFFF}, {"1g", 0, 0},       {"123456789", 0, 0}, {"12345678", 8, 0x12345678},
        {"", 0, 0},          {"  ", 0, 0},        {"ab cd", 2, 0xAB}, {"0\r\n", 1, 0},
    };
    for (const Case &c : cases) {
        // Starts at a value no case expects, so the check also proves that a failed parse stores
        // 0.
        u32 v = 99;
        EXPECT_EQ(parseHex(c.text, &v), c.digits) << c.text;
        EXPECT_EQ(v, c.value) << c.text;
    }
}

class KanjiLoad : public ::testing::Test {
protected:
    TestHost host;
    void SetUp() override { kanjiCacheInit(); }
    void TearDown() override { kanjiCacheFree(); }

    // The temporary stream is closed at the end of its statement, so the file is complete before
    // its path is returned.
    std::string font(const std::string &name, const std::string &text) {
        std::ofstream(host.posixPath(name), std::ios::binary) << text;
        return host.corePath(name);
    }
    // Builds one glyph entry with the same hex text in each row. The code is carried by the
    // STARTCHAR line; the tests vary the row count to make bitmaps that are too short or too long.
    static std::string glyph(u32 jis, int rows, const char *row) {
        char head[64];
        std::snprintf(head, sizeof head, "STARTCHAR %x\nENCODING 0\nBITMAP\n", jis);
        std::string s = head;
        for (int i = 0; i < rows; i++) s += std::string(row) + "\n";
        return s + "ENDCHAR\n";
    }
};

TEST_F(KanjiLoad, TwelveDotGlyphsExportPacked) {
    // One glyph at 0x3021 (Shift-JIS 0x889F), every row FFF; one whose code
    // has no glyph index (row 0x29) is stored but not exported.
    std::string text = "COMMENT x\n" + glyph(0x3021, 12, "FFF") + glyph(0x2921, 12, "800");
    // A 12 x 12 glyph packed without gaps takes 144 bits, or 18 bytes.
    std::vector<u8> dest(kKanjiGlyphs * 18, 0);
    ASSERT_EQ(kanjiLoadText(font("k12.txt", text).c_str(), 1, dest.data(), static_cast<u32>(dest.size())), 1);
    EXPECT_TRUE(host.logged("kanji: 2 chars"));
    i32 index = sjisGlyphIndex(0x88, 0x9F);
    for (int b = 0; b < 18; b++) EXPECT_EQ(dest[index * 18 + b], 0xFF) << b;
    // Counts the set bytes of the whole buffer: exactly 18 means that the glyph without an index
    // left no trace anywhere.
    size_t set = 0;
    for (u8 v : dest) set += v != 0;
    EXPECT_EQ(set, 18u);
    // The store is empty afterwards.
    for (u8 *row : gKanjiStore.rows) EXPECT_EQ(row, nullptr);
}

TEST_F(KanjiLoad, SixteenDotGlyphsAndBounds) {
    std::string text = glyph(0x2121, 16, "8001") + glyph(0x7426, 16, "FFFF");
    std::vector<u8> dest(kKanjiGlyphs * 32, 0);
    // A destination too small for the last glyph takes only the first.
    u32 size = (sjisGlyphIndex(0xEA, 0xA4)) * 32;
    ASSERT_EQ(kanjiLoadText(font("k16.txt", text).c_str(), 0, dest.data(), size), 1);
    EXPECT_EQ(dest[0], 0x80);
    EXPECT_EQ(dest[1], 0x01);
    EXPECT_EQ(dest[31], 0x01);
    // The last glyph would begin at exactly this offset with 0xFF, so a 0 here shows that the size
    // limit was kept.
    EXPECT_EQ(dest[size], 0);
}

// Any error makes the whole load return 0. In the last case a good glyph for the first slot comes
// before the bad code, yet dest[0] keeps its 0x55, so nothing may be exported until each code has
// passed.
TEST_F(KanjiLoad, FormatErrorsFailAsAWhole) {
    struct Case {
        std::string text;
        const char *log;
    } cases[] = {
        {"STARTCHAR zz\nBITMAP\n", "kanji: can not get char index (line=STARTCHAR zz)"},
        {"BITMAP\nFFF\n", "kanji: no char index"},
        {glyph(0x3021, 12, "FFF").replace(glyph(0x3021, 12, "FFF").find("FFF"), 3, "FGF"),
         "kanji: bad bitmap (idx=3021 line=FGF)"},
        {glyph(0x3021, 13, "FFF"), "kanji: bitmap too big (nb > 12)"},
        {glyph(0x3021, 5, "FFF"), "kanji: uncomplete bitmap (nb=5 size=12)"},
        {glyph(0x2121, 12, "FFF") + glyph(0x7F21, 12, "FFF"), "kanji: unpack error (idx=7f21 type=1)"},
    };
    for (const Case &c : cases) {
        host.clearLog();
        std::vector<u8> dest(kKanjiGlyphs * 18, 0x55);
        EXPECT_EQ(kanjiLoadText(font("bad.txt", c.text).c_str(), 1, dest.data(), static_cast<u32>(dest.size())), 0)
            << c.log;
        EXPECT_TRUE(host.logged(c.log)) << c.log;
        EXPECT_EQ(dest[0], 0x55) << c.log;  // nothing exported
        for (u8 *row : gKanjiStore.rows) EXPECT_EQ(row, nullptr);
    }
    EXPECT_EQ(kanjiLoadText(font("ok.txt", "").c_str(), 2, nullptr, 0), 0);
    EXPECT_TRUE(host.logged("kanji: bad type 2"));
    EXPECT_EQ(kanjiLoadText(host.corePath("missing.txt").c_str(), 0, nullptr, 0), 0);
}

// Neighbouring codes of one row lie 32 bytes apart, the size of a 16 x 16 glyph. Row 0x30 has
// index 15; its two cells set presence bits 0 and 1, which makes 3. Codes outside 0x21 to 0x7E and
// type 2 give null.
TEST_F(KanjiLoad, CellsCountAndRefuseBadCodes) {
    u8 *a = kanjiCell(0x3021, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(kanjiCell(0x3022, 0), a + 32);
    EXPECT_EQ(gKanjiStore.useCounts[0x30 - 0x21], 2);
    EXPECT_EQ(gKanjiStore.presence[0x30 - 0x21][0], 3u);
    EXPECT_EQ(kanjiCell(0x2120, 0), nullptr);
    EXPECT_EQ(kanjiCell(0x7F21, 0), nullptr);
    EXPECT_EQ(kanjiCell(0x3021, 2), nullptr);
}

TEST(BitmapFontChains, KanjiChainedByLowByte) {
    TestHost host;
    BitmapFont font;
    EXPECT_EQ(font.findKanji(0x889F), nullptr);
    for (u32 code : {0x889Fu, 0x899Fu, 0x88A0u}) {
        auto *e = static_cast<BitmapFont::KanjiEntry *>(hostAlloc(sizeof(BitmapFont::KanjiEntry)));
        ASSERT_NE(e, nullptr);
        // Clears the fields the test does not set, before addKanji links the entry.
        std::memset(e, 0, sizeof *e);
        e->code = code;
        font.addKanji(e);
    }
    EXPECT_EQ(font.findKanji(0x899F)->code, 0x899Fu);
    EXPECT_EQ(font.findKanji(0x889F)->code, 0x889Fu);
    EXPECT_EQ(font.kanjiChains[0x9F]->code, 0x899Fu);  // the newest heads its chain
    // Shares the low byte 0x9F with two entries, so the search must compare the full code and not
    // stop at the chain.
    EXPECT_EQ(font.findKanji(0x8A9F), nullptr);
    font.freeKanji();
    EXPECT_EQ(font.kanjiChains[0x9F], nullptr);
}

}  // namespace
