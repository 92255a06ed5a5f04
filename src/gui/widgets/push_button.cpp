/*
 * Draws arrow-shaped buttons and a 32 x 32 cursor picture with a shadow. A click on a button, or
 * CMD_NAV_SELECT, sends the parent CMD_PUSHED with the button's id, so one parent can tell its
 * buttons apart.
 */
#include "render/surface.h"
#include "gui/widgets/file_list.h"
#include "gui/widgets/paint.h"

PushButton::PushButton(Widget *ownerWidget) : Control(ownerWidget) {}

PushButton::PushButton(Widget *ownerWidget, i32 buttonStyle, i32 buttonId)
    : Control(ownerWidget), id(buttonId), style(buttonStyle) {}

PushButton::~PushButton() = default;

int PushButton::onClick(i32, i32) { return parent ? sendMessage(parent, MSG_COMMAND, CMD_PUSHED, id) : 0; }

int PushButton::onCommand(i32 code, i32) {
    if (code != CMD_NAV_SELECT) return 0;
    if (parent) sendMessage(parent, MSG_COMMAND, CMD_PUSHED, id);
    return 1;
}

int PushButton::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (opacity * alpha) >> 8;
    if (!a) return 1;
    const bool over = flags & WF_POINTER_OVER, held = flags & WF_HELD;
    // The longest line lies in the middle row and the lines share one straight side, which makes a
    // triangle. With width 20 and height 16, row 0 is 4 pixels long, row 8 is 20 and row 15 is 6.
    if (style == PUSH_LEFT || style == PUSH_RIGHT) {
        // Horizontal lines, each 2 pixels shorter than the one nearer the middle.
        const i32 h = height, mid = h / 2;
        const u32 fill = over ? 0xff60b060 : 0xff80d080;
        const i32 light = held ? 5 : 7, dark = held ? 7 : 5;
        for (i32 row = 0; row < h; ++row) {
            i32 len = width - 2 * (row < mid ? mid - row : row - mid);
            if (len <= 0) continue;
            i32 lx = style == PUSH_LEFT ? px + width - len : px;
            paintHLine(lx, py + row, len, fill, a);
            // One edge pixel per row, light above the middle and dark below; holding the button
            // swaps the two.
            themeHLine(style == PUSH_LEFT ? lx : lx + len - 1, py + row, 1, row < mid ? light : dark, a);
        }
        return 1;
    }
    const i32 index = over ? 13 : 7;
    const i32 cx = px + width / 2, top = py + (height - 13) / 2;
    // Seven rows widen from 1 to 13 pixels away from the tip, and the 6-pixel stem completes the
    // height of 13.
    for (i32 row = 0; row < 7; ++row) {
        i32 y = style == PUSH_UP ? top + row : top + 12 - row;
        themeHLine(cx - row, y, 2 * row + 1, index, a);
    }
    themeFill(cx - 1, style == PUSH_UP ? top + 7 : top, 3, 6, index, a);
    return 1;
}

CursorSprite::CursorSprite(Widget *ownerWidget) : Widget(ownerWidget) { key = KIND_CURSOR_SPRITE; }

CursorSprite::~CursorSprite() = default;

int CursorSprite::draw(i32 px, i32 py, i32 alpha) {
    i32 a = (opacity * alpha) >> 8;
    if (!a || !picture) return 1;
    const i32 texels[4] = {0, 0, 32, 32};
    // The shadow goes first, 3 pixels to the right, so that the picture covers it.
    paintQuad(picture, px + 3, py, 32, 32, texels, 0x28000000, a);
    paintQuad(picture, px, py, 32, 32, texels, colour, a);
    return 1;
}
