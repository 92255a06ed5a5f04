// Text through the render list (decoded records), the host rasteriser with
// Liberation Sans, and the bitmap font's Shift-JIS measuring.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstring>

#include "fonts/fonts.h"
#include "gui/gui_fixture.h"
#include "render/bitmap_font.h"
#include "render/surface.h"

using namespace guitest;

namespace {

// One drawn glyph or icon, turned from the corner pair in the record into a position and a size.
struct Quad {
    i32 x, y, w, h;
    i32 sx;  // first texel column: the code in the test font
};

// Collects the recorded quads in drawing order. The fifth word is the left texel column, which in
// the test font equals the character code, so a test can tell which character was drawn.
std::vector<Quad> quads() {
    std::vector<Quad> out;
    for (const DrawCommand &c : recordedCommands())
        if (c.code == DL_QUAD)
            out.push_back({static_cast<i32>(c.word[0]), static_cast<i32>(c.word[1]),
                           static_cast<i32>(c.word[2] - c.word[0]), static_cast<i32>(c.word[3] - c.word[1]),
                           static_cast<i32>(c.word[4])});
    return out;
}

// Collects the colour words sent, which shows where colour changes happen but not which glyphs
// they cover.
std::vector<u32> colours() {
    std::vector<u32> out;
    for (const DrawCommand &c : recordedCommands())
        if (c.code == DL_COLOUR) out.push_back(c.word[0]);
    return out;
}

// A root whose icon 1 is 7 x 14 at (0, 88) of an icon picture.
class IconDesktop : public Desktop {
public:
    IconDesktop() : Desktop(nullptr) {}
    Surface icons;
    int getIcon(Surface **picture, i32 *rect, i32 icon) override {
        // The picture pointer is optional. For an icon other than 1 the call still returns 1 but
        // leaves the rectangle untouched, so the result alone does not tell whether the icon
        // exists.
        if (picture) *picture = &icons;
        if (icon != 1) return 1;
        // The order is left, top, right, bottom, then width and height: 88 + 14 = 102.
        const i32 r[6] = {0, 88, 7, 102, 7, 14};
        std::memcpy(rect, r, sizeof r);
        return 1;
    }
};

class FontTest : public GuiFixture {
protected:
    void SetUp() override {
        GuiFixture::SetUp();
        // The recorded list is shared between tests, so it is emptied before the hook goes in. The
        // base SetUp has to run first because it prepares the host whose table is changed here.
        recordedCommands().clear();
        host.inner.hostSubmitDrawList = recordCommands;
    }
    const u8 *text(const char *t) { return reinterpret_cast<const u8 *>(t); }
};

TEST_F(FontTest, CutTextEndsWithThreeDots) {
    // The three numbers are the advance, the line height and the glyph width.
    TestFont font(10, 12, 8);
    i32 width = font.draw(100, 20, 45, text("abcdefgh"));
    // Limit 100 + 45 - 3 * 10 = 115: "a" ends at 110, "b" would pass it.
    std::vector<Quad> q = quads();
    ASSERT_EQ(q.size(), 4u);
    EXPECT_EQ(q[0].sx, 'a');
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(q[1 + i].sx, '.');
        EXPECT_EQ(q[1 + i].x, 110 + 10 * i);
    }
    EXPECT_EQ(width, 10) << "the dots are not counted";
    recordedCommands().clear();
    EXPECT_EQ(font.draw(0, 0, 500, text("ab")), 20);
    EXPECT_EQ(quads().size(), 2u);
}

TEST_F(FontTest, CellsCentreNarrowGlyphsAndGroupsRestore) {
    // In a cell of 14 a glyph 8 wide starts (14 - 8) / 2 = 3 pixels in, so the second one is at 14
    // + 3 = 17. After the group closes, the text goes on at 28 without centring.
    TestFont font(10, 12, 8);  // cells of 14
    font.draw(0, 0, 0,
              text("\x10"
                   "ab\x1f"
                   "c"));
    std::vector<Quad> q = quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[0].x, 3);
    EXPECT_EQ(q[1].x, 17);
    EXPECT_EQ(q[2].x, 28) << "back to proportional after 0x1F";
    EXPECT_EQ(font.measure("\x10"
                           "ab\x1f"
                           "c"),
              14 + 14 + 8);
    EXPECT_EQ(font.measure("AB"), 10 + 8) << "the last character counts its glyph width";
    EXPECT_EQ(font.measure("\x1f\x1f"
                           "A"),
              8)
        << "unmatched closes do nothing";
    // Twelve nested groups with matching closes must still measure one character. It counts its
    // full 10 here, not the glyph width of 8 it has outside such a group.
    std::string deep(12, '\x15');
    deep += "A";
    deep += std::string(12, '\x1f');
    EXPECT_EQ(font.measure(deep.c_str()), 10);
}

