// The panel painter: body, bevelled border, shadows and the tab strip.
#include "render/font.h"
#include "render/surface.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/paint.h"
#include "gui/widgets/panel.h"

namespace {

constexpr u32 kSkinTint = 0xfeffffff;

// An empty or reversed span gives a length of zero or less, which the paint functions skip.
struct Span {
    i32 from, to;  // x range, to exclusive
    i32 length() const { return to - from; }
};

// Texture and screen width are both w, so a narrower w crops the piece on its right instead of
// squeezing it.
void skinQuad(Surface *skin, const SkinPiece &piece, i32 x, i32 y, i32 w) {
    i32 texels[4] = {piece.u, piece.v, piece.u + w, piece.v + piece.h};
    skin->drawQuad(x, y, w, piece.h, texels);
}

}  // namespace

// Paints in layers: body, border, inner shadow, drop shadow and last the tab strip, which
// therefore lies over the rest. A background object replaces the plain fill colour.
void Panel::paintPanel(i32 px, i32 py, i32 alpha) {
    i32 a = (alpha * opacity) >> 8;
    if (!a) return;
    // The body leaves out the rows of the tab strip: height 100 with insetTop 22 gives a body of
    // 78 rows starting at py + 22.
    const i32 bodyY = py + insetTop, bodyH = height - insetTop - insetBottom, bodyBottom = bodyY + bodyH;
    if (background) paintBackground(background, px, bodyY, width, bodyH, a);
    else paintFill(px, bodyY, width, bodyH, fillColour, a);

    const i32 b = borderWidth;
    const bool left = borderSides & SIDE_LEFT, right = borderSides & SIDE_RIGHT;
    const bool top = borderSides & SIDE_TOP, bottom = borderSides & SIDE_BOTTOM;
    const bool stripTopEdge = tabPlacement & TABS_TOP, stripBottomEdge = tabPlacement & TABS_AT_BOTTOM;
    const bool flushLeft = tabPlacement & TABS_FLUSH_LEFT;
    if (b == 1 && (borderSides & 0xF)) {
        if (top) paintHLine(px, bodyY, width, borderColour, a);
        if (bottom) paintHLine(px, bodyBottom - 1, width, borderColour, a);
        // The vertical lines leave the first and last row to the horizontal ones, so a translucent
        // border is not blended twice at the corners.
        if (left) paintVLine(px, bodyY + 1, bodyH - 2, borderColour, a);
        if (right) paintVLine(px + width - 1, bodyY + 1, bodyH - 2, borderColour, a);
    } else if (b > 1 && (borderSides & 0xF)) {
        // The side bands take the full height and the top and bottom bands fit between them, again
        // so that corners are blended once.
        if (left) paintFill(px, bodyY, b, bodyH, borderColour, a);
        if (right) paintFill(px + width - b, bodyY, b, bodyH, borderColour, a);
        // The bands between the side bands, cut where the tabs open in.
        const i32 cut = stripWidth - 2 * b - 1;
        // Shortens a band at the end where the tabs sit. With px 0, width 200, both sides, b 3 and
        // stripWidth 122, cut is 115: flush left leaves 118 to 197, otherwise 3 to 82 remains.
        auto band = [&](bool cutHere) {
            Span s{px + (left ? b : 0), px + width - (right ? b : 0)};
            if (cutHere && cut > 0) {
                if (flushLeft) s.from += cut;
                else s.to -= cut;
            }
            return s;
        };
        Span topBand = band(stripTopEdge), bottomBand = band(stripBottomEdge);
        if (top) paintFill(topBand.from, bodyY, topBand.length(), b, borderColour, a);
        if (bottom) paintFill(bottomBand.from, bodyBottom - b, bottomBand.length(), b, borderColour, a);
        // Bevel: light from the top left on the outer edges, the opposite inside.
        if (left) paintVLine(px, bodyY, bodyH, lightColour, a);
        if (top) {
            Span s{px, px + width};
            // The conditional picks which end of the span moves: the start moves right for
            // flush-left tabs, otherwise the end moves left. The outer line runs over the side
            // bands, so it is trimmed by the strip width and not by cut.
            if (stripTopEdge) (flushLeft ? s.from : s.to) += flushLeft ? stripWidth - 2 : -(stripWidth - 2);
            paintHLine(s.from, bodyY, s.length(), lightColour, a);
        }
        // The dark lines come after the light ones and so lie on top at the corner pixels they
        // share.
        if (right) paintVLine(px + width - 1, bodyY, bodyH, darkColour, a);
        if (bottom) {
            Span s{px, px + width};
            if (stripBottomEdge) (flushLeft ? s.from : s.to) += flushLeft ? stripWidth - 1 : -(stripWidth - 1);
            paintHLine(s.from, bodyBottom - 1, s.length(), darkColour, a);
        }
        // The inner edges reuse the trimmed bands, so their lines stop at the tab opening just as
        // the fills do.
        if (bottom) paintHLine(bottomBand.from, bodyBottom - b, bottomBand.length(), lightColour, a);
        if (right)
            paintVLine(px + width - b, bodyY + (top ? b : 0), bodyH - (top ? b : 0) - (bottom ? b : 0), lightColour, a);
        if (top) paintHLine(topBand.from, bodyY + b - 1, topBand.length(), darkColour, a);
        if (left)
            paintVLine(px + b - 1, bodyY + (top ? b : 0), bodyH - (top ? b : 0) - (bottom ? b : 0), darkColour, a);
        // Closes the cut end of the band with a bevel line: light where that end faces left, dark
        // where it faces right.
        if (top && stripTopEdge && cut > 0) {
            if (flushLeft) paintVLine(topBand.from, bodyY, b, lightColour, a);
            else paintVLine(topBand.to - 1, bodyY, b, darkColour, a);
        }
        if (bottom && stripBottomEdge && cut > 0) {
            if (flushLeft) paintVLine(bottomBand.from, bodyBottom - b, b, lightColour, a);
            else paintVLine(bottomBand.to - 1, bodyBottom - b, b, darkColour, a);
        }
    }

    const i32 s = innerShadowWidth;
    if (s > 0 && (shadowSides & (SIDE_TOP | SIDE_LEFT))) {
        // The shadow starts inside the border, and a side without a band contributes nothing to
        // the offset.
        i32 l = (left && b > 0) ? b : 0, t = (top && b > 0) ? b : 0;
        i32 w = width - l - ((right && b > 0) ? b : 0);
        i32 h = bodyH - t - ((bottom && b > 0) ? b : 0);
        i32 sx = px + l, sy = bodyY + t;
        if (s == 1) {
            if (shadowSides & SIDE_LEFT) paintVLine(sx, sy, h, innerShadowColour, a);
            if (shadowSides & SIDE_TOP) paintHLine(sx, sy, w, innerShadowColour, a);
        } else {
            if (shadowSides & SIDE_LEFT) {
                // With tabs at the top left the top band is missing there, so the left shadow
                // extends b rows up through the opening.
                bool reach = flushLeft && stripTopEdge && top;
                paintFill(sx, sy - (reach ? b : 0), s, h + (reach ? b : 0), innerShadowColour, a);
                // Steps past the left shadow so that the top shadow does not darken the shared
                // corner twice.
                sx += s;
                w -= s;
            }
            if (shadowSides & SIDE_TOP) {
                i32 cut = stripTopEdge ? stripWidth - 2 * b - 1 : 0;
                if (cut > 0 && flushLeft) {
                    paintFill(sx + cut, sy, w - cut, s, innerShadowColour, a);
                } else if (cut > 0) {
                    // With the opening at the right, the top shadow ends where the band does, and
                    // a second piece of width s runs up through the opening beside the band's cut
                    // end.
                    i32 shortened = w - cut;
                    paintFill(sx, sy, shortened, s, innerShadowColour, a);
                    paintFill(sx + shortened, sy - b, s, b + s, innerShadowColour, a);
                } else {
                    paintFill(sx, sy, w, s, innerShadowColour, a);
                }
            }
        }
    }

    const i32 d = dropShadowWidth;
    // The shadow lies outside the panel, shifted by d. The right part starts d rows down and ends
    // at bodyBottom, where the bottom part takes over, so the two do not overlap.
    if (d > 0 && (shadowSides & (SIDE_BOTTOM | SIDE_RIGHT))) {
        if (shadowSides & SIDE_BOTTOM) {
            if (d == 1) paintHLine(px + d, bodyBottom, width, dropShadowColour, a);
            else paintFill(px + d, bodyBottom, width, d, dropShadowColour, a);
        }
        if (shadowSides & SIDE_RIGHT) {
            if (d == 1) paintVLine(px + width, bodyY + d, bodyH - d, dropShadowColour, a);
            else paintFill(px + width, bodyY + d, d, bodyH - d, dropShadowColour, a);
        }
    }
    if (tabPlacement) paintTabStrip(px, py, a);
}

