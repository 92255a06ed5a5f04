#include <gtest/gtest.h>

#include "screens/config/tab_switch.h"

namespace {
void expectAction(const TabAction &a, TabAction::Kind kind, i32 tab) {
    EXPECT_EQ(a.kind, kind);
    if (kind != TabAction::NONE) {
        EXPECT_EQ(a.tab, tab);
    }
}
}  // namespace

TEST(TabSwitch, AudioThenVideoClosesOneAndOpensTheOther) {
    TabSwitch t;
    expectAction(t.choose(TAB_AUDIO), TabAction::OPEN, TAB_AUDIO);
    t.opened();
    EXPECT_EQ(t.currentTab, TAB_AUDIO);
    expectAction(t.choose(TAB_AUDIO), TabAction::NONE, 0);  // already open
    expectAction(t.choose(TAB_VIDEO), TabAction::CLOSE_PAGE, TAB_AUDIO);
    t.closing(TAB_AUDIO);
    TabAction a = t.closed(TAB_AUDIO);
    expectAction(a, TabAction::OPEN, TAB_VIDEO);
    EXPECT_EQ(a.fromClosed, 1);
    EXPECT_EQ(t.pendingTab, TAB_VIDEO);  // until the page reports opened
    EXPECT_FALSE(t.mayClose(2));
    t.opened();
    EXPECT_EQ(t.currentTab, TAB_VIDEO);
    EXPECT_TRUE(t.mayClose(2));
}

TEST(TabSwitch, ChoicesWhileAPageIsClosing) {
    TabSwitch t;
    t.choose(TAB_AUDIO);
    t.opened();
    t.choose(TAB_GUI);  // audio closes, GUI pending
    t.closing(TAB_AUDIO);
    expectAction(t.choose(TAB_PCFX), TabAction::NONE, 0);  // only recorded
    EXPECT_EQ(t.pendingTab, TAB_PCFX);
    expectAction(t.closed(TAB_AUDIO), TabAction::OPEN, TAB_PCFX);

    // The tab of the closing page, with nothing else pending: close it
    // again; its closed report then finds itself pending and opens nothing.
    TabSwitch u;
    u.choose(TAB_AUDIO);
    u.opened();
    u.choose(TAB_VIDEO);
    u.closing(TAB_AUDIO);
    u.pendingTab = 0;
    expectAction(u.choose(TAB_AUDIO), TabAction::CLOSE_PAGE, TAB_AUDIO);
    expectAction(u.closed(TAB_AUDIO), TabAction::NONE, 0);
    EXPECT_EQ(u.pendingTab, 0);
}

TEST(TabSwitch, PadTabsOpenAtOnceAndBackIsRefusedWhilePendingOrMoving) {
    TabSwitch t;
    expectAction(t.choose(TAB_GAMEPAD), TabAction::OPEN, TAB_GAMEPAD);
    EXPECT_FALSE(t.mayClose(2));
    t.opened();
    // The pad panel's page is no docked page: the next choice opens at once.
    expectAction(t.choose(TAB_KEYBOARD), TabAction::OPEN, TAB_KEYBOARD);
    t.opened();
    for (i32 state : {3, 4, 5, 6, 7}) EXPECT_FALSE(t.mayClose(state)) << state;
    EXPECT_TRUE(t.mayClose(1));
    // Tab command 328 gives the value 5: opened, but no page answers it.
    expectAction(t.choose(328 - kTabCommandBase), TabAction::OPEN, TAB_UNUSED);
}
