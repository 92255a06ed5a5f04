/*
 * Manages a panel's tabs, border and client area. Changes to tab text are measured into a strip
 * size, which becomes an inset on one edge, and layoutClient then derives the client and strip
 * rectangles from border, insets and size. The pointer handlers use that strip rectangle to track
 * a hovered and a pressed tab, and a release on the pressed tab selects it and sends a command.
 */
#include "gui/widgets/panel.h"

#include "render/font.h"

Panel::Panel(Widget *ownerWidget) : Container(ownerWidget) { key = KIND_PANEL; }

Panel::~Panel() {
    for (Tab &tab : tabs) {
        delete tab.text;
        tab.text = nullptr;
    }
}

int Panel::addTab(const char *text, i32 value) {
    if (!text || tabCount >= kPanelTabs) return 0;
    String *s = new String();
    if (!s) return 0;
    tabs[tabCount] = {value, s, 0};
    // The slot is counted before the text is set because setTabText rejects an index at or beyond
    // tabCount.
    ++tabCount;
    return setTabText(tabCount - 1, text);
}

int Panel::setTabText(i32 index, const char *text) {
    if (index < 0 || index >= tabCount || !tabs[index].text) return 0;
    if (!tabs[index].text->assign(text)) return 0;
    measureStrip();
    return 1;
}

void Panel::measureStrip() {
    Font *font = nullptr;
    getFont(&font, FONT_HEADING, FONT_SIZE_DEFAULT);
    for (i32 i = 0; i < tabCount; ++i) {
        Tab &tab = tabs[i];
        if (!font) {
            tab.width = 0;
            continue;
        }
        tab.width = font->measure(tab.text->text());
        tabHeight = font->lineHeight();
        // Rounds down to an even height: a line of 17 with border 3 gives 23, then 22. The strip
        // only ever grows here, so shorter text does not shrink it.
        i32 needed = (tabHeight + borderWidth + 3) & ~1;
        if (needed > stripHeight) stripHeight = needed;
    }
    i32 allowance = tabHeight / 4;
    stripWidth = 20;
    // Sides where tabs meet get the allowance, outer sides only when flush. Widths 40 and 50 with
    // tabHeight 16, flush left, give 20 + 40 + 4 + 4 + 50 + 4 = 122.
    for (i32 i = 0; i < tabCount; ++i) {
        stripWidth += tabs[i].width;
        if (i > 0 || (tabPlacement & TABS_FLUSH_LEFT)) stripWidth += allowance;
        if (i < tabCount - 1 || (tabPlacement & TABS_FLUSH_RIGHT)) stripWidth += allowance;
    }
    applyTabInsets();
}

// One edge takes the whole strip height and the other is reset, so moving the tabs leaves no old
// inset behind.
void Panel::applyTabInsets() {
    if (tabPlacement & TABS_TOP) {
        insetTop = stripHeight;
        insetBottom = 0;
    } else {
        insetTop = 0;
        insetBottom = stripHeight;
    }
    layoutClient();
}

void Panel::setTabPlacement(u32 placement) {
    if (placement == tabPlacement) return;
    tabPlacement = placement;
    applyTabInsets();
}

void Panel::selectTab(i32 index) {
    if (index < tabCount) selectedTab = index;
}

void Panel::setBorderWidth(i32 w) {
    if (w == borderWidth) return;
    borderWidth = w;
    layoutClient();
}

void Panel::setBorderSides(u32 mask) {
    if (mask == borderSides) return;
    borderSides = mask;
    layoutClient();
}

// A 200 by 100 panel with all sides, border 3 and a top inset of 22 gets a client area from (3,
// 25) to (197, 97), so 194 by 72. Must run again after any change to these inputs.
void Panel::layoutClient() {
    i32 left = 0, top = 0, right = width, bottom = height;
    if (borderWidth > 0) {
        if (borderSides & SIDE_LEFT) left += borderWidth;
        if (borderSides & SIDE_TOP) top += borderWidth;
        if (borderSides & SIDE_RIGHT) right -= borderWidth;
        if (borderSides & SIDE_BOTTOM) bottom -= borderWidth;
    }
    top += insetTop;
    bottom -= insetBottom;
    clientOriginX = clientLeft = left;
    clientOriginY = clientTop = top;
    clientRight = right;
    clientBottom = bottom;
    clientWidth = right - left;
    clientHeight = bottom - top;
    // The strip rectangle for the pointer leaves out the border and half the remaining height:
    // height 22 and border 3 give s = 19 and take 9 off the width.
    i32 s = stripHeight - borderWidth;
    i32 w = stripWidth - s / 2;
    stripLeft = (tabPlacement & TABS_FLUSH_RIGHT) ? width - (borderWidth + w) : borderWidth;
    stripTop = (tabPlacement & TABS_AT_BOTTOM) ? height - (borderWidth + s) : borderWidth;
    stripRight = stripLeft + w;
    stripBottom = stripTop + s;
}

int Panel::onPointerMoveInside(i32 px, i32 py) {
    hoveredTab = -1;
    if (px < stripLeft || px >= stripRight || py < stripTop || py >= stripBottom) return 1;
    i32 sum = 0;
    for (i32 i = 0; i < tabCount; ++i) {
        sum += tabs[i].width;
        if (sum >= px - stripLeft) {
            // The selected tab never counts as hovered, so pressing it again sends no command.
            hoveredTab = i == selectedTab ? -1 : i;
            break;
        }
    }
    return 1;
}

int Panel::onPointerLeave() {
    hoveredTab = -1;
    return 1;
}

int Panel::onButtonDown(i32 px, i32 py) {
    pressedTab = hoveredTab;
    Widget::onButtonDown(px, py);
    return 1;
}

int Panel::onButtonUp(i32 px, i32 py) {
    // Press and release must be on the same tab. The selection is stored before the message goes
    // out, so a handler already sees the new tab.
    if (pressedTab != -1 && pressedTab == hoveredTab) {
        selectedTab = pressedTab;
        sendMessage(this, MSG_COMMAND, CMD_TAB_SELECTED, selectedTab);
    }
    pressedTab = hoveredTab = -1;
    Widget::onButtonUp(px, py);
    return 1;
}

int Panel::draw(i32 px, i32 py, i32 alpha) {
    paintPanel(px, py, alpha);
    return 1;
}