// Builds the strip from left to right with x as the running edge: a left cap, a tiled middle for
// each tab, a right cap. Without a skin, a heading font or any tab it paints nothing.
void Panel::paintTabStrip(i32 px, i32 py, i32 a) {
    Surface *skin = Desktop::skinTexture;
    Font *font = nullptr;
    getFont(&font, FONT_HEADING, FONT_SIZE_DEFAULT);
    if (!skin || !font || tabCount == 0) return;
    const bool topStrip = tabPlacement & TABS_TOP;
    const bool flushLeft = tabPlacement & TABS_FLUSH_LEFT, flushRight = tabPlacement & TABS_FLUSH_RIGHT;
    const int edge = topStrip ? 0 : 1;
    const i32 x0 = flushLeft ? px : px + width - stripWidth;
    const i32 y0 = topStrip ? py : py + height - kTabStripHeight;
    // This allowance and the conditions for adding it must match measureStrip, or the painted tabs
    // would no longer fit stripWidth.
    const i32 allowance = tabHeight / 4;
    i32 x = x0;
    for (i32 i = 0; i < tabCount; ++i) {
        const int sel = i == selectedTab ? 1 : 0;
        skin->setColour(kSkinTint, a);
        if (i == 0) {
            SkinPiece end = flushLeft ? skinStraightLeft(edge, sel) : skinSlantLeft(edge, sel);
            skinQuad(skin, end, x, y0, end.w);
            x += end.w;
        }
        // Keeps the start of this tab's middle, since x moves on before the divider and the text
        // are placed.
        i32 tx = x;
        i32 middle = tabs[i].width;
        if (i > 0 || flushLeft) middle += allowance;
        if (i < tabCount - 1 || flushRight) middle += allowance;
        SkinPiece piece = skinMiddle(edge, sel);
        // Repeats the piece and crops the last one: a middle of 48 with a piece 20 wide is drawn
        // as 20, 20 and 8. The piece width must be above zero for the loop to end.
        for (i32 done = 0; done < middle;) {
            i32 w = middle - done < piece.w ? middle - done : piece.w;
            skinQuad(skin, piece, x + done, y0, w);
            done += w;
        }
        x += middle;
        // Each join gets two lines, one on the last column of the left tab and one on the first
        // column of the right tab. The outer ends have none, as the caps close them.
        if (i < tabCount - 1) themeVLine(x - 1, y0 + 3, 19, sel ? 4 : 5, a);
        if (i > 0) themeVLine(tx, y0 + 3, 19, 7, a);
        if (i == tabCount - 1) {
            skin->setColour(kSkinTint, a);
            SkinPiece end = flushRight ? skinStraightRight(edge, sel) : skinSlantRight(edge, sel);
            skinQuad(skin, end, x, y0, end.w);
            x += end.w;
        }
        // While a tab is held down only that tab can light up, which shows whether a release would
        // select it.
        bool hot = i == hoveredTab && (pressedTab == -1 || pressedTab == i);
        // The hover colour wins over the selected one. A highlight of 256 keeps the full alpha and
        // 128 halves it, for the text only.
        font->useThemeColour(hot ? 13 : sel ? 1 : 0, (a * highlight) >> 8);
        if (i > 0 || flushLeft) tx += allowance;
        if (tabs[i].text) font->drawText(tx, y0 + (topStrip ? 4 : 1), tabs[i].text->text());
    }
    // The closing line lies just outside the strip's 22 rows: the first row below a top strip, or
    // the last row above a bottom one.
    if (topStrip) themeHLine(flushLeft ? px + 3 : x0 + 4, py + 22, stripWidth - 7, 7, a);
    else themeHLine(flushLeft ? px + 3 : x0 + 4, py + height - 23, stripWidth - 7, 5, a);
}
