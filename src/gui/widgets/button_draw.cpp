// The button painters of the eight styles.
#include "gui/gui_host.h"
#include "render/draw_list.h"
#include "render/font.h"
#include "render/surface.h"
#include "gui/widgets/button.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/paint.h"

namespace {

constexpr u32 kHotCaption = 0xff00ffff;
// Equals the default of both button colours, so drawSwatch can recognise a swatch nobody has
// coloured.
constexpr u32 kSwatchPlain = 0x34d0ffd0;

}  // namespace

void Button::drawIcon(i32 ix, i32 iy, i32 a) {
    if (!icon) return;
    bool hovered = (flags & WF_POINTER_OVER) || highlight;
    // Left, top, right and bottom in the picture; the icon is drawn at its own size, without
    // scaling.
    i32 texels[4] = {iconX, iconY, iconX + iconWidth, iconY + iconHeight};
    paintQuad(icon, ix, iy, iconWidth, iconHeight, texels, hovered ? 0xff00ffff : 0xffe8e8e8, a);
}

void Button::drawFlat(i32 bx, i32 by, i32 bw, i32 bh, i32 a, i32 *captionX) {
    bool hovered = (flags & WF_POINTER_OVER) || highlight;
    if (style == BUTTON_FLAT && (flags & WF_CHECKED)) {
        // Disabled buttons are drawn at three eighths: alpha 256 becomes 96. They also lose the
        // fill and keep only the frame.
        i32 a2 = isEnabled() ? a : (a * 3) >> 3;
        if (isEnabled()) {
            gDrawList->blendForColour(themeColour(6), a2);
            gDrawList->setColour(themeColour(6), a2);
            gDrawList->begin(PRIM_RECTS);
            gDrawList->fillRectRounded(bx, by, bw, bh);
            gDrawList->end();
        }
        gDrawList->blendForColour(themeColour(0), a2);
        gDrawList->setColour(themeColour(0), a2);
        gDrawList->begin(PRIM_LINES);
        gDrawList->frameRounded(bx, by, bw, bh);
        // A button that is disabled and not hovered gets no ground at all.
        gDrawList->end();
    } else if (hovered || isEnabled()) {
        i32 index = hovered ? 13 : 7;
        i32 fa = hovered ? (a * 3) >> 2 : a;
        gDrawList->blendForColour(themeColour(index), fa);
        gDrawList->setColour(themeColour(index), fa);
        gDrawList->begin(PRIM_RECTS);
        gDrawList->fillRectRounded(bx, by, bw, bh);
        gDrawList->end();
    }
    if (style == BUTTON_DROP_DOWN && icon) {
        drawIcon(bx + bw - iconWidth - 3, by + 1, a);
        // The icon takes its width and a 3 pixel margin from the right end.
        bw -= iconWidth + 3;
    }
    Font *font = nullptr;
    getFont(&font, FONT_TEXT, FONT_SIZE_DEFAULT);
    i32 cw = font ? font->measure(caption) : 0;
    // A caption that fills the room starts 2 pixels in; otherwise it is centred. With 100 pixels
    // of room, a caption of 60 and request() giving 0, it starts at 20.
    if (style == BUTTON_DROP_DOWN || bw <= cw) *captionX = bx + 2;
    else *captionX = bx + (bw - cw + (font ? font->request() : 0)) / 2;
}

void Button::drawPush(i32 bx, i32 by, i32 bw, i32 bh, i32 a) {
    // Dragging off while still holding shows the button raised again, matching onButtonUp, which
    // gives no click out there.
    bool pressed = (flags & WF_HELD) && (flags & WF_POINTER_OVER);
    if (!pressed) {
        themeHLine(bx + 1, by + 1, bw - 2, 7, a);
        themeVLine(bx + 1, by + 1, bh - 2, 7, a);
    }
    themeHLine(bx, by + bh - 1, bw, 7, a);
    themeVLine(bx + bw - 1, by, bh, 7, a);
    if (!pressed) {
        themeHLine(bx + 1, by + bh - 2, bw - 2, 5, a);
        themeVLine(bx + bw - 2, by + 1, bh - 2, 5, a);
    }
    // Drawn last, so the top and left edges lie over the corners they share with the other two.
    themeHLine(bx, by, bw, 5, a);
    themeVLine(bx, by, bh, 5, a);
    if (icon) {
        // An odd spare pixel goes to the left and top: an icon of 16 in a width of 21 starts at 3.
        // An icon too large for the face starts at 2.
        i32 ox = iconWidth >= bw ? 2 : (bw - iconWidth + 1) / 2;
        i32 oy = iconHeight >= bh ? 2 : (bh - iconHeight + 1) / 2;
        drawIcon(bx + ox, by + oy, a);
    }
}

