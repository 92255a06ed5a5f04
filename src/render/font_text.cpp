// Drawing and measuring text with the inline text codes.
#include "core/text_utils.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "render/surface.h"

namespace {

// One lookup serves the texts of all fonts. While it is null, icon codes are still consumed but
// take no width.
TextIconLookup gTextIconLookup;

enum GroupKind : u8 { GROUP_MODE, GROUP_COLOUR, GROUP_KANJI };

// What saved holds depends on kind: the text mode, the colour word or the kanji flag that was in
// force before the group opened.
struct Group {
    GroupKind kind;
    u32 saved;
};

// The open groups of one text; opening beyond the limit is ignored and the
// matching close then restores nothing.
struct GroupStack {
    Group groups[kTextGroups];
    i32 depth = 0;
    i32 overflow = 0;

    void open(GroupKind kind, u32 saved) {
        if (depth < kTextGroups) groups[depth++] = {kind, saved};
        else ++overflow;
    }
    const Group *close() {
        // Groups beyond the limit are the innermost, so their closes come first. With nine opened,
        // the first close only lowers overflow and the next eight restore the stored groups in
        // reverse order.
        if (overflow) {
            --overflow;
            return nullptr;
        }
        return depth ? &groups[--depth] : nullptr;
    }
};

int iconRect(i32 icon, Surface **picture, i32 *rect) {
    if (!gTextIconLookup) return 0;
    // The size is cleared before the call, so a lookup that reports success without setting a
    // width still counts as no icon.
    rect[4] = rect[5] = 0;
    return gTextIconLookup(icon, picture, rect) && *picture && rect[4] > 0;
}

i32 iconWidth(i32 icon) {
    Surface *picture = nullptr;
    i32 rect[6] = {};
    return iconRect(icon, &picture, rect) ? rect[4] : 0;
}

// The first byte lands in the low bits, as the colour word of the draw list needs: FF 80 01 FF
// becomes 0xFF0180FF.
u32 colourOf(const u8 *bytes) {
    return static_cast<u32>(bytes[0]) | static_cast<u32>(bytes[1]) << 8 | static_cast<u32>(bytes[2]) << 16 |
           static_cast<u32>(bytes[3]) << 24;
}

// The four colour bytes, or as many as the text still holds.
bool takeColour(const u8 *&p, u32 *out) {
    // A zero byte ends the text even among the colour bytes. The cursor is then left on that zero,
    // so the caller's loop reads it next and stops instead of running past the end.
    for (int i = 0; i < 4; ++i)
        if (!p[i]) {
            p += i;
            return false;
        }
    *out = colourOf(p);
    p += 4;
    return true;
}

}  // namespace

void fontSetIconLookup(TextIconLookup lookup) { gTextIconLookup = lookup; }

// Expects p just behind the character in question. Parameter bytes are stepped over because a
// colour or icon byte of 0x20 or more would otherwise pass for a printable character.
bool Font::lastCharacter(const u8 *p) {
    while (u32 c = *p++) {
        if (c >= 0x20) return false;
        if (c == TEXT_COLOUR) {
            for (int i = 0; i < 4 && *p; ++i) ++p;
        } else if (c == TEXT_ICON && *p) {
            ++p;
        }
    }
    return true;
}

// One text being drawn: the pen, the open primitive and its texture.
struct TextPen {
    Font &font;
    i32 x;
    const Surface *texture = nullptr;
    bool open = false;

