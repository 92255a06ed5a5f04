/*
 * Moves the tab bar and turns tab choices into opened and closed pages. A choice goes through
 * chooseTab() to TabSwitch, which answers with an action; the pages report back with MSG_OPENED,
 * MSG_CLOSING and MSG_CLOSED, and a tab that waited for the old page is opened on MSG_CLOSED.
 * Slides and shifts take the main menu along by the same distance, and state tells
 * onMoveFinished() which motion has ended.
 */
#include "screens/config/config_tab_bar.h"
#include "screens/backdrop.h"
#include "screens/main_menu.h"
#include "screens/status_bar.h"

#include "gui/widgets/menu_list.h"
#include "screens/config/config_commands.h"
#include "screens/config/config_page.h"
#include "screens/config/page_geometry.h"
#include "screens/config/audio_config_page.h"
#include "screens/config/fx_options_page.h"
#include "screens/config/gui_options_page.h"
#include "screens/config/pad_panel.h"
#include "screens/config/video_config_page.h"
#include "screens/gui_manager.h"
#include "screens/ui_text.h"

namespace {
// The gamepad and keyboard tabs give null here, because openTab() sends them to gPadPanel instead
// of a page.
Screen *pageOfTab(i32 tab) {
    switch (tab) {
    case TAB_AUDIO: return gAudioPage;
    case TAB_VIDEO: return gVideoPage;
    case TAB_PCFX: return gFxOptionsPage;
    case TAB_GUI: return gGuiOptionsPage;
    default: return nullptr;
    }
}
}  // namespace

ConfigTabBar::ConfigTabBar(Widget *ownerWidget) : Screen(ownerWidget) {}

ConfigTabBar::~ConfigTabBar() {
    unlinkChildren(&children, this);
    delete menu;
}

int ConfigTabBar::build() {
    menu = new MenuList(this, 0);
    if (!menu) return 0;
    for (const TabEntry &t : configTabs) menu->addItemById(t.textId, t.tab, 0);
    // homeRect still holds its starting size here; remeasure() replaces the width and height, and
    // it needs the six items already in the menu.
    placeClosed(this, homeRect[0], homeRect[1], homeRect[2], homeRect[3]);
    addChild(menu);
    remeasure();
    return 1;
}

void ConfigTabBar::remeasure() {
    Font *font = nullptr;
    if (!getFont(&font, FONT_HEADING, FONT_SIZE_DEFAULT) || !font) return;
    menu->font = font;
    // The texts are measured again in the bar's own font.
    for (int i = 0; i < 6; ++i) menu->setItemText(i, uiText(configTabs[i].textId));
    i32 w, h;
    menu->layout(&w, &h);
    menu->moveTo(8, 8);
    // The list sits 8 from the top left, and 14 remain on the far sides: a list of 82 by 76 gives
    // a bar of 104 by 98.
    homeRect[2] = w + 22;
    homeRect[3] = h + 22;
    setSize(homeRect[2], homeRect[3]);
}

void ConfigTabBar::smallSquare(i32 *out) const {
    out[0] = homeRect[0] + (homeRect[2] - 16) / 2;
    out[1] = homeRect[1] + (homeRect[3] - 16) / 2;
    out[2] = out[3] = 16;
}

void ConfigTabBar::animateRect(i32 tx, i32 ty, i32 tw, i32 th, i32 frames, i32 tag) {
    const i32 to[4] = {tx, ty, tw, th};
    startMorph(this, morph, to, frames, tag, menu ? menu->count : 0);
}

int ConfigTabBar::open(i32 motion) {
    if (motion == TABBAR_MORPH) {
        state = SCREEN_OPENING;
        i32 sq[4];
        smallSquare(sq);
        moveTo(sq[0], sq[1]);
        setSize(sq[2], sq[3]);
        animateRect(homeRect[0], homeRect[1], homeRect[2], homeRect[3], 12, 0);
        // The menu stays disabled until onMoveFinished(), and its items start at alpha 0 for
        // stepMorph() to bring in.
        menu->disable();
        enable();
        show();
        tabs.reset();
        for (i32 i = 0; i < menu->count; ++i) menu->setItemAlpha(i, 0);
    } else if (motion == TABBAR_SLIDE) {
        state = TABBAR_SLIDING_IN;
        i32 off = offLeft(homeRect[0], width, 15);
        moveTo(off, homeRect[1]);
        animateMove(homeRect[0], homeRect[1], 15);
        if (gMainMenu) {
            // The main menu starts as far left of its home as the bar does: with the bar's home at
            // 168 and off at -120, both travel 288 pixels.
            gMainMenu->moveTo(gMainMenu->homeX - (homeRect[0] - off), gMainMenu->homeY);
            gMainMenu->animateMove(gMainMenu->homeX, gMainMenu->homeY, 15);
        }
        if (gStatusBar) {
            gStatusBar->showIdleText();
            gStatusBar->open(1);
        }
    } else if (motion == TABBAR_SHIFT) {
        // A shift leaves state alone, so its end changes nothing in onMoveFinished() while the bar
        // is open.
        animateMove(homeRect[0], homeRect[1], 8);
        if (gMainMenu) gMainMenu->animateMove(gMainMenu->homeX, gMainMenu->homeY, 8);
    }
    return 1;
}

