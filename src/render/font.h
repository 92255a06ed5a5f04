// The text font of the GUI: glyphs rasterised by the host into a shared
// 256 x 256 alpha atlas, drawn as textured quads with the inline text codes
// (modes, colours, kanji, icons) and "..." shortening.
//   Font: create, atlas sharing, colours       font.cpp
//   Font: draw, measure, text codes, icons     font_text.cpp
#pragma once
#include "core/host_types.h"
#include "core/text_string.h"
#include "core/types.h"

class Surface;

// One quad to draw, produced by getGlyph.
struct GlyphPiece {
    Surface *texture;
    const GlyphInfo *glyph;
    i32 advance;
    i32 xOffset;
    i32 yOffset;
};

// Control bytes inside interface texts.
enum TextCode : u8 {
    TEXT_CELLS = 0x10,         // group: mode 1
    TEXT_PROPORTIONAL = 0x11,  // group: mode 2
    TEXT_COLOUR = 0x12,        // group: 4 bytes r, g, b, a follow
    TEXT_KANJI = 0x13,         // group: kanji flag 1
    TEXT_ICON = 0x14,          // 1 byte: inline icon number
    TEXT_FIXED = 0x15,         // group: mode 0
    TEXT_CLOSE = 0x1F,         // close the last open group
};

enum TextMode : i32 { TEXT_MODE_FIXED = 0, TEXT_MODE_CELLS = 1, TEXT_MODE_PROPORTIONAL = 2 };

constexpr int kFontAtlasSize = 256;
constexpr int kTextGroups = 8;

// Where the inline icons of texts come from (the GUI host installs its
// root's): 1 with the picture and its rectangle (the size in rect[4] and
// rect[5]), 0 for no such icon. Without one, icons draw nothing.
using TextIconLookup = int (*)(i32 icon, Surface **picture, i32 *rect);
void fontSetIconLookup(TextIconLookup lookup);

class Font : public HostObject {
public:
    Font();
    virtual ~Font();
    Font(const Font &) = delete;
    Font &operator=(const Font &) = delete;

    virtual int getGlyph(GlyphPiece *out, i32 kanji, u32 code, const u8 **cursor);
    virtual i32 advance(u32 code);
    virtual int create(const char *face, i32 height, i32 flagA, i32 flagB, i32 first, i32 last);
    virtual int addGlyphs(const u8 *codes);
    virtual i32 draw(i32 x, i32 y, i32 maxWidth, const u8 *text);
    virtual i32 measure(const u8 *text);

    int createAtlas(i32 w, i32 h);
    int useAtlas(Surface *sharedAtlas, i32 originY);
    void setAtlasFilter(i32 on);
    void setColour(const u32 *colour, i32 alpha);
    void useThemeColour0(i32 alpha) { useThemeColour(0, alpha); }
    void useThemeColour1(i32 alpha) { useThemeColour(1, alpha); }
    void useThemeColour2(i32 alpha) { useThemeColour(2, alpha); }
    void useThemeColour(i32 index, i32 alpha);
    i32 drawText(i32 x, i32 y, const char *text);
    i32 printf(i32 x, i32 y, const char *format, ...) __attribute__((format(printf, 4, 5)));

    // Text forms of draw and measure.
    i32 draw(i32 x, i32 y, i32 maxWidth, const char *text) {
        return draw(x, y, maxWidth, reinterpret_cast<const u8 *>(text));
    }
    i32 measure(const char *text) { return measure(reinterpret_cast<const u8 *>(text)); }

    // Operations nothing in the system calls
    void setTextMode(i32 mode) { textMode = mode; }
    i32 drawColoured(i32 x, i32 y, const char *text, const u32 *colour, i32 alpha);
    i32 drawThemed(i32 x, i32 y, const char *text, i32 alpha);
    void setShadowColour(const u32 *colour, i32 alpha);
    void selectTextColour();
    void selectShadowColour();
    void releaseAtlas();
    int ensureAtlas(i32 *w, i32 *h);

    i32 lineHeight() const { return descriptor.lineHeight; }
    i32 height() const { return descriptor.height; }
    i32 request() const { return descriptor.request; }
    bool hasGlyph(u32 code) const {
        return static_cast<i32>(code) >= descriptor.firstCode && static_cast<i32>(code) < descriptor.endCode;
    }

    // Fields, in order
    u32 textColour = 0xFFFFFFFFu;
    u32 shadowColour = 0;
    i32 textAlpha = 256;
    i32 shadowAlpha = 256;
    Surface *atlas = nullptr;
    i32 packX = 0, packY = 0;
    i32 atlasOriginRow = 0;
    String textBuffer;
    i32 textMode = TEXT_MODE_PROPORTIONAL;
    FontDescriptor descriptor;

protected:
    void clearRange();
    void dropAtlas();
    // Measuring with Shift-JIS pairs when sjis is set (the bitmap font).
    i32 measureText(const u8 *text, bool sjis);
    // Whether no printable character follows (control codes and their
    // parameter bytes do not count).
    static bool lastCharacter(const u8 *p);
    // Width of a two-byte character starting with lead; moves *cursor past
    // its trail byte. 0 when it is no known character.
    virtual int measureKanji(u32 lead, const u8 **cursor, i32 kanji, i32 *width);
};