    // Has to run before the blend, the colour or the texture changes, because the quads already
    // queued belong to the primitive opened under the old state. Clearing texture makes the next
    // quad open a new primitive.
    void end() {
        if (open) gDrawList->end();
        open = false;
        texture = nullptr;
    }
    void selectColour() {
        if (font.descriptor.alwaysBlend) gDrawList->setBlend(BLEND_ALPHA);
        else gDrawList->blendForColour(font.textColour, font.textAlpha);
        gDrawList->setColour(font.textColour, font.textAlpha);
    }
    void quad(const GlyphPiece &piece, i32 y) {
        // Neighbouring glyphs from one texture share a primitive; only a change of texture, or an
        // earlier end, costs a new one.
        if (!open || piece.texture != texture) {
            if (open) gDrawList->end();
            gDrawList->beginTextured(PRIM_QUADS, piece.texture);
            texture = piece.texture;
            open = true;
        }
        // texturedSprite reads six values from this address on (the texel rectangle, then width
        // and height), so the glyph's fields from left onwards must keep that order.
        gDrawList->texturedSprite(x + piece.xOffset, y + piece.yOffset, &piece.glyph->left);
    }
};

// Returns how far the pen moved. Colour codes overwrite textColour while the text is drawn, so
// both ways out of the loop close the primitive and put savedColour back.
i32 Font::draw(i32 x, i32 y, i32 maxWidth, const u8 *text) {
    if (!text || !descriptor.height) return 0;
    i32 mode = textMode;
    i32 kanji = 0;
    GroupStack groups;
    const i32 x0 = x;
    bool limited = maxWidth && measure(text) > maxWidth;
    // Room for three dots is kept free at the right. With x = 10, maxWidth = 100 and a dot advance
    // of 4 the limit is 98, and the first glyph that would end beyond it is replaced by the dots.
    // A maxWidth of 0 means no limit and skips the measuring.
    i32 limit = limited ? x + maxWidth - 3 * advance('.') : 0;
    const u32 savedColour = textColour;
    TextPen pen{*this, x};
    pen.selectColour();
    const u8 *p = text;
    while (u32 c = *p++) {
        if (c < 0x20) {
            switch (c) {
            case TEXT_CELLS: groups.open(GROUP_MODE, mode), mode = TEXT_MODE_CELLS; break;
            case TEXT_PROPORTIONAL: groups.open(GROUP_MODE, mode), mode = TEXT_MODE_PROPORTIONAL; break;
            case TEXT_FIXED: groups.open(GROUP_MODE, mode), mode = TEXT_MODE_FIXED; break;
            case TEXT_KANJI: groups.open(GROUP_KANJI, kanji), kanji = 1; break;
            case TEXT_COLOUR: {
                u32 colour = 0;
                if (!takeColour(p, &colour)) break;
                groups.open(GROUP_COLOUR, textColour);
                pen.end();
                textColour = colour;
                pen.selectColour();
                break;
            }
            case TEXT_CLOSE:
                if (const Group *g = groups.close()) {
                    if (g->kind == GROUP_MODE) mode = static_cast<i32>(g->saved);
                    else if (g->kind == GROUP_KANJI) kanji = static_cast<i32>(g->saved);
                    else {
                        pen.end();
                        textColour = g->saved;
                        pen.selectColour();
                    }
                }
                break;
            case TEXT_ICON: {
                if (!*p) break;
                i32 icon = *p++;
                Surface *picture = nullptr;
                i32 rect[6] = {};
                if (!iconRect(icon, &picture, rect)) break;
                pen.end();
                gDrawList->setBlend(BLEND_ALPHA);
                // White leaves the picture's own colours as they are, while the text's alpha still
                // applies. The text colour must be selected again afterwards.
                gDrawList->setColour(0xFFFFFFFFu, textAlpha);
                // The icon's lower edge sits 3 pixels above the bottom of the line: with a line
                // height of 20 and an icon 12 high it covers y + 5 to y + 17.
                picture->drawQuad(pen.x, y + descriptor.lineHeight - rect[5] - 3, rect[4], rect[5], rect);
                pen.selectColour();
                pen.x += rect[4];
                break;
            }
            default: break;
            }
            continue;
        }
        // An override of getGlyph may return several pieces for one character and move p past
        // further bytes, but it must not write more than these four.
        GlyphPiece pieces[4];
        int n = getGlyph(pieces, kanji, c, &p);
        for (int i = 0; i < n; ++i) {
            const GlyphPiece &piece = pieces[i];
            i32 step = piece.advance;
            if (mode == TEXT_MODE_FIXED) {
                step = descriptor.fixedAdvance;
            } else if (mode == TEXT_MODE_CELLS) {
                step = descriptor.cellWidth;
                // Centres a narrow glyph in its cell. For a cell of 10 and a glyph 5 wide, pad is
                // 2: the pen moves 2 before the glyph and 8 after it, so the cell still takes 10.
                if (piece.glyph->width < step) {
                    i32 pad = (step - piece.glyph->width) / 2;
                    pen.x += pad;
                    step -= pad;
                }
            }
            if (!step) continue;
            if (limited && pen.x + step > limit) {
                GlyphPiece dots[4];
                const u8 *none = nullptr;
                if (getGlyph(dots, 0, '.', &none) > 0 && dots[0].advance) {
                    i32 dotX = pen.x;
                    for (int k = 0; k < 3; ++k) {
                        pen.x = dotX + k * dots[0].advance;
                        pen.quad(dots[0], y);
                    }
                    // The pen goes back to where the dots began, so the returned width does not
                    // include them.
                    pen.x = dotX;
                }
                pen.end();
                textColour = savedColour;
                return pen.x - x0;
            }
            pen.quad(piece, y);
            pen.x += step;
        }
    }
    pen.end();
    textColour = savedColour;
    return pen.x - x0;
}