TEST_F(FontTest, ColourGroupLastsUntilItsClose) {
    TestFont font(10, 12, 8);
    u32 white = 0xFFFFFFFFu;
    // The group code is followed by red, green, blue and a fourth byte. These are data, so 0x20
    // and 0x30 are not drawn as characters, and the close brings the previous colour back.
    font.setColour(&white, 256);
    font.draw(0, 0, 0,
              text("a\x12\x10\x20\x30\xff"
                   "b\x1f"
                   "c\x1f"));
    std::vector<u32> c = colours();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0], 0xFFFFFFFFu);
    EXPECT_EQ(c[1], 0xFF302010u);
    EXPECT_EQ(c[2], 0xFFFFFFFFu);
    // The colour of a group applies while drawing and does not change the font's own setting.
    EXPECT_EQ(font.textColour, white);
    // The four colour bytes have no width: 10 for the first letter and 8 for the last.
    EXPECT_EQ(font.measure("a\x12\x10\x20\x30\xff"
                           "b\x1f"),
              18);
    EXPECT_EQ(font.measure("a\x12\x10"), 8) << "a colour code cut short ends the text";
}

TEST_F(FontTest, InlineIconSitsOnTheLine) {
    // The factory must be in place before the root is created, because text finds its icons
    // through the root.
    guiSetRootFactory([]() -> Desktop * { return new IconDesktop(); });
    ASSERT_EQ(guiCreateRoot(&gDisplayState), 1);
    TestFont font(10, 16, 8);
    i32 width = font.draw(50, 100, 0,
                          text("a\x14\x01"
                               "b"));
    std::vector<Quad> q = quads();
    ASSERT_EQ(q.size(), 3u);
    EXPECT_EQ(q[1].x, 60);
    // The icon's bottom edge stays 3 pixels above the bottom of the line: 116 - 3 - 14 = 99.
    EXPECT_EQ(q[1].y, 100 + 16 - 14 - 3);
    EXPECT_EQ(q[1].w, 7);
    EXPECT_EQ(q[1].h, 14);
    EXPECT_EQ(q[2].x, 67);
    // Drawing returns the full advances, 10 + 7 + 10 = 27, while measuring counts the last letter
    // by its glyph width and gives 25.
    EXPECT_EQ(width, 27);
    EXPECT_EQ(font.measure("a\x14\x01"
                           "b"),
              10 + 7 + 8);
    EXPECT_EQ(font.measure("a\x14\x09"), 8) << "an icon without a rectangle is skipped";
}

TEST_F(FontTest, EmptyFontDrawsAndMeasuresNothing) {
    Font font;
    EXPECT_EQ(font.draw(0, 0, 0, text("abc")), 0);
    EXPECT_EQ(font.measure("abc"), 0);
    // The range ends before it starts, so create fails and the font stays empty.
    EXPECT_EQ(font.create("arial", 13, 0, 0, 90, 80), 0);
    EXPECT_TRUE(quads().empty());
}

// FreeType's own answer for a code of Liberation Sans at a pixel height.
int freetypeAdvance(int code, int height) {
    FT_Library lib;
    FT_Face face;
    if (FT_Init_FreeType(&lib)) return -1;
    std::string path = std::string(kDefaultFontDir) + "LiberationSans-Regular.ttf";
    int advance = -1;
    if (!FT_New_Face(lib, path.c_str(), 0, &face)) {
        FT_Set_Pixel_Sizes(face, 0, height);
        // The advance is in 64ths of a pixel, and adding 32 before the shift rounds to the nearest
        // whole one: 616 / 64 = 9.6 gives 10. Light hinting can change the advance, so this mode
        // has to match the host's.
        if (!FT_Load_Char(face, code, FT_LOAD_RENDER | FT_LOAD_TARGET_LIGHT))
            advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
        FT_Done_Face(face);
    }
    FT_Done_FreeType(lib);
    return advance;
}

