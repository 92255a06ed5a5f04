/*
 * Takes a page through its life: open() works out the home position and starts the slide,
 * onMoveFinished() completes whichever slide state names, and close() sends the page back the same
 * way. pageMode, stored by open(), decides in the later calls between reporting to the tab bar and
 * ending the host pause, so it must not change while a page is up. The free functions at the end
 * serve the small menu windows, whose morph ends through the same move-finished flag.
 */
#include "screens/config/config_page.h"

#include "core/host.h"
#include "gui/gui_host.h"
#include "gui/widgets/button.h"
#include "gui/widgets/desktop.h"
#include "gui/widgets/menu_list.h"
#include "screens/config/config_tab_bar.h"
#include "screens/config/rect_morph.h"

void applyConfigLook(Panel *panel) {
    panel->setBorderSides(SIDE_TOP | SIDE_BOTTOM | SIDE_LEFT | SIDE_RIGHT);
    panel->setBorderWidth(3);
    panel->shadowSides = SIDE_TOP | SIDE_BOTTOM | SIDE_LEFT | SIDE_RIGHT;
    panel->innerShadowWidth = 2;
    panel->dropShadowWidth = 12;
}

ConfigPage::ConfigPage(Widget *ownerWidget, i32 pageTab, i32 pauses)
    : Screen(ownerWidget), tab(pageTab), pausesHost(pauses) {}

int ConfigPage::open(i32 mode) {
    // A docked page may need room: a non-zero shift asks the bar to move left by that many pixels.
    // PAGE_OVER_GAME is centred like a standalone page but leaves the host pause alone.
    if (mode == PAGE_DOCKED) {
        i32 shift;
        dockedHome(displayWidth, width, &homeX, &homeY, &shift);
        if (shift && gConfigTabBar) sendMessage(gConfigTabBar, MSG_SHIFT_LEFT, shift, 0);
    } else {
        centredHome(displayWidth, displayHeight, width, height, &homeX, &homeY);
        if (mode == PAGE_STANDALONE && pausesHost) hostEnterPause();
    }
    state = SCREEN_OPENING;
    moveTo(offRight(displayWidth, homeX, 15), homeY);
    animateMove(homeX, homeY, 15);
    enable();
    show();
    pageMode = mode;
    return 1;
}

// MSG_CLOSING goes out at the start of the slide and MSG_CLOSED from onMoveFinished(), so the bar
// can move back while the page is still leaving. The page is disabled at once but stays visible
// until the slide ends.
int ConfigPage::close(i32) {
    if (pageMode == PAGE_DOCKED) {
        if (gConfigTabBar) sendMessage(gConfigTabBar, MSG_CLOSING, tab, 0);
    } else if (pageMode == PAGE_STANDALONE && pausesHost) {
        hostLeavePause();
    }
    state = SCREEN_CLOSING;
    animateMove(offRight(displayWidth, homeX, 15), homeY, 15);
    disable();
    return 1;
}

int ConfigPage::onMoveFinished() {
    if (state == SCREEN_OPENING) {
        state = SCREEN_OPEN;
        if (pageMode == PAGE_DOCKED && gConfigTabBar) sendMessage(gConfigTabBar, MSG_OPENED, tab, 0);
    } else if (state == SCREEN_CLOSING) {
        state = SCREEN_CLOSED;
        hide();
        if (pageMode == PAGE_DOCKED) {
            if (gConfigTabBar) sendMessage(gConfigTabBar, MSG_CLOSED, tab, 0);
        } else if (pageMode == PAGE_STANDALONE && pausesHost) {
            leaveTemporaryMode(&gDisplayState);
        }
    }
    return 1;
}

int ConfigPage::onMessage(u32 msg, intptr_t a, intptr_t b) {
    if (answersReset && msg == MSG_ANSWER) {
        if (a == 1) resetToDefaults();
        return 1;
    }
    if (answersReset && msg == MSG_UNSENT_422) return 1;
    if (msg != MSG_PAD_BUTTONS) return Screen::onMessage(msg, a, b);
    // Only the core's own pad words are read.
    const u32 *words = reinterpret_cast<const u32 *>(a);
    i32 dx, dy;
    // One pad report can give a command, a pointer step or both; the step is added to the current
    // pointer position.
    i32 command = padRule.apply(words, b, &padWaitRelease, displayWidth > 799, &dx, &dy);
    if (command) sendMessage(this, MSG_COMMAND, command, 0);
    if (dx || dy) {
        i32 px, py;
        guiGetPointer(&px, &py);
        guiSetPointer(px + dx, py + dy);
    }
    return 1;
}