int ConfigTabBar::close(i32 motion) {
    if (motion == TABBAR_MORPH) {
        state = SCREEN_CLOSING;
        // Back to the full home rectangle first, since the morph starts from where the window
        // stands and a shift may have moved it.
        moveTo(homeRect[0], homeRect[1]);
        setSize(homeRect[2], homeRect[3]);
        i32 sq[4];
        smallSquare(sq);
        animateRect(sq[0], sq[1], sq[2], sq[3], 12, 0);
        menu->disable();
    } else if (motion == TABBAR_SLIDE) {
        state = TABBAR_SLIDING_OUT;
        i32 off = offLeft(homeRect[0], width, 15);
        animateMove(off, homeRect[1], 15);
        menu->hoverFrozen = 1;
        disable();
        if (gMainMenu) gMainMenu->animateMove(gMainMenu->homeX - (homeRect[0] - off), gMainMenu->homeY, 15);
    } else if (motion == TABBAR_SHIFT) {
        // shiftTarget must be set before this; MSG_SHIFT_LEFT does so.
        animateMove(shiftTarget[0], shiftTarget[1], 8);
        if (gMainMenu) gMainMenu->animateMove(gMainMenu->homeX - (homeRect[0] - shiftTarget[0]), gMainMenu->homeY, 8);
    }
    return 1;
}

int ConfigTabBar::tick() {
    // Goes first, so that the move.done it raises is already set when Screen::tick() runs.
    stepMorph(this, morph, menu);
    return Screen::tick();
}

int ConfigTabBar::onMoveFinished() {
    switch (state) {
    case SCREEN_OPENING:
        state = SCREEN_OPEN;
        menu->enable();
        break;
    case SCREEN_CLOSING:
        state = SCREEN_CLOSED;
        disable();
        hide();
        break;
    case TABBAR_SLIDING_OUT: state = TABBAR_SLID_OUT; break;
    case TABBAR_SLIDING_IN:
        state = SCREEN_OPEN;
        menu->hoverFrozen = 0;
        enable();
        break;
    default: break;
    }
    return 1;
}

void ConfigTabBar::openTab(i32 tab, i32 fromClosed) {
    switch (tab) {
    case TAB_GAMEPAD:
    case TAB_KEYBOARD:
        close(TABBAR_SLIDE);
        // The gamepad tab opens the panel with 1, the keyboard tab with 0 when fromClosed is set
        // and with 2 otherwise.
        if (gPadPanel) gPadPanel->open(tab == TAB_GAMEPAD ? 1 : fromClosed ? 0 : 2);
        if (gStatusBar) gStatusBar->close(1);
        break;
    case TAB_VIDEO:
        if (gBackdrop) gBackdrop->fadeOut(40);
        if (gVideoPage) gVideoPage->open(PAGE_DOCKED);
        break;
    default:
        if (Screen *page = pageOfTab(tab)) page->open(PAGE_DOCKED);
        break;
    }
}

void ConfigTabBar::chooseTab(i32 tab) {
    TabAction a = tabs.choose(tab);
    // Closing goes by a.tab, not by the chosen tab; the next page, if there is one, opens from
    // MSG_CLOSED.
    if (a.kind == TabAction::CLOSE_PAGE) {
        if (Screen *page = pageOfTab(a.tab)) page->close(1);
    } else if (a.kind == TabAction::OPEN) {
        openTab(a.tab, 0);
    }
}

int ConfigTabBar::onMessage(u32 msg, intptr_t a, intptr_t b) {
    switch (msg) {
    case MSG_OPENED: tabs.opened(); return 1;
    case MSG_CLOSING:
        tabs.closing(static_cast<i32>(a));
        if (a == TAB_VIDEO && gBackdrop) gBackdrop->fadeIn(20);
        // The shift takes 8 frames and a page's slide 15, so the bar is home again before
        // MSG_CLOSED can open the next page. That matters to MSG_SHIFT_LEFT, which counts from the
        // current x.
        if (isDockedTab(static_cast<i32>(a))) open(TABBAR_SHIFT);
        return 1;
    case MSG_CLOSED: {
        TabAction next = tabs.closed(static_cast<i32>(a));
        if (next.kind == TabAction::OPEN) openTab(next.tab, next.fromClosed);
        return 1;
    }
    case MSG_SHIFT_LEFT:
        shiftTarget[0] = x - static_cast<i32>(a);
        shiftTarget[1] = y - static_cast<i32>(b);
        close(TABBAR_SHIFT);
        return 1;
    default: return Screen::onMessage(msg, a, b);
    }
}

int ConfigTabBar::onCommand(i32 code, i32 value) {
    switch (code) {
    case CMD_ITEM_CHOSEN: chooseTab(value); return 1;
    case CMD_NAV_BACK:
    case CMD_MAIN_MENU:
        // When TabSwitch refuses, the command is still taken and does nothing.
        if (tabs.mayClose(state)) {
            tabs.reset();
            if (GuiManager *root = guiManager()) root->showScreen(SCREEN_CONFIG, 0);
        }
        return 1;
    case CMD_AUDIO_CONFIG_MENU:
    case CMD_VIDEO_CONFIG_MENU:
    case CMD_TAB5_CONFIG_MENU:
    case CMD_FX_CONFIG_MENU:
    // Same path as choosing the menu item, so a tab command passed on by a docked page is treated
    // like a choice in the bar.
    case CMD_GUI_CONFIG_MENU: chooseTab(code - kTabCommandBase); return 1;
    default: return forwardListNavigation(menu, code, value, 0);
    }
}

int ConfigTabBar::onDisplayMode(i32 w, i32 h, i32) {
    layoutPadScreen(w, h);
    return 1;
}

int ConfigTabBar::onLanguageChanged(i32) {
    remeasure();
    return 1;
}