TEST_F(FontTest, LiberationSansThroughTheHost) {
    host.inner.hostSubmitDrawList = nullptr;
    Font font;
    ASSERT_EQ(font.create("Arial", 13, 0, 0, 32, 127), 1);
    EXPECT_EQ(font.advance('A'), freetypeAdvance('A', 13));
    EXPECT_GT(font.lineHeight(), 12);
    EXPECT_TRUE(font.hasGlyph(126));
    EXPECT_FALSE(font.hasGlyph(127)) << "the last code stays outside";
    EXPECT_EQ(font.descriptor.alwaysBlend, 1);
    const GlyphInfo &g = font.descriptor.glyphs['A'];
    void *pixels = nullptr;
    int pitch = 0;
    i32 format = 0;
    // The pixels can be read only between lock and unlock. Rows are pitch bytes apart, which need
    // not equal the atlas width.
    ASSERT_EQ(font.atlas->lock(&pixels, &pitch, &format), 1);
    ASSERT_EQ(format, SURFACE_ALPHA);
    long coverage = 0;
    for (i32 y = g.top; y < g.bottom; ++y)
        for (i32 x = g.left; x < g.right; ++x) coverage += static_cast<const u8 *>(pixels)[y * pitch + x];
    font.atlas->unlock(0);
    EXPECT_GT(coverage, 255 * 10) << "the glyph's pixels are in the atlas";
    EXPECT_EQ(font.measure("AV"), font.advance('A') + font.descriptor.glyphs['V'].width);
    // Fixed cells are as wide as the widest digit, not as the widest glyph (W).
    int widestDigit = 0;
    for (int c = '0'; c <= '9'; ++c) widestDigit = std::max(widestDigit, freetypeAdvance(c, 13));
    EXPECT_EQ(font.descriptor.cellWidth, widestDigit);
    EXPECT_EQ(font.descriptor.fixedAdvance, widestDigit);
    EXPECT_LT(widestDigit, font.advance('W'));

    // A second font on the same atlas from row 64 down.
    Font second;
    // The atlas has to be shared before create, which then places its glyphs from row 64 down,
    // below those of the first font. Both fonts hold a reference, hence the count of 2.
    ASSERT_EQ(second.useAtlas(font.atlas, 64), 1);
    ASSERT_EQ(second.create("arial", 9, 0, 0, -1, -1), 1);
    EXPECT_GE(second.descriptor.glyphs['a'].top, 64);
    EXPECT_EQ(font.atlas->refCount, 2);
}

TEST_F(FontTest, MissingFontFileFailsClearly) {
    host.inner.hostSubmitDrawList = nullptr;
    linuxHostSetFontDir("/nonexistent-fonts/");
    Font font;
    EXPECT_EQ(font.create("arial", 13, 0, 0, 32, 127), 0);
    EXPECT_EQ(font.height(), 0);
    EXPECT_EQ(font.measure("A"), 0);
    linuxHostSetFontDir("");
    Font other;
    EXPECT_EQ(other.create("Comic", 13, 0, 0, 32, 127), 0) << "faces the host does not know";
    // The face name is matched without regard to case, and the second argument of 1 selects the
    // bold file.
    EXPECT_EQ(linuxHostFontFile("ARIAL", 1), std::string(kDefaultFontDir) + "LiberationSans-Bold.ttf");
}

TEST_F(FontTest, BitmapFontMeasuresShiftJis) {
    host.inner.hostSubmitDrawList = nullptr;
    BitmapFont font;
    ASSERT_EQ(font.create("arial", 13, 0, 0, 32, 127), 1);
    static const u8 kana[] = {0xA0, 0xB1, 0xB6, 0xDE, 0xDF, 0};
    // The half-width kana lie outside the range given to create, so they are added here. The
    // substitution inside a kanji group below needs 0xB6 and 0xDE.
    ASSERT_EQ(font.addGlyphs(kana), 1);
    // The last kanji of a text is one pixel narrower, whatever control codes follow it.
    struct Case {
        const char *text;
        i32 width;
    } cases[] = {
        {"\x88\x9f", 13},
        {"\x88\x9f\x88\x9f", 27},
        {"\x88\x9f\x1f", 13},
        {"\x13\x88\x9f\x1f", 13},
        {"\x12\x10\x20\x30\xff\x88\x9f\x1f\x1f", 13},
        {"\x88\x9f\x1fY", 14 + font.descriptor.glyphs['Y'].width},
    };
    for (const Case &c : cases) EXPECT_EQ(font.measure(c.text), c.width) << testing::PrintToString(c.text);
    // ga inside a kanji group: ka and the voicing mark, 8 + 6.
    EXPECT_EQ(font.measure("\x13\x83\x4b\x1f"), 14);
    EXPECT_EQ(font.measure("\x83\x4b"), 13);
    // 0x82 0x59 is no character: two single bytes, only the Y has width.
    EXPECT_EQ(font.measure("\x82\x59"), font.descriptor.glyphs['Y'].width);
    GlyphPiece pieces[4];
    const u8 *cursor = text("\x4b");
    // The lead byte is passed by value and the cursor already stands on the trail byte. The voiced
    // kana comes back as two pieces, so the caller's array needs room for more than one.
    EXPECT_EQ(font.getGlyph(pieces, 1, 0x83, &cursor), 2);
    EXPECT_EQ(pieces[1].advance, 6);
}

}  // namespace
