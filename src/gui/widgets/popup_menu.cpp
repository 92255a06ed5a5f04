/*
 * Shows nested menu pages as a stack: open places a page beside an anchor rectangle and pushes it,
 * close pops one page or clears them all, and draw and hitTest work from that stack. Pages sit in
 * a table, one code per slot. When a page reports a chosen item, onCommand looks the value up
 * among the codes; a match opens that page as a sub-menu, otherwise the owner is told and the menu
 * closes. Slots and stack entries count from 1, and depth is the index of the top page.
 */
#include "gui/widgets/popup_menu.h"

#include "render/draw_list.h"
#include "render/font.h"
#include "gui/widgets/menu_list.h"

PopupMenu::PopupMenu(Widget *ownerWidget) : Screen(ownerWidget) {}

PopupMenu::~PopupMenu() {
    // Pages that came in through addPage are left to their creator. A slot is emptied before its
    // page is deleted, so code run by the delete does not find the dying page in the table.
    for (i32 i = 1; i < kPopupEntries; ++i) {
        if (!pages[i] || !owned[i]) continue;
        MenuList *page = pages[i];
        pages[i] = nullptr;
        delete page;
    }
}

void PopupMenu::notifyOwner(u32 msg, intptr_t a, intptr_t b) {
    if (owner) sendMessage(owner, msg, a, b);
}

void PopupMenu::resetHover(MenuList *page) {
    page->hoveredItem = page->pointerItem;
    page->iconItem = page->pointerItem;
    page->hoverFrozen = 0;
}

// Takes the first empty slot. pageCount is the highest slot in use, not the number of pages, so
// lookups up to it must expect gaps.
int PopupMenu::addPage(MenuList *page, i32 code) {
    if (!page) return 0;
    for (i32 i = 1; i < kPopupEntries; ++i) {
        if (pages[i]) continue;
        pages[i] = page;
        owned[i] = 0;
        codes[i] = code;
        if (i > pageCount) pageCount = i;
        page->parent = this;
        return 1;
    }
    return 0;
}

int PopupMenu::newPage(MenuList **out, i32 code) {
    if (!out) return 0;
    MenuList *page = new MenuList(this, 1);
    if (!page) return 0;
    if (!addPage(page, code)) {
        delete page;
        return 0;
    }
    // addPage clears the owned mark, so it can be set only once the page is in the table.
    for (i32 i = 1; i < kPopupEntries; ++i)
        if (pages[i] == page) owned[i] = 1;
    *out = page;
    return 1;
}

// The owned mark is read before the slot is cleared, and the page leaves the stack before it is
// deleted. With slots 1 and 3 filled, removing the page in 3 takes pageCount down to 1.
void PopupMenu::removePage(MenuList *page) {
    if (!page) return;
    for (i32 i = 1; i < kPopupEntries; ++i) {
        if (pages[i] != page) continue;
        bool own = owned[i];
        pages[i] = nullptr;
        owned[i] = 0;
        forgetReferences(page);
        if (own) delete page;
    }
    while (pageCount > 0 && !pages[pageCount]) --pageCount;
}

// Open pages and registered pages never point at a page that is gone.
void PopupMenu::forgetReferences(Widget *dying) {
    if (rootPage == dying) rootPage = nullptr;
    for (i32 i = 1; i < kPopupEntries; ++i) {
        if (pages[i] == dying) pages[i] = nullptr, owned[i] = 0;
    }
    for (i32 i = 1; i <= depth; ++i) {
        if (stack[i].page != dying) continue;
        // Everything above a vanished page goes with it.
        for (i32 k = i; k <= depth; ++k) stack[k] = {};
        depth = i - 1;
        break;
    }
}

int PopupMenu::open(i32 index, i32 ax, i32 ay, i32 aw, i32 ah, i32 below) {
    MenuList *page = index == 0 ? rootPage
                                : (index > 0 && index <= pageCount && index < kPopupEntries ? pages[index] : nullptr);
    // A refused open leaves the stack as it was.
    if (!page) return 0;
    // Keeps ++depth inside the stack; a root open needs no such test because it starts again from
    // depth 0.
    if (index != 0 && depth >= kPopupEntries - 1) return 0;
    state = SCREEN_OPEN;
    if (index == 0) {
        depth = 0;
        for (StackEntry &e : stack) e = {};
    }
    i32 pw = page->width, ph = page->height;
    i32 px, py;
    if (below) {
        px = ax;
        py = ay + ah;
    } else {
        // Centred on the anchor's height: with ax 100, aw 80, ay 200, ah 20 and a page 100 high,
        // px is 180 and py is 160.
        px = ax + aw;
        py = ay + ah / 2 - ph / 2;
    }
    // With less than 8 pixels left to the right edge, the page goes to the left of the anchor.
    if (px + pw + 8 > width) px = ax - pw;
    if (py < 0) py = 8;
    if (py + ph + 8 > height) py = height - ph - 8;
    page->moveTo(px, py);
    page->setSize(pw, ph);
    page->enable();
    page->show();
    resetHover(page);
    ++depth;
    stack[depth] = {page, px, py, pw, ph};
    if (index == 0) {
        enable();
        show();
    }
    return 1;
}

