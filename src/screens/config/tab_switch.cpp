/*
 * Tracks page changes as three tab numbers and answers each event with an action for the caller to
 * carry out. A chosen tab waits in pendingTab until opened() makes it current; a docked page must
 * first report closed().
 */
#include "screens/config/tab_switch.h"

const TabEntry configTabs[6] = {
    {TAB_GAMEPAD, TXT_TAB_GAMEPAD}, {TAB_KEYBOARD, TXT_TAB_KEYBOARD}, {TAB_AUDIO, TXT_TAB_AUDIO},
    {TAB_VIDEO, TXT_TAB_VIDEO},     {TAB_PCFX, TXT_TAB_PC_FX},        {TAB_GUI, TXT_TAB_GUI},
};

TabAction TabSwitch::choose(i32 tab) {
    TabAction action;
    if (tab == pendingTab) return action;
    if (tab == currentTab && pendingTab == 0 && closingTab == 0) return action;
    // While one page closes, a further choice only replaces the waiting tab.
    if (closingTab != 0 && closingTab != tab) {
        pendingTab = tab;  // opens when the closing page reports closed
        return action;
    }
    if (isDockedTab(currentTab)) {
        pendingTab = tab;
        closingTab = currentTab;
        action.kind = TabAction::CLOSE_PAGE;
        action.tab = currentTab;
        return action;
    }
    pendingTab = tab;
    currentTab = 0;
    closingTab = 0;
    action.kind = TabAction::OPEN;
    action.tab = tab;
    return action;
}

void TabSwitch::opened() {
    if (pendingTab != 0) {
        currentTab = pendingTab;
        pendingTab = 0;
    }
}

TabAction TabSwitch::closed(i32 tab) {
    TabAction action;
    currentTab = 0;
    closingTab = 0;
    // Choosing the page that is already closing leaves it closed instead of opening it again.
    if (pendingTab != 0 && pendingTab == tab) {
        pendingTab = 0;
        return action;
    }
    if (pendingTab != 0) {
        action.kind = TabAction::OPEN;
        action.tab = pendingTab;
        action.fromClosed = 1;
    }
    return action;
}
