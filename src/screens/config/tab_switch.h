// Which configuration page is open, chosen or closing, and what a tab
// choice or a page message makes the tab bar do. The bar carries it out.
//   TabSwitch      tab_switch.cpp
#pragma once
#include "core/types.h"
#include "screens/ui_text_ids.h"

enum ConfigTab : i32 {
    TAB_NONE = 0,
    TAB_GAMEPAD = 1,
    TAB_KEYBOARD = 2,
    TAB_AUDIO = 3,
    TAB_VIDEO = 4,
    TAB_UNUSED = 5,  // no tab and no page
    TAB_PCFX = 6,
    TAB_GUI = 7,
};

// A tab command is 323 + its tab value (CMD_AUDIO_CONFIG_MENU 326 to
// CMD_GUI_CONFIG_MENU 330).
constexpr i32 kTabCommandBase = 323;

// The tabs in menu order with their text ids.
struct TabEntry {
    i32 tab;
    UiTextId textId;
};
extern const TabEntry configTabs[6];

inline bool isDockedTab(i32 tab) { return tab == TAB_AUDIO || tab == TAB_VIDEO || tab == TAB_PCFX || tab == TAB_GUI; }

struct TabAction {
    enum Kind : i32 { NONE, OPEN, CLOSE_PAGE } kind = NONE;
    i32 tab = 0;
    i32 fromClosed = 0;  // the page opens after another page has closed
};

struct TabSwitch {
    i32 currentTab = 0, pendingTab = 0, closingTab = 0;

    void reset() { currentTab = pendingTab = closingTab = 0; }
    TabAction choose(i32 tab);
    void opened();
    // The closing page's tab; the bar comes home for a docked page.
    void closing(i32 tab) { closingTab = tab; }
    TabAction closed(i32 tab);
    // BACK at the bar closes the configuration only when nothing is pending.
    bool mayClose(i32 barState) const { return pendingTab == 0 && (barState == 1 || barState == 2); }
};