// A nonzero mode takes off the top sub-menu; mode 0, or a single open page, closes the whole menu.
int PopupMenu::close(i32 mode) {
    if (mode && depth > 1) {
        stack[depth] = {};
        --depth;
        // Clears the hoverFrozen that onCommand set when this page opened its sub-menu.
        if (MenuList *top = stack[depth].page) resetHover(top);
        notifyOwner(MSG_COMMAND, CMD_ITEM_HOVERED, -1);
        return 1;
    }
    for (StackEntry &e : stack) e = {};
    depth = 0;
    state = SCREEN_CLOSED;
    disable();
    hide();
    notifyOwner(MSG_COMMAND, CMD_ITEM_HOVERED, -1);
    notifyOwner(MSG_CLOSED, 0, 0);
    return 1;
}

int PopupMenu::onCommand(i32 code, i32 value) {
    MenuList *top = depth > 0 ? stack[depth].page : nullptr;
    switch (code) {
    case CMD_NAV_OK:
    case CMD_NAV_UP:
    case CMD_NAV_DOWN:
    case CMD_WHEEL_UP:
    case CMD_WHEEL_DOWN:
        if (top) top->onCommand(code, value);
        return 1;
    case CMD_ITEM_HOVERED: notifyOwner(MSG_COMMAND, CMD_ITEM_HOVERED, value); return 1;
    case CMD_ITEM_CHOSEN: {
        for (i32 i = 1; i <= pageCount && i < kPopupEntries; ++i) {
            if (!pages[i] || codes[i] != value) continue;
            if (!top) return 1;
            i32 r = top->hoveredItem;
            if (r >= top->count) r = top->count - 1;
            if (r < 0) r = 0;
            i32 ax = 0, ay = 0, aw = 0, ah = 0;
            Font *f = top->listFont();
            // The anchor is the chosen row: with dy 100, line height 14, margins[1] of 4 and item
            // 2, ay is 100 + 16 * 2 + 4 = 136 and ah is 16.
            if (top->count > 0 && f) {
                i32 dx = 0, dy = 0;
                top->getDesktopPosition(&dx, &dy);
                i32 line = f->lineHeight();
                ax = dx + top->margins[0] + 3;
                ay = dy + (line + 2) * r + top->margins[1];
                aw = top->width - 2 * top->margins[0] - 6;
                ah = line + 2;
            }
            top->hoverFrozen = 1;
            if (!open(i, ax, ay, aw, ah, 0)) top->hoverFrozen = 0;
            return 1;
        }
        notifyOwner(MSG_COMMAND, CMD_ITEM_CHOSEN, value);
        close(0);
        return 1;
    }
    case CMD_NAV_BACK:
    case CMD_MAIN_MENU: close(1); return 1;
    default: return 0;
    }
}

int PopupMenu::hitTest(Widget **out, i32 px, i32 py) {
    if (px >= clientLeft && px < clientRight && py >= clientTop && py < clientBottom) {
        i32 cx = px - clientOriginX, cy = py - clientOriginY;
        // Topmost page first, so a sub-menu that overlaps its parent page gets the pointer.
        for (i32 i = depth; i >= 1; --i) {
            MenuList *page = stack[i].page;
            if (!page || !page->isLive()) continue;
            const StackEntry &e = stack[i];
            if (cx < e.x || cx >= e.x + e.width || cy < e.y || cy >= e.y + e.height) continue;
            return page->hitTest(out, cx - e.x, cy - e.y);
        }
    }
    return Widget::hitTest(out, px, py);
}

int PopupMenu::onClick(i32, i32) {
    if (depth > 0) close(1);
    return 1;
}

int PopupMenu::onKeyDown(i32 keyCode) {
    MenuList *top = depth > 0 ? stack[depth].page : nullptr;
    switch (keyCode) {
    case KEY_RETURN:
    case KEY_HOME:
    case KEY_END:
    case KEY_UP:
    case KEY_DOWN:
        if (top) top->onKeyDown(keyCode);
        break;
    default: break;
    }
    return 1;
}

int PopupMenu::onDisplayMode(i32 w, i32 h, i32) {
    setSize(w, h);
    return 1;
}

int PopupMenu::draw(i32 px, i32 py, i32 alpha) {
    gDrawList->setThemeColours(theme);
    i32 a = (opacity * alpha) >> 8;
    if (!a) return 1;
    // Each page below the top one 40 lower, never below 0.
    i32 pageLevel = depth <= 1 ? 256 : 296 - 40 * depth;
    // With three pages open the levels are 176, 216 and 256 from the bottom up.
    for (i32 i = 1; i <= depth; ++i, pageLevel += 40) {
        MenuList *page = stack[i].page;
        if (!page) continue;
        i32 l = pageLevel < 0 ? 0 : pageLevel > 256 ? 256 : pageLevel;
        gDrawList->setLevel(l);
        page->opacity = l;
        page->draw(px + stack[i].x, py + stack[i].y, a);
    }
    return 1;
}