void Button::drawCheckBox(i32 bx, i32 by, i32 a) {
    themeHLine(bx, by + 12, 13, 6, a);
    themeVLine(bx + 12, by, 13, 6, a);
    themeHLine(bx, by, 13, 5, a);
    themeVLine(bx, by, 13, 5, a);
    themeHLine(bx + 1, by + 1, 11, 4, a);
    themeVLine(bx + 1, by + 1, 11, 4, a);
    // The box is 13 pixels square; two lines at the left and top and one at the right and bottom
    // leave this field, with one pixel uncovered before the far edges.
    paintFill(bx + 2, by + 2, 9, 9, 0x30ffffff, a);
    if (!(flags & WF_CHECKED)) return;
    // The mark comes from the desktop's icon 0. Without a root or that picture the box is drawn as
    // if unchecked.
    Desktop *root = guiRoot();
    Surface *picture = nullptr;
    i32 rect[6] = {};
    if (root && root->getIcon(&picture, rect, 0) && picture)
        paintQuad(picture, bx + 4, by + 3, 8, 8, rect, 0x58ffffff, a);
}

void Button::drawSwatch(i32 bx, i32 by, i32 a) {
    // The side is the widget's full height, so an inset shifts the swatch but does not shrink it.
    const i32 s = height;
    const bool checked = flags & WF_CHECKED;
    // Checking thickens the margin: a height of 16 leaves a colour field of 10 instead of 14.
    const i32 m = checked ? 3 : 1;
    const u32 fill = colours[checked ? 1 : 0];
    const i32 inner = s - 2 * m;
    paintFill(bx + m, by + m, inner, inner, fill, a);
    themeHLine(bx, by + s - 1, s - 1, 7, a);
    themeVLine(bx + s - 1, by, s, 7, a);
    // A swatch in the plain colour ends here with just its right and bottom edges.
    if (fill == kSwatchPlain) return;
    themeHLine(bx + m, by + m, inner, 6, a);
    themeVLine(bx + m, by + m, inner, 6, a);
    themeHLine(bx, by, s, 5, a);
    themeVLine(bx, by, s, 5, a);
    themeHLine(bx + m, by + m + inner - 1, inner - 1, 5, a);
    themeVLine(bx + m + inner - 1, by + m, inner, 5, a);
}

int Button::draw(i32 px, i32 py, i32 alpha) {
    // Both factors count 256 as opaque: opacity 128 under alpha 256 gives 128. A result of 0 skips
    // all painting.
    i32 a = (opacity * alpha) >> 8;
    if (!a) return 1;
    // These styles and values out of range paint nothing, caption included, yet still answer 1 as
    // drawn. onClick makes no such exception for them.
    if (style == BUTTON_NONE || style == BUTTON_HIDDEN_3 || style == BUTTON_HIDDEN_4 || style > BUTTON_DROP_DOWN ||
        style < 0)
        return 1;
    const i32 bx = px + inset, by = py + inset, bw = width - 2 * inset, bh = height - 2 * inset;
    Font *font = nullptr;
    getFont(&font, FONT_TEXT, FONT_SIZE_DEFAULT);
    const i32 cw = font ? font->measure(caption) : 0;
    i32 captionX = bx + 2;
    switch (style) {
    case BUTTON_FLAT:
    case BUTTON_DROP_DOWN: drawFlat(bx, by, bw, bh, a, &captionX); break;
    case BUTTON_PUSH:
        drawPush(bx, by, bw, bh, a);
        // Without a font the measured width is 0, but then no caption is drawn either.
        captionX = cw < bw ? bx + (bw - cw + 1) / 2 : bx + 2;
        break;
    case BUTTON_CHECK_BOX:
        drawCheckBox(bx, by, a);
        captionX = bx + 16;
        break;
    case BUTTON_SWATCH:
        drawSwatch(bx, by, a);
        captionX = bx + height + 6;
        break;
    default: break;
    }
    // The caption goes on last, over the painted face; an empty one ends the drawing here.
    if (!font || !caption[0]) return 1;
    const i32 line = font->lineHeight();
    const i32 captionY = by + (bh - line) / 2;
    const bool over = flags & WF_POINTER_OVER, checked = flags & WF_CHECKED;
    const bool hovered = over || highlight;
    u32 colour = themeColour(0);
    i32 ca = a;
    // Disabled wins over hovering. A highlight without the pointer lights the caption only in
    // check mode, and a checked button of another mode stays plain under the pointer unless it is
    // a push button being held.
    if (!isEnabled()) ca = (a * 3) >> 3;
    else if ((over && !checked) || (style == BUTTON_PUSH && (flags & WF_HELD)) || (mode == BUTTON_CHECK && hovered))
        colour = kHotCaption;
    font->setColour(&colour, ca);
    i32 drawn = font->drawText(captionX, captionY, caption);
    // The underline is as long as drawText reports, so it follows the text and not the button's
    // width.
    if ((style == BUTTON_CHECK_BOX || style == BUTTON_SWATCH) && over)
        paintHLine(captionX, captionY + line, drawn, style == BUTTON_SWATCH && checked ? 0x60ffffff : kHotCaption, a);
    return 1;
}