int ConfigPage::onDisplayMode(i32 w, i32 h, i32) {
    displayWidth = w;
    displayHeight = h;
    // A docked page keeps its place here. The new size is stored in either case, and the next
    // open() works from it.
    if ((state == SCREEN_OPENING || state == SCREEN_OPEN) && pageMode != PAGE_DOCKED) {
        centredHome(w, h, width, height, &homeX, &homeY);
        moveTo(homeX, homeY);
        if (state == SCREEN_OPENING) {
            // The slide stops; its end is reported on the next tick.
            move.framesLeft = 0;
            move.done = 1;
        }
    }
    return 1;
}

int ConfigPage::commonCommand(i32 code, const i32 *others, int otherCount) {
    // 323 + tab is the page's own tab command: a page with tab 5 closes on 328,
    // CMD_TAB5_CONFIG_MENU.
    if (code == CMD_NAV_BACK || code == CMD_MAIN_MENU || code == 323 + tab) {
        close(0);
        return 1;
    }
    for (int i = 0; i < otherCount; ++i) {
        if (code != others[i]) continue;
        if (pageMode == PAGE_DOCKED && gConfigTabBar) sendMessage(gConfigTabBar, MSG_COMMAND, code, 0);
        // Taken even when the page is not docked; the command then has no effect.
        return 1;
    }
    if (code == CMD_NAV_OK || code == CMD_NAV_RUN) {
        i32 px, py;
        guiGetPointer(&px, &py);
        postEvent(MSG_CLICK, px, py);
        return 1;
    }
    return 0;
}

int setDropDownMark(Button *button) {
    Desktop *desk = guiRoot();
    Surface *icons = nullptr;
    i32 rect[6];  // the icon rectangle and its two inline metrics
    if (!desk || !desk->getIcon(&icons, rect, 1) || !icons) return 0;
    button->setIcon(icons, 0, 88, 7, 14);
    return 1;
}

void captionFromItem(Button *button, const MenuList *list, i32 value) {
    char text[64];
    if (list->getItemTextByValue(text, 32, value)) button->setCaption(text);
}

void placeClosed(Screen *window, i32 px, i32 py, i32 w, i32 h) {
    applyConfigLook(window);
    window->moveTo(px, py);
    window->setSize(w, h);
    window->disable();
    window->hide();
}

// The morph starts from wherever the window stands, so a caller that wants a fixed start places
// the window first, as ConfigTabBar::open() does. Clearing framesLeft stops a slide that would set
// the position as well.
void startMorph(Screen *window, RectMorph &morph, const i32 *to, i32 frames, i32 tag, i32 items) {
    const i32 now[4] = {window->x, window->y, window->width, window->height};
    morph.animate(now, to, frames, tag, items);
    window->move.framesLeft = 0;
}

void stepMorph(Screen *window, RectMorph &morph, MenuList *list) {
    if (morph.running()) {
        morph.tick();
        i32 r[4];
        morph.rect(r);
        window->moveTo(r[0], r[1]);
        window->setSize(r[2], r[3]);
        for (i32 i = 0; list && i < list->count && i < morph.items; ++i) list->setItemAlpha(i, morph.itemAlpha(i));
    }
    // Tested outside the running() block, because the last tick may end the run and set finished
    // together. Clearing it makes one morph report one end.
    if (morph.finished) {
        morph.finished = 0;
        window->move.done = 1;
    }
}

int forwardListNavigation(MenuList *list, i32 code, i32 value, int wheelAsSteps) {
    switch (code) {
    case CMD_WHEEL_UP:
    case CMD_WHEEL_DOWN:
        // Without wheelAsSteps the wheel code reaches the list unchanged.
        if (wheelAsSteps) code = code == CMD_WHEEL_UP ? CMD_NAV_UP : CMD_NAV_DOWN;
        [[fallthrough]];
    case CMD_NAV_UP:
    case CMD_NAV_DOWN:
    case CMD_NAV_OK:
    case CMD_NAV_RUN: sendMessage(list, MSG_COMMAND, code, value); return 1;
    case CMD_NAV_RIGHT:
    case CMD_NAV_LEFT:
    case CMD_NAV_SELECT: return 1;
    default: return 0;
    }
}
