// The list painter: compact box, scroll bar, highlight, radio marks, icon
// cells, sub-menu arrows, separators and the item texts.
#include <cstring>

#include "render/font.h"
#include "render/surface.h"
#include "gui/widgets/menu_list.h"
#include "gui/widgets/paint.h"
#include "gui/widgets/slider.h"

// Works from the back forward: box, scroll bar, then for each visible row the highlight, the marks
// and the text. advanceGlowAndFade runs before the alpha test, so it is called on every draw, even
// for a fully transparent list.
int MenuList::draw(i32 px, i32 py, i32 alpha) {
    advanceGlowAndFade();
    // Alphas multiply as fractions of 256: alpha 256 with opacity 128 gives 128.
    i32 a = (alpha * opacity) >> 8;
    if (!a) return 1;
    if (compact) {
        paintFill(px, py, width, height, 0xe0404040, a);
        paintFrame(px, py, width, height, frameColour, a);
        paintFrame(px - 1, py - 1, width + 2, height + 2, 0xff000000, a);
    }
    if (scrollBarShown && scrollBar) scrollBar->draw(px + width - 15, py + 2, a);
    Font *f = listFont();
    if (!f) return 1;
    const i32 line = f->lineHeight();
    const i32 left = px + margins[0], w = width - 2 * margins[0];
    const bool enabled = isEnabled();
    i32 rowY = py + margins[1];
    // rowY moves on in the loop header so that the continue statements below still advance to the
    // next row.
    for (i32 idx = topRow; idx < topRow + visibleRows && idx < count; ++idx, rowY += line + 2) {
        const MenuItem &item = items[idx];
        const bool itemEnabled = item.flags & ITEM_ENABLED;
        i32 reserve = scrollBarShown ? 14 : 0;
        i32 itemAlpha = (a * item.alpha) >> 8;
        i32 markAlpha = itemEnabled ? itemAlpha : itemAlpha / 2;
        // Three fills, each one pixel smaller on every side, overlap so that the middle builds up
        // denser than the rim.
        if (idx == hoveredItem && idx != iconItem && enabled) {
            i32 ha = itemEnabled ? 128 : 64;
            themeFill(left - 1, rowY - 1, w - reserve + 2, line + 2, 11, ha);
            themeFill(left, rowY, w - reserve, line, 11, ha);
            themeFill(left + 1, rowY + 1, w - reserve - 2, line - 2, 11, ha);
        }
        if (item.type & ITEM_RADIO_MASK) {
            themeFrame(left + 3, rowY + 2, 12, 12, 7, markAlpha);
            if (item.flags & ITEM_CHECKED) themeFill(left + 5, rowY + 4, 8, 8, 7, markAlpha);
        }
        i32 iconNumber = static_cast<i32>(item.type >> 24);
        if (iconNumber && icons) {
            if (idx == iconItem && enabled) {
                themeFrame(left + w - 13, rowY - 2, 16, 19, 0, itemAlpha);
                // glowLevel 4096 with itemAlpha 256 gives 128, half strength, and lower levels
                // scale down from there.
                paintFill(left + w - 12, rowY - 1, 14, 17, 0xffffffff, (glowLevel * itemAlpha) >> 13);
            }
            // The cells sit 18 texels apart: icon 1 spans rows 3 to 17 and icon 2 rows 21 to 35,
            // matching the quad's 14 pixels without scaling.
            i32 texels[4] = {39, 18 * iconNumber - 15, 50, 18 * iconNumber - 1};
            paintQuad(icons, left + w - 10, rowY + 1, 11, 14, texels, 0xfeffffff, itemAlpha);
            reserve += 12;
        }
        if (item.type & ITEM_SUBMENU_MASK) {
            i32 ax = left + w - 13;
            // Mirrored line pairs form an arrow head pointing right: 8 pixels long at the centre,
            // 2 at the outermost pair.
            for (i32 k = 0; k < 4; ++k) {
                themeHLine(ax + 4, rowY + 6 - k, 8 - 2 * k, 0, markAlpha);
                themeHLine(ax + 4, rowY + 7 + k, 8 - 2 * k, 0, markAlpha);
            }
            themeVLine(ax + 3, rowY + 2, 10, 0, markAlpha);
        }
        if (!item.alpha) continue;
        if (std::strcmp(item.text, "--") == 0) {
            themeHLine(left, rowY + line / 2 - 1, w, 9, itemAlpha);
            themeHLine(left, rowY + line / 2, w, 10, itemAlpha);
            continue;
        }
        f->useThemeColour(itemEnabled ? 0 : 2, itemAlpha);
        // reserve takes 14 for the scroll bar and 12 for an icon, so a row with both gives up 26
        // pixels.
        f->draw(left + margins[2] + checkColumn, rowY + margins[3], w - reserve - margins[2], item.text);
    }
    return 1;
}