i32 Font::measure(const u8 *text) { return measureText(text, false); }

// Follows the text codes the same way as draw, so a change to the codes there has to be made here
// too, or the shortening is decided on a wrong width.
i32 Font::measureText(const u8 *text, bool sjis) {
    if (!text || !descriptor.height) return 0;
    i32 width = 0;
    i32 mode = textMode;
    i32 kanji = 0;
    GroupStack groups;
    const u8 *p = text;
    while (u32 c = *p++) {
        if (c < 0x20) {
            switch (c) {
            case TEXT_CELLS: groups.open(GROUP_MODE, mode), mode = TEXT_MODE_CELLS; break;
            case TEXT_PROPORTIONAL: groups.open(GROUP_MODE, mode), mode = TEXT_MODE_PROPORTIONAL; break;
            case TEXT_FIXED: groups.open(GROUP_MODE, mode), mode = TEXT_MODE_FIXED; break;
            case TEXT_KANJI: groups.open(GROUP_KANJI, kanji), kanji = 1; break;
            case TEXT_COLOUR: {
                u32 unused = 0;
                // The colour is of no use here, but the group must be opened so that its close
                // does not take a mode or kanji group instead.
                if (takeColour(p, &unused)) groups.open(GROUP_COLOUR, 0);
                break;
            }
            case TEXT_CLOSE:
                if (const Group *g = groups.close()) {
                    if (g->kind == GROUP_MODE) mode = static_cast<i32>(g->saved);
                    else if (g->kind == GROUP_KANJI) kanji = static_cast<i32>(g->saved);
                }
                break;
            case TEXT_ICON:
                if (*p) width += iconWidth(*p++);
                break;
            default: break;
            }
            continue;
        }
        // When measureKanji does not know the character it returns 0, and the lead byte is
        // measured below as a single-byte code.
        if (sjis && isSjisLeadByte(c)) {
            i32 kanjiWidth = 0;
            if (measureKanji(c, &p, kanji, &kanjiWidth)) {
                width += kanjiWidth;
                continue;
            }
        }
        if (!hasGlyph(c)) continue;
        if (mode == TEXT_MODE_FIXED) width += descriptor.fixedAdvance;
        else if (mode == TEXT_MODE_CELLS) width += descriptor.cellWidth;
        else width += lastCharacter(p) ? descriptor.glyphs[c].width : descriptor.advances[c];
    }
    return width;
}

int Font::measureKanji(u32, const u8 **, i32, i32 *) { return 0; }
